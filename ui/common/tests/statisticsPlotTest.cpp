#include "ui/common/statisticsPlot.h"

#include "tslib/dataList.h"
#include "tslib/statisticalDistribution.h"
#include "ui/common/statisticsConfidence.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace ui::statistics;
using tslib::TProbabilityPaper;

std::unique_ptr<tslib::TDataList> Loaded(const std::vector<double>& values) {
    auto list = std::make_unique<tslib::TDataList>();
    for (double value : values)
        list->AddValue(value);
    list->SortAndEvaluate(true, false);
    return list;
}

// Three values, sorted 3, 2, 1: Weibull positions i/(n+1) = 0.25, 0.5, 0.75 and Blom
// (1 - 0.375)/(3 + 0.25) = 0.1923 for the largest. Coordinates by hand (checked with scipy
// 1.10: stats.norm.isf(p); Gumbel -ln(-ln(1 - p))).
TEST(StatisticsPlot, EmpiricalPointsOnNormalPaper) {
    const auto sample = Loaded({1, 3, 2});
    const auto points = EmpiricalPoints(*sample, TProbabilityPaper::Normal, 0.15);
    ASSERT_EQ(points[0].size(), 3U);
    EXPECT_NEAR(points[0][0].X, 0.6744897501960817, 1e-9);
    EXPECT_DOUBLE_EQ(points[0][0].Y, 3);
    EXPECT_NEAR(points[0][1].X, 0, 1e-9);
    EXPECT_NEAR(points[0][2].X, -0.6744897501960817, 1e-9);
    EXPECT_DOUBLE_EQ(points[0][2].Y, 1);
    EXPECT_NEAR(points[1][0].X, 0.8694237732888861, 1e-9);
}

TEST(StatisticsPlot, EmpiricalPointsOnGumbelPaper) {
    const auto sample = Loaded({1, 3, 2});
    const auto points = EmpiricalPoints(*sample, TProbabilityPaper::GumbelMax, 0.15);
    EXPECT_NEAR(points[0][0].X, 1.2458993237072382, 1e-9);
    EXPECT_NEAR(points[0][1].X, 0.3665129205816644, 1e-9);
    EXPECT_NEAR(points[0][2].X, -0.3266342599782809, 1e-9);
}

// Log-normal paper is normal paper with a logarithmic value axis running from the decade below
// the smallest value to the decade above 1.33 times the largest.
TEST(StatisticsPlot, LogNormalPaperRange) {
    const auto sample = Loaded({1.5, 30, 7});
    const TRange values = ValueRange(*sample, true, 0);
    EXPECT_DOUBLE_EQ(values.Min, 1);
    EXPECT_DOUBLE_EQ(values.Max, 100); // 1.33 * 30 = 39.9
    const auto points = EmpiricalPoints(*sample, TProbabilityPaper::Normal, 0.15);
    EXPECT_NEAR(points[0][0].X, 0.6744897501960817, 1e-9);
    EXPECT_DOUBLE_EQ(points[0][0].Y, 30);
    const TRange linear = ValueRange(*sample, false, 0);
    EXPECT_DOUBLE_EQ(linear.Min, 0);
    EXPECT_DOUBLE_EQ(linear.Max, 39.9);
    EXPECT_DOUBLE_EQ(ValueRange(*sample, false, 55).Max, 55);
}

// On normal paper the fitted normal curve is the straight line c = (x - m) / s.
TEST(StatisticsPlot, NormalCurveIsStraightOnNormalPaper) {
    const auto sample = Loaded({112, 87, 143, 95, 160, 78, 121, 99, 134, 105, 88, 176, 116, 92, 128});
    tslib::TStatisticalDistribution normal(tslib::TDistributionType::Normal, 0.15, *sample);
    const TCurveFrame frame{.Kind = TProbabilityPaper::Normal,
                            .Values = ValueRange(*sample, false, 0),
                            .Paper = PaperRange(TProbabilityPaper::Normal, 0.15)};
    const auto points = CurvePoints(normal, frame);
    ASSERT_GT(points.size(), 50U);
    for (const TPlotPoint& point : points)
        EXPECT_NEAR(point.X, (point.Y - 115.6) / 28.369500725754257, 1e-6);
}

TEST(StatisticsPlot, GridMarksInsideThePaper) {
    const auto normal = GridMarks(TProbabilityPaper::Normal, 0.15, TLabelling::Exceedance,
                                  PaperRange(TProbabilityPaper::Normal, 0.15));
    ASSERT_EQ(normal.size(), 23U);
    EXPECT_EQ(normal[0].Text, "0.05%");
    EXPECT_EQ(normal[11].Text, "50%");
    EXPECT_NEAR(normal[11].X, 0, 1e-12);
    // Gumbel paper runs from -2 to 8: the 99.95 % mark (at -2.03) falls outside.
    const auto gumbel = GridMarks(TProbabilityPaper::GumbelMax, 0.15, TLabelling::ReturnPeriodMax,
                                  PaperRange(TProbabilityPaper::GumbelMax, 0.15));
    ASSERT_EQ(gumbel.size(), 22U);
    EXPECT_EQ(gumbel[0].Text, "2000");
    EXPECT_EQ(gumbel[21].Text, "1");
}

// Outside the line's points the paper gives the failure value -1, which becomes no value at all.
TEST(StatisticsPlot, LineValueOutsideTheLineIsEmpty) {
    const std::vector<TPlotPoint> line = {{-1, 10}, {1, 20}};
    // Normal paper: x = 0 is F = 0.5, halfway between the points.
    EXPECT_NEAR(*LineValueAt(line, TProbabilityPaper::Normal, 0.15, 0.5), 15, 1e-9);
    EXPECT_FALSE(LineValueAt(line, TProbabilityPaper::Normal, 0.15, 0.99).has_value());
}

TEST(StatisticsPlot, AxisTitle) {
    EXPECT_EQ(ProbabilityAxisTitle(TLabelling::ReturnPeriodMax, TProbabilityPaper::GumbelMax),
              "Return period (T) for Maximum values in years - scale: Gumbel (Max) distribution");
}

} // namespace
