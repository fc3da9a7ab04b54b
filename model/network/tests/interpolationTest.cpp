#include "model/network/interpolation.h"

#include "platform/exception.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using model::Interpolate;
using model::LookUp;

// V = 0.1 (H - 100)^2 and S = 0.2 (H - 100): power laws, which the logarithmic interpolation
// reproduces exactly between the rows.
const std::vector<double> kLevels{100, 110, 120, 130};
const std::vector<double> kVolumes{0, 10, 40, 90};
const std::vector<double> kSurfaces{0, 2, 4, 6};

TEST(InterpolationTest, PowerLawCurvesAreExactBetweenTheRows) {
    struct Case {
        double level;
        double volume;
    };
    // 105 lies on the anchor segment, whose logarithm is undefined: the next segment's power law is used.
    for (const Case& c : {Case{105, 2.5}, Case{115, 22.5}, Case{101, 0.1}, Case{127, 72.9}, Case{110, 10}}) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(LookUp(kLevels, kVolumes, true, c.level), c.volume, 1e-12);
        EXPECT_NEAR(LookUp(kVolumes, kLevels, true, c.volume), 100 + std::sqrt(10 * c.volume), 1e-12);
        EXPECT_NEAR(LookUp(kVolumes, kSurfaces, true, c.volume), 0.2 * std::sqrt(10 * c.volume), 1e-12);
    }
}

TEST(InterpolationTest, LookUpClampsToTheTable) {
    EXPECT_EQ(LookUp(kLevels, kVolumes, true, 99), 0);
    EXPECT_EQ(LookUp(kLevels, kVolumes, true, 131), 90);
    EXPECT_EQ(LookUp(kLevels, kVolumes, true, 100), 0); // at the anchor: linear, the first point
    EXPECT_EQ(LookUp({}, {}, true, 5), 0);
}

TEST(InterpolationTest, AnchorSegmentIsSkippedInLogarithmicMode) {
    const std::vector<double> xs{100, 110, 120};
    const std::vector<double> ys{0, 50, 200};
    // ln y = ln 50 + (ln 200 - ln 50)(ln 5 - ln 10)/(ln 20 - ln 10): y = 12.5.
    EXPECT_NEAR(Interpolate(105, xs, ys, 3, true, 100, 0), 12.5, 1e-12);
    EXPECT_EQ(Interpolate(100, xs, ys, 3, true, 100, 0), 0);
    EXPECT_NEAR(Interpolate(105, xs, ys, 3, false, 100, 0), 25, 1e-12);
    // Two points always interpolate linearly.
    EXPECT_NEAR(Interpolate(105, xs, ys, 2, true, 100, 0), 25, 1e-12);
    EXPECT_EQ(Interpolate(7, xs, ys, 1, true, 100, 0), 0);
}

TEST(InterpolationTest, AnchorOnTheLastSegmentFallsBackToLinear) {
    const std::vector<double> xs{0, 1, 2};
    const std::vector<double> ys{0, 1, 4};
    EXPECT_NEAR(Interpolate(1.5, xs, ys, 3, true, 1, 1), 2.5, 1e-12);
}

TEST(InterpolationTest, OutsideTheTableTheEndSegmentsAreExtended) {
    const std::vector<double> xs{0, 1, 2};
    const std::vector<double> ys{0, 1, 3};
    EXPECT_NEAR(Interpolate(3, xs, ys, 3, false, 0, 0), 5, 1e-12);
    EXPECT_NEAR(Interpolate(-1, xs, ys, 3, false, 0, 0), -1, 1e-12);
}

TEST(InterpolationTest, FaultsRaiseInsteadOfReadingPastTheTable) {
    const std::vector<double> three{0, 1, 2};
    const std::vector<double> two{0, 1};
    const std::vector<double> repeated{0, 1, 1};
    const std::vector<double> falling{5, 3, 1};
    struct Case {
        std::string name;
        std::function<void()> call;
        std::function<void(const std::exception&)> check;
    };
    const auto rangeError = [](const std::exception& e) {
        EXPECT_NE(dynamic_cast<const platform::ERangeError*>(&e), nullptr);
    };
    const std::vector<Case> cases{
        {"no points", [&] { Interpolate(1, three, three, 0, false, 0, 0); },
         [](const std::exception& e) {
             EXPECT_STREQ(e.what(), "Too few number of points for interpolation");
         }},
        {"n beyond the ys", [&] { Interpolate(1, three, two, 3, false, 0, 0); }, rangeError},
        {"negative n", [&] { Interpolate(1, three, three, -1, false, 0, 0); }, rangeError},
        {"ys shorter than xs", [&] { LookUp(three, two, false, 0.5); }, rangeError},
        {"zero-width segment", [&] { Interpolate(2, repeated, three, 3, false, 0, 0); },
         [](const std::exception& e) { EXPECT_NE(dynamic_cast<const platform::EZeroDivide*>(&e), nullptr); }},
        {"logarithm below the anchor", [&] { Interpolate(1.5, three, falling, 3, true, 0, 5); },
         [](const std::exception& e) { EXPECT_NE(dynamic_cast<const platform::EInvalidOp*>(&e), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const platform::Exception& e) {
            c.check(e);
        }
    }
}

} // namespace
