#include "model/network/stepCalendar.h"

#include "model/network/netScenario.h"
#include "platform/exception.h"
#include "tslib/dates.h"

#include <array>
#include <cstddef>

namespace model {

namespace {

constexpr std::array<int, 12> kMonthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::size_t monthIndex(int month) {
    if (month < 1 || month > 12)
        throw platform::ERangeError();
    return static_cast<std::size_t>(month - 1);
}

int monthsAfter(int month, std::int32_t months) {
    const std::int64_t index = (static_cast<std::int64_t>(month) - 1 + months) % 12;
    return static_cast<int>(index < 0 ? index + 12 : index) + 1;
}

} // namespace

// Month arithmetic, not a date: the step index of a long run lies thousands of years after its start,
// past the last year a date can hold.
int MonthAfter(std::int32_t months, TDateTime date) {
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(date, year, month, day);
    return monthsAfter(month, months);
}

int StepMonth(const TNetScenario& scenario, std::int32_t step) {
    return monthsAfter(scenario.StartMonth(), step - 1);
}

double MonthFactor(int month) {
    static constexpr std::array<double, 12> factors{2.6784, 2.4192, 2.6784, 2.592,  2.6784, 2.592,
                                                    2.6784, 2.6784, 2.592,  2.6784, 2.592,  2.6784};
    return factors[monthIndex(month)];
}

double StepMonthFactor(const TNetScenario& scenario) {
    return MonthFactor(StepMonth(scenario, scenario.CurrentStep()));
}

int MonthDays(int month) {
    return kMonthDays[monthIndex(month)];
}

} // namespace model
