#include "model/network/modelUtils.h"

#include "model/network/ports.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "tslib/arrayRoutines.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace model {

using platform::N_;

namespace {

// The remainder of (m - 1) / 12 with the sign of m - 1: negative for months below 1.
int monthIndex(std::int32_t month) {
    return static_cast<int>((std::int64_t{month} - 1) % 12);
}

// The span in whole milliseconds first, so that a span of exact seconds is not cut short by the
// rounding of the day fractions.
std::int64_t millisecondSpan(TDateTime a, TDateTime b) {
    const double milliseconds =
        platform::roundHalfEven(std::fabs(tslib::ToLinear(a) - tslib::ToLinear(b)) * 86400000.0);
    if (!(milliseconds < 9.2e18))
        throw platform::ERangeError();
    return static_cast<std::int64_t>(milliseconds);
}

} // namespace

std::string TargetCategoryName(std::uint8_t category) {
    static constexpr std::array<const char*, 9> names{
        N_("Irrigation"),  N_("Water supply"), N_("Min. flow"), N_("Max. flow"),       N_("Const. flow"),
        N_("Min. volume"), N_("Max. volume"),  N_("No spill"),  N_("Power generation")};
    if (category < 1 || category > names.size())
        return platform::tr("Unknown target");
    return platform::tr(names[category - 1]);
}

std::string MonthName(std::int32_t month) {
    static constexpr std::array<const char*, 12> names{
        N_("January"), N_("February"), N_("March"),     N_("April"),   N_("May"),      N_("June"),
        N_("July"),    N_("August"),   N_("September"), N_("October"), N_("November"), N_("December")};
    const int index = monthIndex(month);
    return platform::tr(index < 0 ? "Unknown month" : names[static_cast<std::size_t>(index)]);
}

std::string MonthShortName(std::int32_t month) {
    static constexpr std::array<const char*, 12> names{N_("Jan"), N_("Feb"), N_("Mar"), N_("Apr"),
                                                       N_("May"), N_("Jun"), N_("Jul"), N_("Aug"),
                                                       N_("Sep"), N_("Oct"), N_("Nov"), N_("Dec")};
    const int index = monthIndex(month);
    return platform::tr(index < 0 ? " ? " : names[static_cast<std::size_t>(index)]);
}

std::int64_t HourSpan(TDateTime a, TDateTime b) {
    return millisecondSpan(a, b) / 3600000;
}
std::int64_t MinuteSpan(TDateTime a, TDateTime b) {
    return millisecondSpan(a, b) / 60000;
}
std::int64_t SecondSpan(TDateTime a, TDateTime b) {
    return millisecondSpan(a, b) / 1000;
}

std::string ElapsedTimeToStr(TDateTime start, TDateTime end) {
    const std::int64_t hours = HourSpan(start, end);
    std::string text;
    if (hours > 0)
        text = platform::formatInteger(hours) + "h ";
    return text + platform::formatInteger(MinuteSpan(start, end) % 60) + "' " +
           platform::formatInteger(SecondSpan(start, end) % 60) + "\" ";
}

std::string DatabaseStatusText() {
    const auto& connection = databaseConnectionPort();
    if (!connection.Connected())
        return "No database";
    return "User: " + connection.UserName() + "  Database: " + connection.DatabaseName() + "@" +
           connection.HostName();
}

double MinOfArray(std::span<const double> values, int& index) {
    index = -1;
    if (values.empty())
        return -1.0;
    index = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] < values[static_cast<std::size_t>(index)])
            index = static_cast<int>(i);
    return values[static_cast<std::size_t>(index)];
}

int OrderOfMagnitude(double x) {
    if (!std::isfinite(x))
        throw platform::EInvalidOp();
    double a = std::fabs(x);
    if (a == 0)
        return 0;
    int order = 0;
    if (a >= 1) {
        while (a >= 10) {
            a /= 10;
            ++order;
        }
        return order;
    }
    while (a < 1) {
        a *= 10;
        --order;
    }
    return order;
}

int OrderOfMagnitudeDifference(double a, double b) {
    return std::abs(OrderOfMagnitude(b) - OrderOfMagnitude(a));
}

double PercentileValue(std::span<const double> values, double percentage) {
    const auto count = static_cast<std::int64_t>(values.size());
    std::vector<double> sorted(values.begin(), values.end());
    tslib::SortDoubleArray(sorted, static_cast<int>(sorted.size()));
    const double index = static_cast<double>(count - 1) -
                         platform::roundHalfEven(static_cast<double>(count - 1) * percentage / 100);
    if (!(index >= 0 && index <= static_cast<double>(count - 1)))
        throw platform::ERangeError();
    return sorted[static_cast<std::size_t>(index)];
}

} // namespace model
