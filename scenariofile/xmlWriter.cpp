#include "scenariofile/xmlWriter.h"

#include "model/network/modelTypes.h"
#include "model/network/net.h"
#include "platform/numberText.h"
#include "scenariofile/xmlValues.h"

#include <cmath>

namespace scenariofile {

// The node is a handle: appending to a copy appends to the document.
TXMLWriter TXMLWriter::Element(const char* name) const {
    return TXMLWriter(pugi::xml_node(node_).append_child(name), decimalSeparator_);
}

void TXMLWriter::Integer(const char* name, std::int64_t value) const {
    if (value > model::kMissingInteger)
        Value(name, platform::formatInteger(value));
}

// Values that could not be read back (NaN, infinities) are left out like missing ones.
void TXMLWriter::Real(const char* name, double value) const {
    if (value > model::kMissingValue && std::isfinite(value))
        Value(name, platform::formatGeneral(value, decimalSeparator_));
}

void TXMLWriter::Boolean(const char* name, bool value) const {
    Value(name, FormatXmlBoolean(value));
}

void TXMLWriter::Text(const char* name, const std::string& text) const {
    if (!TrimXmlText(text).empty())
        Value(name, text);
}

void TXMLWriter::TrimmedText(const char* name, const std::string& text) const {
    Text(name, TrimXmlText(text));
}

void TXMLWriter::Date(const char* name, tslib::TDateTime date) const {
    if (date >= 0)
        Value(name, FormatXmlDate(date));
}

void TXMLWriter::DateTime(const char* name, tslib::TDateTime date) const {
    if (date >= 0)
        Value(name, FormatXmlDateTime(date));
}

void TXMLWriter::Id(const char* name, const model::TNet* item) const {
    if (item)
        Integer(name, item->ID());
}

void TXMLWriter::Value(const char* name, const std::string& text) const {
    pugi::xml_node(node_).append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
}

} // namespace scenariofile
