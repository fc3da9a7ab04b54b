#pragma once

#include "tslib/dates.h"

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace scenariofile {

// The reading side of an element of the scenario document: its children found by name, their texts
// converted strictly. Reals are read with the decimal separator the document declares.
//
// A child "has content" when it exists and has child nodes. Optional values are read only then and
// otherwise leave the model's value as it is; required values fail when absent, empty or not
// convertible, with a message that names the element's path in the document.
class TXMLElement {
public:
    // The document element.
    TXMLElement(pugi::xml_node node, char decimalSeparator);

    // The first child of that name; an absent child gives an element without children.
    TXMLElement Child(std::string_view name) const;
    // Every child of that name, in document order.
    std::vector<TXMLElement> List(std::string_view name) const;

    bool HasContent(std::string_view name) const;

    // Required values.
    std::int32_t Integer(std::string_view name) const;
    double Real(std::string_view name) const;
    bool Boolean(std::string_view name) const;
    tslib::TDateTime Date(std::string_view name) const;
    tslib::TDateTime DateTime(std::string_view name) const;
    // A code that must fit an unsigned byte.
    std::uint8_t Code(std::string_view name) const;
    // A required integer of a component: when it is absent or empty, the message names the component
    // beside the element.
    std::int32_t IntegerOf(std::string_view name, const std::string& component) const;

    // The child's text as it stands; empty without content.
    std::string Text(std::string_view name) const;

    // Optional values: the field changes only when the child has content.
    void ReadIfPresent(std::string_view name, std::int32_t& field) const;
    void ReadIfPresent(std::string_view name, std::uint8_t& field) const;
    void ReadIfPresent(std::string_view name, double& field) const;
    void ReadIfPresent(std::string_view name, bool& field) const;
    void ReadIfPresent(std::string_view name, std::string& field) const;

    // A value inside a repeated row: absent or empty stands for the missing value (the writer leaves
    // missing values out), anything else must convert.
    double RealOrMissing(std::string_view name) const;

    // A range error that names the child and its value.
    [[noreturn]] void OutOfRange(std::string_view name, std::int64_t value) const;
    // The failure of a reference that names no element it may refer to: `message`, a catalogue text,
    // is given the child's path, the component and the id.
    [[noreturn]] void Unresolved(std::string_view name, const std::string& component, std::int32_t id,
                                 const char* message) const;

    // "scenario/reservoir[2]/node/gentity" for messages; the child's name appended when given.
    std::string Path(std::string_view child = {}) const;

    char DecimalSeparator() const { return decimalSeparator_; }

private:
    TXMLElement(pugi::xml_node node, std::string path, char decimalSeparator);

    // The text of a required child; a conversion error when it has none.
    std::string RequiredText(std::string_view name) const;
    // Runs the conversion of a child's text, naming the child's path in a conversion error.
    template <typename Convert> auto Converted(std::string_view name, Convert convert) const;

    pugi::xml_node node_; // null for an absent element
    std::string path_;
    char decimalSeparator_;
};

} // namespace scenariofile
