#include "tslib/dataList.h"

#include "platform/exception.h"
#include "tslib/errors.h"
#include "tslib/probabilityPaper.h"
#include "tslib/timeseries.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace {

using namespace tslib;

void Fill(TDataList& list, std::initializer_list<double> values) {
    for (double v : values)
        list.AddValue(v);
}

TEST(DataListTest, OneToFourSortedAndEvaluated) {
    TDataList list;
    Fill(list, {3, 1, 4, 2});
    list.SortAndEvaluate(true, false);
    EXPECT_EQ(list.GetFirst().Value, 4);
    EXPECT_EQ(list.GetItem(3).Value, 1);
    EXPECT_DOUBLE_EQ(list.Mean(), 2.5);
    EXPECT_DOUBLE_EQ(list.StdDev(), std::sqrt(1.25));
    EXPECT_DOUBLE_EQ(list.GetStandardDeviation(), std::sqrt(5.0 / 3));
    EXPECT_DOUBLE_EQ(list.GetVariance(), 5.0 / 3);
    EXPECT_NEAR(list.ThirdMoment(), 0, 1e-15);
    EXPECT_NEAR(list.GetSkewness(), 0, 1e-15);
    EXPECT_DOUBLE_EQ(list.GetItem(0).Weibull, 0.2);
    EXPECT_DOUBLE_EQ(list.GetItem(3).Weibull, 0.8);
    EXPECT_DOUBLE_EQ(list.GetItem(0).Blom, 0.625 / 4.25);
    EXPECT_DOUBLE_EQ(list.GetItem(0).Cunnane, 0.6 / 4.2);
    EXPECT_DOUBLE_EQ(list.GetItem(3).Gringorten, 3.56 / 4.12);
    EXPECT_TRUE(list.LMomentsValid());
    EXPECT_DOUBLE_EQ(list.GetLMoment1(), 2.5);
    EXPECT_DOUBLE_EQ(list.GetLMoment2(), 5.0 / 6);
}

TEST(DataListTest, MomentsAndLMomentsOfASkewedSampleMatchIndependentOracles) {
    TDataList list;
    Fill(list, {12.3, 7.1, 9.8, 15.2, 11.0, 8.4, 20.5, 10.2});
    list.SortAndEvaluate(true, false);
    // Python's statistics module: mean, pstdev, stdev; scipy.stats.skew(x, bias=False), moment(x, 3).
    EXPECT_NEAR(list.Mean(), 11.8125, 1e-13);
    EXPECT_NEAR(list.StdDev(), 4.005445512049814, 1e-13);
    EXPECT_NEAR(list.GetStandardDeviation(), 4.28200136785192, 1e-13);
    EXPECT_NEAR(list.ThirdMoment(), 67.17298828124999, 1e-11);
    EXPECT_NEAR(list.GetSkewness(), 1.3037218595578275, 1e-13);
    // The same of ln x: statistics.mean, statistics.stdev, scipy.stats.skew(bias=False).
    EXPECT_NEAR(list.LogMean(), 2.417788930629578, 1e-13);
    EXPECT_NEAR(list.GetLogStandardDeviation(), 0.3348506756668515, 1e-13);
    EXPECT_NEAR(list.GetLogSkewness(), 0.6294660474786703, 1e-12);
    // L-moments from their definitions: l2 = half the mean absolute difference over all pairs,
    // l3 = mean of (x(k) - 2 x(j) + x(i)) / 3 over all ordered triples (itertools.combinations).
    EXPECT_NEAR(list.GetLMoment1(), 11.8125, 1e-13);
    EXPECT_NEAR(list.GetLMoment2(), 2.4303571428571424, 1e-13);
    EXPECT_NEAR(list.GetLMoment3(), 0.7946428571428569, 1e-13);
    // Plotting-position estimates with p = (j + 0.35) / n over the ascending values, j from 0,
    // computed by hand in Python.
    list.Unbiased = false;
    EXPECT_NEAR(list.GetLMoment2(), 1.68359375, 1e-13);
    EXPECT_NEAR(list.GetLMoment3(), 0.2148779296874963, 1e-13);
    EXPECT_NEAR(list.GetStandardDeviation(), 4.005445512049814, 1e-13);
    EXPECT_EQ(list.MinPositive(), 7.1);
}

TEST(DataListTest, NearConstantSamplesKeepTheirMeanAndANonNegativeSpread) {
    // A one-pass variance (sum of squares minus squared mean) cancels to noise here and can go negative.
    TDataList big;
    Fill(big, {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4});
    big.SortAndEvaluate(true, false);
    EXPECT_DOUBLE_EQ(big.Mean(), 1e9 + 2.5);
    EXPECT_NEAR(big.StdDev(), 1.118033988749895, 1e-12); // statistics.pstdev
    EXPECT_NEAR(big.GetSkewness(), 0, 1e-12);

    TDataList constant;
    for (int i = 0; i < 10; ++i)
        constant.AddValue(0.1);
    constant.SortAndEvaluate(true, false);
    EXPECT_EQ(constant.Mean(), 0.1);
    EXPECT_EQ(constant.StdDev(), 0);
    EXPECT_EQ(constant.GetSkewness(), 0);
    EXPECT_EQ(constant.LogStdDev(), 0);
}

TEST(DataListTest, EqualValuesHaveNoSpreadAtAll) {
    // Before, 30 values of 5.0 gave L2 = 8.9e-16 by cancellation; every L-moment of spread of equal
    // values is exactly 0 (the unbiased estimator is a weighted sum of differences).
    for (double value : {5.0, 0.7, 123456.789}) {
        TDataList list;
        for (int i = 0; i < 30; ++i)
            list.AddValue(value);
        list.SortAndEvaluate(true, false);
        EXPECT_EQ(list.Mean(), value);
        EXPECT_EQ(list.StdDev(), 0) << value;
        EXPECT_EQ(list.GetLMoment1(), value);
        EXPECT_EQ(list.GetLMoment2(), 0) << value;
        EXPECT_EQ(list.GetLMoment3(), 0) << value;
    }
}

TEST(DataListTest, NonFiniteValuesAreRefusedWithTheirPosition) {
    // Before, a NaN entered the sample silently and the fits returned [nan, 0].
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        TDataList list;
        Fill(list, {1, 2});
        try {
            list.AddValue(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EInvalidArgument& e) {
            EXPECT_STREQ(e.what(), "Value 3 of the sample is not a finite number");
        }
        EXPECT_EQ(list.GetCount(), 2); // nothing of the sample is lost
        list.AddValue(3);
        list.SortAndEvaluate(true, false);
        EXPECT_EQ(list.Mean(), 2);
    }
}

TEST(DataListTest, ASpreadThatOverflowsGetsTheMarkerDeviation) {
    // One 1e200 among 99 small values: the squared deviations overflow. Before, the deviation and
    // skewness came out 0, a spread of nothing; now the deviation is the marker -1 and the mean
    // (1e198 plus the small values' share, computed by hand) stays. The small-sample correction
    // leaves the marker as it is (it once showed -1.00504), and the variance is the marker too.
    TDataList list;
    for (int i = 1; i <= 99; ++i)
        list.AddValue(i);
    list.AddValue(1e200);
    list.SortAndEvaluate(true, false);
    ASSERT_TRUE(list.Unbiased);
    EXPECT_EQ(list.StdDev(), -1);
    EXPECT_EQ(list.GetStandardDeviation(), -1);
    EXPECT_EQ(list.GetVariance(), -1);
    EXPECT_EQ(list.ThirdMoment(), 0);
    EXPECT_EQ(list.GetSkewness(), 0);
    EXPECT_NEAR(list.Mean() / 1e198, 1, 1e-12);
}

TEST(DataListTest, SmallAndDegenerateSamples) {
    TDataList two;
    Fill(two, {5, 1});
    two.SortAndEvaluate(true, false);
    EXPECT_FALSE(two.LMomentsValid());
    EXPECT_EQ(two.GetLMoment1(), 3);
    EXPECT_EQ(two.GetLMoment2(), 0);
    EXPECT_EQ(two.GetLMoment3(), 0);

    TDataList empty;
    empty.SortAndEvaluate(true, false);
    EXPECT_EQ(empty.Mean(), 0);
    EXPECT_EQ(empty.StdDev(), 0);
    EXPECT_EQ(empty.MinPositive(), 0.1);
    EXPECT_EQ(empty.SetPlottingPositions(), 0);

    TDataList negative;
    Fill(negative, {-2, -1, 0});
    negative.SortAndEvaluate(true, false);
    EXPECT_EQ(negative.LogMean(), 0);
    EXPECT_EQ(negative.LogStdDev(), 0);
    EXPECT_EQ(negative.LogThirdMoment(), 0);
    EXPECT_EQ(negative.MinPositive(), 0); // the first value when none is positive
}

TEST(DataListTest, TruncationReadsNegativeValuesAsZeroAndKeepsTheRecords) {
    TDataList list;
    Fill(list, {-1, 1});
    list.SortAndEvaluate(true, true);
    EXPECT_TRUE(list.TruncateNegative);
    EXPECT_DOUBLE_EQ(list.Mean(), 0.5);
    EXPECT_EQ(list.GetItem(1).Value, -1);
}

TEST(DataListTest, OnlyOwningListsCreateRecordsAndIndexesAreChecked) {
    auto borrowed = TDataList::CreateWithOwnership(false);
    try {
        borrowed->AddValue(1);
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot add values in TDataList object since it does not own objects");
    }
    TDataList list;
    list.AddValue(1);
    EXPECT_THROW(list.GetItem(1), platform::ERangeError);
    EXPECT_THROW(list.GetItem(-1), platform::ERangeError);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.AddValue(7, 40000), 0);
    EXPECT_EQ(list.GetItem(0).Date, 40000);
}

TEST(FullDataListTest, LoadsTheNonNullValuesOfASeriesAndSplitsThemByMonth) {
    TTimeseries series;
    series.SetMUnit("m3/s");
    const double values[] = {5, 9, 2, 7, 4, 1};
    for (int i = 0; i < 6; ++i)
        series.Add({.Date = EncodeDate(2000 + i / 2, 1 + i % 2, 1), .Value = values[i], .IsNull = i == 4});
    TFullDataList full;
    full.LoadFromTimeseries(series, false);
    EXPECT_EQ(full.MUnit, "m3/s");
    ASSERT_EQ(full.GetCount(), 5);
    EXPECT_EQ(full.GetFirst().Value, 9);
    EXPECT_EQ(full.GetFirst().Date, EncodeDate(2000, 2, 1));
    EXPECT_DOUBLE_EQ(full.Mean(), 24.0 / 5);

    TMonthlyDataList months;
    months.LoadFromDataList(full, false);
    ASSERT_EQ(months.Months(1).GetCount(), 2); // 5 and 2; the January of 2002 was null
    ASSERT_EQ(months.Months(2).GetCount(), 3); // 9, 7 and 1
    EXPECT_EQ(months.Months(3).GetCount(), 0);
    EXPECT_DOUBLE_EQ(months.Months(1).Mean(), 3.5);
    EXPECT_DOUBLE_EQ(months.Months(2).Mean(), 17.0 / 3);
    // The records are shared: their positions now rank them within their month.
    EXPECT_EQ(&months.Months(2).GetItem(0), &full.GetItem(0));
    EXPECT_DOUBLE_EQ(full.GetItem(0).Weibull, 0.25);
    EXPECT_THROW(months.Months(13), platform::ERangeError);
}

TEST(ProbabilityPaperTest, AxisAndProbabilityAreInverse) {
    for (double p : {0.01, 0.2, 0.5, 0.9}) {
        const double y = ProbabilityToPaperAxis(TProbabilityPaper::GumbelMax, 0, p);
        EXPECT_NEAR(PaperAxisToProbability(TProbabilityPaper::GumbelMax, 0, y), 1 - p, 1e-12);
        for (auto kind : {TProbabilityPaper::GumbelMin, TProbabilityPaper::Weibull}) {
            const double w = ProbabilityToPaperAxis(kind, 0, p);
            EXPECT_NEAR(PaperAxisToProbability(kind, 0, w), 1 - p, 1e-12);
        }
        const double g = ProbabilityToPaperAxis(TProbabilityPaper::GEVMax, 0.2, p);
        EXPECT_NEAR(PaperAxisToProbability(TProbabilityPaper::GEVMax, 0.2, g), 1 - p, 1e-12);
        const double h = ProbabilityToPaperAxis(TProbabilityPaper::GEVMin, 0.2, p);
        EXPECT_NEAR(PaperAxisToProbability(TProbabilityPaper::GEVMin, 0.2, h), 1 - p, 1e-12);
    }
    // scipy: norm.isf(0.025)
    EXPECT_NEAR(ProbabilityToPaperAxis(TProbabilityPaper::Normal, 0, 0.025), 1.9599639845400545, 1e-7);
    EXPECT_NEAR(PaperAxisToProbability(TProbabilityPaper::Normal, 0, 1.9599639845400545), 0.975, 2e-7);
    EXPECT_EQ(ProbabilityToPaperAxis(TProbabilityPaper::Linear, 0, 0.3), 0.7);
}

TEST(ProbabilityPaperTest, ValuesAreReadOffByLinearInterpolation) {
    const std::vector<double> axis = {0.1, 0.5, 0.9};
    const std::vector<double> values = {10, 20, 40};
    // Linear paper: p = 0.3 lies at 0.7 on the axis, between 0.5 and 0.9.
    EXPECT_DOUBLE_EQ(ValueAtProbabilityOnPaper(axis, values, TProbabilityPaper::Linear, 0, 0.3), 30);
    EXPECT_EQ(ValueAtProbabilityOnPaper(axis, values, TProbabilityPaper::Linear, 0, 0.95), -1);
    EXPECT_EQ(ValueAtProbabilityOnPaper(axis, values, TProbabilityPaper::Linear, 0, 0.05), -1);
    EXPECT_EQ(ValueAtProbabilityOnPaper(axis, values, TProbabilityPaper::GumbelMax, 0, 1), -1);
}

} // namespace
