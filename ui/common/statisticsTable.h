#pragma once

#include "tslib/statisticalDistribution.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tslib {
class TDataList;
}

// The statistics window's logic that needs no widgets: the order in which it lists the
// distributions, its month order and the rows of its parameter table.
namespace ui::statistics {

// The distribution types in the order of the window's curves, forecasts and tests.
extern const std::array<tslib::TDistributionType, tslib::kDistributionTypeCount> kFormOrder;

inline constexpr int kParameterRows = 77;

// The month at the 1-based position `index` of the hydrological order (October first).
int MonthToTab(int index);
// The table column of a month (1-12), October first; 0 (all data) gives column 13.
int MonthToColumn(int month);

// The value as a '#.##' pattern with `decimals` '#' writes it: rounded to that many decimals, without
// trailing zeros or a trailing point, and no minus sign on a value that rounds to zero.
std::string FormatHash(double value, int decimals = 2);

// The untranslated labels of the table's rows 1-77.
const std::array<const char*, kParameterRows>& ParameterLabels();

// The values of rows 1-77 for one sample; an empty entry stands for an empty cell. The sample's
// Unbiased switch must be set by the caller.
std::array<std::optional<double>, kParameterRows> ParameterColumn(const tslib::TDataList& sample,
                                                                  double gevShape);

// The texts of a parameter column: the count as an integer, the others "#.##".
std::vector<std::string> ParameterTexts(const std::array<std::optional<double>, kParameterRows>& values);

} // namespace ui::statistics
