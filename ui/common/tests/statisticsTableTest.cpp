#include "ui/common/statisticsTable.h"

#include "tslib/dataList.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace ui::statistics;

// Fifteen annual values; every expected number below comes from /usr/bin/python3 with scipy 1.10:
//   m = x.mean(); s = x.std(ddof=1); stats.skew(x, bias=False); the same of np.log(x);
//   LogNormal sy = sqrt(ln(1 + (s/m)^2)), my = ln m - sy^2/2; Gamma rate m/s^2, shape m^2/s^2;
//   EV1-Max l = s sqrt(6)/pi, psi = (m - euler_gamma l)/l;
//   L-moments from the unbiased probability-weighted moments b0, b1, b2 of the ascending sample.
const std::vector<double> kSample = {112, 87, 143, 95, 160, 78, 121, 99, 134, 105, 88, 176, 116, 92, 128};

std::unique_ptr<tslib::TDataList> Loaded(const std::vector<double>& values) {
    auto list = std::make_unique<tslib::TDataList>();
    for (double value : values)
        list->AddValue(value);
    list->SortAndEvaluate(true, false);
    return list;
}

double Row(const std::array<std::optional<double>, kParameterRows>& column, int row) {
    EXPECT_TRUE(column[row - 1].has_value()) << "row " << row;
    return column[row - 1].value_or(0);
}

TEST(StatisticsTable, ParametersAgainstScipy) {
    const auto sample = Loaded(kSample);
    const auto column = ParameterColumn(*sample, 0.15);
    const std::vector<std::pair<int, double>> expected = {
        {1, 15},
        {2, 115.6},
        {3, 28.369500725754257},
        {5, 0.7633252261887062},
        {6, 4.7233967694109795},
        {7, 0.23695810113072585},
        {9, 0.35732779952431976},
        {10, 4.720894667953659},
        {11, 0.24183171125647926},
        {17, 0.14363307181653592},
        {18, 16.603983101991552},
        {42, 115.6},
        {43, 16.390476190476193},
        {44, 3.2285714285714846},
        {66, 0.15},
    };
    for (const auto& [row, value] : expected)
        EXPECT_NEAR(Row(column, row), value, 1e-6 * std::max(1.0, std::abs(value))) << "row " << row;
    // The Gumbel estimator uses the rounded scale 0.78 s (the library's tolerance for it is 2e-3).
    EXPECT_NEAR(Row(column, 25), 22.11960896846705, 2e-3 * 22.12);
    EXPECT_NEAR(Row(column, 26), 4.648916504288048, 2e-3 * 4.65);
    for (int row = 1; row <= kParameterRows; ++row)
        EXPECT_TRUE(column[row - 1].has_value()) << "row " << row;
}

TEST(StatisticsTable, TwoValuesShowMomentsButNoLMoments) {
    const auto sample = Loaded({3, 5});
    const auto texts = ParameterTexts(ParameterColumn(*sample, 0.15));
    EXPECT_EQ(texts[0], "2");
    EXPECT_EQ(texts[1], "4");
    EXPECT_EQ(texts[2], "1.41"); // sqrt(2)
    for (int row = 42; row <= 65; ++row)
        EXPECT_EQ(texts[row - 1], "") << "row " << row;
}

TEST(StatisticsTable, ConstantSampleLeavesMomentRowsEmpty) {
    const auto sample = Loaded({4, 4, 4, 4});
    const auto texts = ParameterTexts(ParameterColumn(*sample, 0.15));
    EXPECT_EQ(texts[0], "4");
    for (int row = 2; row <= 41; ++row)
        EXPECT_EQ(texts[row - 1], "") << "row " << row;
}

TEST(StatisticsTable, FormatsAsAHashPatternRoundedWithoutTrailingZeros) {
    EXPECT_EQ(FormatHash(2.0), "2");
    EXPECT_EQ(FormatHash(2.5), "2.5");
    EXPECT_EQ(FormatHash(2.345678), "2.35");
    EXPECT_EQ(FormatHash(-0.001), "0");
    EXPECT_EQ(FormatHash(0.12345, 4), "0.1235");
}

TEST(StatisticsTable, MonthOrderIsHydrological) {
    EXPECT_EQ(MonthToTab(1), 10);
    EXPECT_EQ(MonthToTab(3), 12);
    EXPECT_EQ(MonthToTab(4), 1);
    EXPECT_EQ(MonthToTab(12), 9);
    EXPECT_EQ(MonthToColumn(10), 1);
    EXPECT_EQ(MonthToColumn(1), 4);
    EXPECT_EQ(MonthToColumn(9), 12);
    EXPECT_EQ(MonthToColumn(0), 13);
}

} // namespace
