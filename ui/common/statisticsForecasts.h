#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tslib {
class TDataList;
}

// Forecasts and goodness-of-fit tests of the 27 distributions for one sample, without widgets.
namespace ui::statistics {

// The "Forecasts" items in menu order.
enum class TForecastKind { Probability, Exceedance, ReturnPeriodMax, ReturnPeriodMin, Value };

// The non-exceedance-complement p the probability items ask for (the value item gives t itself);
// nullopt when the input leads to no table: p outside (0, 1), or a value not above 0.
std::optional<double> ForecastArgument(TForecastKind kind, double input);

// One row per distribution: its name (empty when it cannot be fitted) and, from the unrounded
// numbers, the value at 1 - p or the distribution function at the value; nullopt on failure.
struct TForecastRow {
    bool Valid = false;
    std::string Name;
    std::optional<double> Result;
};
std::vector<TForecastRow> Forecasts(const tslib::TDataList& sample, double gevShape, TForecastKind kind,
                                    double argument);

// The texts of a value item's columns 1-4: F(%), F1(%), T(Max), T(Min); empty when F is unknown.
std::vector<std::string> ValueForecastTexts(std::optional<double> f);

enum class TTestKind { XSquare, KolmogorovSmirnov };

struct TTestRow {
    std::string Name;
    std::vector<std::string> Cells; // ACCEPT/REJECT at 1 %, 5 %, 10 %, attained a, statistic
};

// The default and the largest class count of the chi-square test for n values.
int DefaultClassCount(int n);
int MaximumClassCount(int n);

// One row per distribution; rows of distributions that cannot be fitted, or of a sample of fewer
// than three values, are empty; a math error stops a row where it occurred.
std::vector<TTestRow> GoodnessOfFit(tslib::TDataList& sample, double gevShape, TTestKind kind, int classes);

} // namespace ui::statistics
