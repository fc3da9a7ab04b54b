#include "scenariofile/xmlElement.h"

#include "model/network/modelTypes.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "scenariofile/scenarioFileErrors.h"
#include "scenariofile/xmlValues.h"

#include <limits>

namespace scenariofile {

TXMLElement::TXMLElement(pugi::xml_node node, char decimalSeparator)
    : TXMLElement(node, node.name(), decimalSeparator) {}

TXMLElement::TXMLElement(pugi::xml_node node, std::string path, char decimalSeparator)
    : node_(node), path_(std::move(path)), decimalSeparator_(decimalSeparator) {}

TXMLElement TXMLElement::Child(std::string_view name) const {
    return TXMLElement(node_.child(std::string(name).c_str()), Path(name), decimalSeparator_);
}

std::vector<TXMLElement> TXMLElement::List(std::string_view name) const {
    const std::string key(name);
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node child : node_.children(key.c_str()))
        nodes.push_back(child);
    std::vector<TXMLElement> elements;
    elements.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        elements.push_back(TXMLElement(
            nodes[i], Path(key + "[" + platform::formatInteger(static_cast<std::int64_t>(i + 1)) + "]"),
            decimalSeparator_));
    return elements;
}

bool TXMLElement::HasContent(std::string_view name) const {
    return node_.child(std::string(name).c_str()).first_child();
}

std::string TXMLElement::Path(std::string_view child) const {
    return child.empty() ? path_ : path_ + "/" + std::string(child);
}

std::string TXMLElement::Text(std::string_view name) const {
    std::string text = node_.child(std::string(name).c_str()).child_value();
    // Refused here, by element, rather than later by the database with its own message.
    if (!IsWellFormedUtf8(text))
        throw platform::EConvertError(platform::formatText(
            platform::tr("The element '%s' holds text that is not valid UTF-8"), Path(name)));
    return text;
}

std::string TXMLElement::RequiredText(std::string_view name) const {
    if (!HasContent(name))
        throw platform::EConvertError(
            platform::formatText(platform::tr("The element '%s' is missing or empty"), Path(name)));
    return Text(name);
}

template <typename Convert> auto TXMLElement::Converted(std::string_view name, Convert convert) const {
    const std::string text = RequiredText(name);
    try {
        return convert(text);
    } catch (const platform::EConvertError& error) {
        throw platform::EConvertError(
            platform::formatText(platform::tr("The element '%s': %s"), Path(name), error.message()));
    }
}

std::int32_t TXMLElement::Integer(std::string_view name) const {
    return Converted(name, [](const std::string& text) { return platform::toInteger(text); });
}

double TXMLElement::Real(std::string_view name) const {
    return Converted(name,
                     [this](const std::string& text) { return platform::toDouble(text, decimalSeparator_); });
}

bool TXMLElement::Boolean(std::string_view name) const {
    return Converted(name, [](const std::string& text) { return ParseXmlBoolean(text); });
}

std::int32_t TXMLElement::IntegerOf(std::string_view name, const std::string& component) const {
    if (!HasContent(name))
        throw platform::EConvertError(
            platform::formatText(platform::tr("The element '%s' of the component '%s' is missing or empty"),
                                 Path(name), component));
    return Integer(name);
}

std::uint8_t TXMLElement::Code(std::string_view name) const {
    const std::int32_t value = Integer(name);
    if (value < 0 || value > std::numeric_limits<std::uint8_t>::max())
        OutOfRange(name, value);
    return static_cast<std::uint8_t>(value);
}

void TXMLElement::OutOfRange(std::string_view name, std::int64_t value) const {
    throw platform::ERangeError(
        platform::formatText(platform::tr("The element '%s': %d is out of range"), Path(name), value));
}

void TXMLElement::Unresolved(std::string_view name, const std::string& component, std::int32_t id,
                             const char* message) const {
    throw EScenarioFileError(platform::formatText(platform::tr(message), Path(name), component, id));
}

// A bad date keeps the message users know, which quotes the text.
tslib::TDateTime TXMLElement::Date(std::string_view name) const {
    return ParseXmlDate(RequiredText(name));
}

tslib::TDateTime TXMLElement::DateTime(std::string_view name) const {
    return ParseXmlDateTime(RequiredText(name));
}

void TXMLElement::ReadIfPresent(std::string_view name, std::int32_t& field) const {
    if (HasContent(name))
        field = Integer(name);
}

void TXMLElement::ReadIfPresent(std::string_view name, std::uint8_t& field) const {
    if (HasContent(name))
        field = Code(name);
}

void TXMLElement::ReadIfPresent(std::string_view name, double& field) const {
    if (HasContent(name))
        field = Real(name);
}

void TXMLElement::ReadIfPresent(std::string_view name, bool& field) const {
    if (HasContent(name))
        field = Boolean(name);
}

void TXMLElement::ReadIfPresent(std::string_view name, std::string& field) const {
    if (HasContent(name))
        field = Text(name);
}

double TXMLElement::RealOrMissing(std::string_view name) const {
    return HasContent(name) ? Real(name) : model::kMissingValue;
}

} // namespace scenariofile
