#pragma once

#include "tslib/dates.h"

#include <cstdint>
#include <pugixml.hpp>
#include <string>

namespace model {
class TNet;
}

namespace scenariofile {

// The writing side of an element of the scenario document: it appends children, each value in the
// encoding of its kind. Missing values, values that could not be read back and blank texts leave
// their element out.
class TXMLWriter {
public:
    TXMLWriter(pugi::xml_node node, char decimalSeparator)
        : node_(node), decimalSeparator_(decimalSeparator) {}

    TXMLWriter Element(const char* name) const;

    void Integer(const char* name, std::int64_t value) const;
    void Real(const char* name, double value) const;
    void Boolean(const char* name, bool value) const;
    void Text(const char* name, const std::string& text) const;
    void TrimmedText(const char* name, const std::string& text) const;
    void Date(const char* name, tslib::TDateTime date) const;
    void DateTime(const char* name, tslib::TDateTime date) const;
    // The id of the item; nothing without one.
    void Id(const char* name, const model::TNet* item) const;
    // The text as it stands, always written.
    void Value(const char* name, const std::string& text) const;

private:
    pugi::xml_node node_;
    char decimalSeparator_;
};

} // namespace scenariofile
