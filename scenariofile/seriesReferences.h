#pragma once

#include "scenariofile/scenarioReader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace scenariofile {

// The series that a scenario document says its reservoirs and inflows have: the document names a
// series (by its database id) exactly when it is attached, so a series it names and the archive
// lacks was lost, not left out.
class TSeriesReferences {
public:
    // Reads the document again after the scenario was read from it, so its ids are known to be sound.
    explicit TSeriesReferences(const std::string& documentFileName);

    // Whether the document element of the reservoir or inflow of that id holds the series element
    // `element` ("runoff", "ts", ...).
    bool Refers(std::int32_t id, const char* element) const;

private:
    std::unique_ptr<TScenarioDocument> document_;
    std::map<std::int32_t, TXMLElement> owners_;
};

} // namespace scenariofile
