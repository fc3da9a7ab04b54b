#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Published properties: what the generic tables and the stores list of a model class, by name, in
// declaration order with the ancestors' properties first.
namespace model {

class TMvTSeries;

enum class TPropertyKind {
    Integer,
    Enumeration, // Booleans included: the value is the ordinal
    Float,
    String,
    Object, // a reference to another object; tables show it empty
};

// Integer and enumeration values come as integers, floats as doubles, strings as text, objects as
// the series they refer to (the only object kind the model publishes).
using TPropertyValue = std::variant<std::int64_t, double, std::string, TMvTSeries*>;

template <typename T> struct TPropertyDescriptor {
    std::string_view Name;
    TPropertyKind Kind;
    std::function<TPropertyValue(const T&)> Get;
    std::function<void(T&, const TPropertyValue&)> Set; // empty when the property cannot be written

    bool Writable() const { return static_cast<bool>(Set); }
};

template <typename T> using TPropertyTable = std::vector<TPropertyDescriptor<T>>;

// The descriptor with that name; null when the class has none.
template <typename T>
const TPropertyDescriptor<T>* FindProperty(const TPropertyTable<T>& table, std::string_view name) {
    for (const auto& descriptor : table)
        if (descriptor.Name == name)
            return &descriptor;
    return nullptr;
}

// The base class's table as seen from a derived class, for the derived table to start with.
template <typename Derived, typename Base>
TPropertyTable<Derived> InheritProperties(const TPropertyTable<Base>& base) {
    TPropertyTable<Derived> table;
    table.reserve(base.size());
    for (const auto& descriptor : base) {
        TPropertyDescriptor<Derived> inherited{
            descriptor.Name,
            descriptor.Kind,
            [get = descriptor.Get](const Derived& object) { return get(object); },
            {}};
        if (descriptor.Set)
            inherited.Set = [set = descriptor.Set](Derived& object, const TPropertyValue& value) {
                set(object, value);
            };
        table.push_back(std::move(inherited));
    }
    return table;
}

// Conversions of a property value to the field's type: numbers convert into each other, texts are
// read as numbers (a text that is not one raises the platform's conversion error).
std::int64_t PropertyAsInteger(const TPropertyValue& value);
std::int32_t PropertyAsInt32(const TPropertyValue& value); // range error outside 32 bits
double PropertyAsFloat(const TPropertyValue& value);
bool PropertyAsBoolean(const TPropertyValue& value);
std::string PropertyAsString(const TPropertyValue& value);
TMvTSeries* PropertyAsSeries(const TPropertyValue& value);

// Builders for the usual cases: a field read and written directly, a value computed for reading only.
template <typename T> TPropertyDescriptor<T> FloatField(std::string_view name, double T::*field) {
    return {name, TPropertyKind::Float, [field](const T& object) -> TPropertyValue { return object.*field; },
            [field](T& object, const TPropertyValue& value) { object.*field = PropertyAsFloat(value); }};
}

template <typename T> TPropertyDescriptor<T> IntegerField(std::string_view name, std::int32_t T::*field) {
    return {name, TPropertyKind::Integer,
            [field](const T& object) -> TPropertyValue { return std::int64_t{object.*field}; },
            [field](T& object, const TPropertyValue& value) { object.*field = PropertyAsInt32(value); }};
}

template <typename T> TPropertyDescriptor<T> BooleanField(std::string_view name, bool T::*field) {
    return {name, TPropertyKind::Enumeration,
            [field](const T& object) -> TPropertyValue { return std::int64_t{object.*field ? 1 : 0}; },
            [field](T& object, const TPropertyValue& value) { object.*field = PropertyAsBoolean(value); }};
}

template <typename T, typename Getter>
TPropertyDescriptor<T> ReadOnlyString(std::string_view name, Getter get) {
    return {name,
            TPropertyKind::String,
            [get](const T& object) -> TPropertyValue { return std::string(get(object)); },
            {}};
}

template <typename T, typename Getter>
TPropertyDescriptor<T> ReadOnlyBoolean(std::string_view name, Getter get) {
    return {name,
            TPropertyKind::Enumeration,
            [get](const T& object) -> TPropertyValue { return std::int64_t{get(object) ? 1 : 0}; },
            {}};
}

} // namespace model
