#include "tslib/tsTypes.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "tslib/errors.h"
#include "tslib/textHelpers.h"

#include <array>

namespace tslib {

namespace {
constexpr std::array<std::string_view, 7> kVariableTypeTexts = {
    "Unknown", "Instantaneous", "Cumulative", "Average", "Maximum", "Minimum", "Stdev"};
} // namespace

TTimeStep TimeStepFromCode(int code) {
    if (code < 0 || code > 7)
        throw platform::ERangeError();
    return static_cast<TTimeStep>(code);
}

bool IsFixedTimeStep(TTimeStep step) {
    return TimeStepSeconds(step) > 0;
}

int TimeStepSeconds(TTimeStep step) {
    switch (step) {
    case TTimeStep::TenMinute:
        return 600;
    case TTimeStep::Hourly:
        return 3600;
    case TTimeStep::Daily:
        return 86400;
    case TTimeStep::FiveMinute:
        return 300;
    default:
        return 0;
    }
}

std::string VariableTypeToText(TVariableType type) {
    const auto code = static_cast<std::size_t>(type);
    Assert(code < kVariableTypeTexts.size());
    return std::string(kVariableTypeTexts[code]);
}

TVariableType VariableTypeFromText(std::string_view text) {
    for (std::size_t code = 0; code < kVariableTypeTexts.size(); ++code)
        if (SameText(text, kVariableTypeTexts[code]))
            return static_cast<TVariableType>(code);
    throw platform::EConvertError(std::string(text) + ": " +
                                  platform::tr("This string is not recognized as a variable type."));
}

TVariableType VariableTypeFromCode(int code) {
    if (code < 0 || code >= static_cast<int>(kVariableTypeTexts.size()))
        throw platform::ERangeError();
    return static_cast<TVariableType>(code);
}

} // namespace tslib
