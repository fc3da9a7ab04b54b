#pragma once

#include "scenariofile/xmlElement.h"

#include <memory>
#include <pugixml.hpp>
#include <string>

namespace model {
class TMessageDialog;
class TMorvaneScenario;
} // namespace model

namespace scenariofile {

// A parsed scenario document: it owns the parsed text that its bound document element reads.
class TScenarioDocument {
public:
    TScenarioDocument() = default;
    TScenarioDocument(const TScenarioDocument&) = delete;
    TScenarioDocument& operator=(const TScenarioDocument&) = delete;

    pugi::xml_document Document;
    // The decimal separator of the document's reals: the one it declares, else the system's.
    char DecimalSeparator = '.';

    TXMLElement Scenario() const;
};

// Parses the document file (UTF-16 ones too, told by their byte-order mark or declaration) and binds
// its document element "scenario". A file that is missing, not well-formed, not a scenario document,
// or whose declared decimal separator cannot separate digits raises EScenarioFileError.
std::unique_ptr<TScenarioDocument> LoadScenarioDocument(const std::string& fileName);

// Fills a new scenario from the document: the settings, then the components and sets in a fixed list
// order, each created by its class on the scenario and given the file's id, references resolved
// among the items read before. A target whose reference names no element it can hang on is read without
// it, with a warning in `warnings`. Failures raise and leave the scenario partly filled; the caller frees
// it.
void ReadScenarioXml(model::TMorvaneScenario& scenario, const std::string& fileName,
                     model::TMessageDialog& warnings);

} // namespace scenariofile
