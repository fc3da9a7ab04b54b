#include "ui/common/statisticsForecasts.h"

#include "tslib/dataList.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace ui::statistics;

std::unique_ptr<tslib::TDataList> Loaded(const std::vector<double>& values) {
    auto list = std::make_unique<tslib::TDataList>();
    for (double value : values)
        list->AddValue(value);
    list->SortAndEvaluate(true, false);
    return list;
}

const std::vector<double> kSample = {112, 87, 143, 95, 160, 78, 121, 99, 134, 105, 88, 176, 116, 92, 128};

TEST(StatisticsForecasts, ArgumentsOfTheFiveItems) {
    EXPECT_DOUBLE_EQ(*ForecastArgument(TForecastKind::Probability, 90), 0.1);
    EXPECT_DOUBLE_EQ(*ForecastArgument(TForecastKind::Exceedance, 10), 0.1);
    EXPECT_DOUBLE_EQ(*ForecastArgument(TForecastKind::ReturnPeriodMax, 50), 0.02);
    EXPECT_DOUBLE_EQ(*ForecastArgument(TForecastKind::ReturnPeriodMin, 4), 0.75);
    EXPECT_FALSE(ForecastArgument(TForecastKind::ReturnPeriodMax, 1)); // p = 1
    EXPECT_FALSE(ForecastArgument(TForecastKind::ReturnPeriodMax, 0));
    EXPECT_FALSE(ForecastArgument(TForecastKind::Value, 0));
    EXPECT_FALSE(ForecastArgument(TForecastKind::Probability, -5));
}

// Oracle: /usr/bin/python3, scipy 1.10, with m = x.mean(), s = x.std(ddof=1),
// sy = sqrt(ln(1 + (s/m)^2)), my = ln m - sy^2/2:
//   norm(m, s).ppf(0.9) = 151.95697806880904; gamma(m^2/s^2, scale=s^2/m).ppf(0.9) = 153.12002257910817;
//   lognorm(sy, scale=exp(my)).ppf(0.9) = 153.05762372076617;
//   norm(m, s).cdf(150) = 0.8873528306929936; gamma(...).cdf(150) = 0.8829193834126525.
TEST(StatisticsForecasts, ValuesAndProbabilitiesAgainstScipy) {
    const auto sample = Loaded(kSample);
    const auto values = Forecasts(*sample, 0.15, TForecastKind::Probability, 0.1);
    ASSERT_EQ(values.size(), 27U);
    EXPECT_EQ(values[0].Name, "Normal");
    EXPECT_NEAR(*values[0].Result, 151.95697806880904, 1e-6);
    EXPECT_NEAR(*values[2].Result, 153.05762372076617, 1e-6);
    EXPECT_NEAR(*values[6].Result, 153.12002257910817, 1e-4);
    const auto probabilities = Forecasts(*sample, 0.15, TForecastKind::Value, 150);
    EXPECT_NEAR(*probabilities[0].Result, 0.8873528306929936, 1e-9);
    EXPECT_NEAR(*probabilities[6].Result, 0.8829193834126525, 1e-6);
    for (const TForecastRow& row : values)
        EXPECT_TRUE(row.Valid) << row.Name;
}

// The value columns come from F itself, not from its four-decimal text: F = 0.999964 reads "1"
// at four decimals, which left no return period at all; 1/(1 - F) is 27777.78 years.
TEST(StatisticsForecasts, ValueColumnsUseTheUnroundedProbability) {
    EXPECT_EQ(ValueForecastTexts(0.999964)[2], "27777.78");
    const auto texts = ValueForecastTexts(0.8873528306929936);
    EXPECT_EQ(texts[0], "88.74");
    EXPECT_EQ(texts[1], "11.26");
    EXPECT_EQ(texts[2], "8.88");
    EXPECT_EQ(texts[3], "1.13");
    EXPECT_EQ(ValueForecastTexts(std::nullopt)[0], "");
}

TEST(StatisticsForecasts, ClassCounts) {
    EXPECT_EQ(DefaultClassCount(12), 4);
    EXPECT_EQ(MaximumClassCount(12), 4);
    EXPECT_EQ(DefaultClassCount(100), 12);
    EXPECT_EQ(MaximumClassCount(100), 21);
}

TEST(StatisticsForecasts, GoodnessOfFitRows) {
    const auto sample = Loaded(kSample);
    const auto ks = GoodnessOfFit(*sample, 0.15, TTestKind::KolmogorovSmirnov, 0);
    ASSERT_EQ(ks.size(), 27U);
    ASSERT_EQ(ks[0].Cells.size(), 5U);
    EXPECT_EQ(ks[0].Cells[0], "ACCEPT"); // a normal fit to this sample passes at 1 %
    const auto chi = GoodnessOfFit(*sample, 0.15, TTestKind::XSquare, 4);
    EXPECT_EQ(chi[0].Cells.size(), 5U);
    const auto tooFew = GoodnessOfFit(*Loaded({1, 2}), 0.15, TTestKind::KolmogorovSmirnov, 0);
    EXPECT_TRUE(tooFew[0].Name.empty());
}

} // namespace
