#include "model/network/properties.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"

#include <cstdint>

namespace model {

namespace {

[[noreturn]] void invalidValue() {
    throw platform::EConvertError(platform::tr("Invalid property value"));
}

} // namespace

std::int64_t PropertyAsInteger(const TPropertyValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return *integer;
    if (const auto* real = std::get_if<double>(&value)) {
        const double rounded = platform::roundHalfEven(*real);
        // 2^63 is exact in a double; the largest int64 is not.
        if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
            throw platform::ERangeError();
        return static_cast<std::int64_t>(rounded);
    }
    if (const auto* text = std::get_if<std::string>(&value))
        return platform::toInteger(*text);
    invalidValue();
}

std::int32_t PropertyAsInt32(const TPropertyValue& value) {
    const std::int64_t integer = PropertyAsInteger(value);
    if (integer < INT32_MIN || integer > INT32_MAX)
        throw platform::ERangeError();
    return static_cast<std::int32_t>(integer);
}

double PropertyAsFloat(const TPropertyValue& value) {
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*integer);
    if (const auto* text = std::get_if<std::string>(&value))
        return platform::toDouble(*text);
    invalidValue();
}

bool PropertyAsBoolean(const TPropertyValue& value) {
    return PropertyAsInteger(value) != 0;
}

std::string PropertyAsString(const TPropertyValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return platform::formatInteger(*integer);
    if (const auto* real = std::get_if<double>(&value))
        return platform::formatGeneral(*real);
    invalidValue();
}

TMvTSeries* PropertyAsSeries(const TPropertyValue& value) {
    if (const auto* series = std::get_if<TMvTSeries*>(&value))
        return *series;
    invalidValue();
}

} // namespace model
