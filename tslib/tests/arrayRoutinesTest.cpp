#include "tslib/arrayRoutines.h"

#include "platform/exception.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using namespace tslib;

TEST(MeanOfArrayTest, AveragesTheFirstNValues) {
    std::vector<double> values(250, 1.0);
    EXPECT_EQ(MeanOfArray(values, 250), 1.0);
    std::vector<double> ramp(250);
    for (int i = 0; i < 250; ++i)
        ramp[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_DOUBLE_EQ(MeanOfArray(ramp, 250), 125.5);
    EXPECT_DOUBLE_EQ(MeanOfArray(ramp, 3), 2.0);
}

TEST(MeanOfArrayTest, RefusesCountsOutsideTheArray) {
    const std::vector<double> values{1, 2, 3};
    EXPECT_THROW(MeanOfArray(values, 4), platform::ERangeError);
    EXPECT_THROW(MeanOfArray(values, 0), platform::ERangeError);
}

TEST(SortDoubleArrayTest, SortsLikeTheStandardSortKeepingDuplicates) {
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> value(0, 40);
    for (int size : {1, 2, 3, 10, 101, 5000}) {
        std::vector<double> data(static_cast<std::size_t>(size));
        for (double& d : data)
            d = value(generator);
        std::vector<double> expected = data;
        std::sort(expected.begin(), expected.end());
        SortDoubleArray(data, size);
        EXPECT_EQ(data, expected) << "size " << size;
    }
}

TEST(SortDoubleArrayTest, SortsOnlyTheFirstNAndToleratesSortedInput) {
    std::vector<double> data{3, 2, 1, 0};
    SortDoubleArray(data, 0);
    EXPECT_EQ(data, (std::vector<double>{3, 2, 1, 0}));
    SortDoubleArray(data, 3);
    EXPECT_EQ(data, (std::vector<double>{1, 2, 3, 0}));

    std::vector<double> sorted(1000000);
    for (std::size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = static_cast<double>(sorted.size() - i);
    SortDoubleArray(sorted, static_cast<int>(sorted.size()));
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_THROW(SortDoubleArray(data, 5), platform::ERangeError);
}

} // namespace
