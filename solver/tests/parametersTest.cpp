#include "solver/tests/lindralTest.h"

#include <climits>
#include <cmath>
#include <limits>
#include <utility>

namespace {

class Parameters : public LindralTest {
protected:
    void SetUp() override {
        LindralTest::SetUp();
        lp_ = arrays_.load();
    }
    void TearDown() override {
        unloadprob(&lp_);
        LindralTest::TearDown();
    }

    LpArrays arrays_ = LpArrays::fromRows(1, {1.0}, {{1.0}}, "G", {1.0}, {0.0}, {5.0});
    HPROBLEM lp_ = nullptr;
};

TEST_F(Parameters, ProcessWideOnesNeedNoHandle) {
    EXPECT_EQ(setintparam(LINDRAL_ALL_PROBLEMS, 995, 1), 0);
    EXPECT_EQ(setintparam(nullptr, 997, 2), 0);
    int value = -1;
    EXPECT_EQ(getintparam(LINDRAL_ALL_PROBLEMS, 990, &value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(getintparam(lp_, 995, &value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(setintparam(LINDRAL_ALL_PROBLEMS, 997, 3), 2);
    EXPECT_EQ(lastMessage(), (Message{"setintparam", "newvalue is out of range"}));

    EXPECT_EQ(setdefaults(LINDRAL_ALL_PROBLEMS), 0);
    for (const int id : {990, 995, 997}) {
        EXPECT_EQ(getintparam(nullptr, id, &value), 0);
        EXPECT_EQ(value, 0) << id;
    }
}

TEST_F(Parameters, ProblemOnesCheckTheHandleFirst) {
    EXPECT_EQ(setintparam(nullptr, 998, 0), 1);
    EXPECT_EQ(lastMessage(), (Message{"setintparam", "lp pointer is NULL"}));
    EXPECT_EQ(setintparam(lp_, 998, 0), 1);
    EXPECT_EQ(lastMessage(), (Message{"setintparam", "whichparam is out of range"}));
    EXPECT_EQ(setintparam(LINDRAL_ALL_PROBLEMS, 1020, 5), 1);
    EXPECT_EQ(lastMessage(), (Message{"setintparam", "lp pointer is NULL"}));
    int value = 0;
    EXPECT_EQ(getintparam(lp_, 998, &value), 1);
    EXPECT_EQ(lastMessage(), (Message{"getintparam", "whichparam is out of range"}));
    EXPECT_EQ(setdblparam(nullptr, 1014, 1e-5), 1);
    EXPECT_EQ(lastMessage(), (Message{"setdblparam", "lp pointer is NULL"}));
    double real = 0.0;
    EXPECT_EQ(getdblparam(lp_, 1015, &real), 1);
    EXPECT_EQ(lastMessage(), (Message{"getdblparam", "whichparam is out of range"}));
}

TEST_F(Parameters, IntegerBoundsAreInclusiveAndARefusedValueChangesNothing) {
    for (const int id : {999, 1020, 2017, 2015, 6001, 6002, 1033, 1007, 2501, 2502, 2503, 2504, 2505, 5010,
                         5011, 5012, 5013, 6003}) {
        int defaultValue = 0, minimum = 0, maximum = 0;
        ASSERT_EQ(infointparam(nullptr, id, &defaultValue, &minimum, &maximum), 0) << id;
        EXPECT_EQ(setintparam(lp_, id, minimum), 0) << id;
        EXPECT_EQ(setintparam(lp_, id, maximum), 0) << id;
        EXPECT_EQ(setintparam(lp_, id, minimum - 1), 2) << id;
        if (maximum < INT_MAX) {
            EXPECT_EQ(setintparam(lp_, id, maximum + 1), 2) << id;
        }
        int value = 0;
        EXPECT_EQ(getintparam(lp_, id, &value), 0);
        EXPECT_EQ(value, maximum) << id;
    }
    takeMessages();
    EXPECT_EQ(setintparam(lp_, 1033, -1), 0);
    EXPECT_EQ(setintparam(lp_, 1033, 2), 2);
    EXPECT_EQ(lastMessage(), (Message{"setintparam", "newvalue is out of range"}));
}

TEST_F(Parameters, RealBoundsRefuseNaN) {
    struct Case {
        int id;
        double value;
        int code;
    };
    const Case cases[] = {
        {1014, 1e-10, 2},
        {1014, 1e-9, 0},
        {1014, 1e-4, 0},
        {2009, 1.5, 2},
        {1038, 0.0, 0},
        {2007, -2e30, 0},
        {1016, std::numeric_limits<double>::quiet_NaN(), 2},
        {6010, -0.1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setdblparam(lp_, c.id, c.value), c.code) << c.id << " " << c.value;
    }
    EXPECT_EQ(takeMessages().size(), 4u);
    double value = 0.0;
    EXPECT_EQ(getdblparam(lp_, 1016, &value), 0);
    EXPECT_EQ(value, 1e-8);
    double defaultValue = 0.0, minimum = 0.0, maximum = 0.0;
    EXPECT_EQ(infodblparam(nullptr, 2007, &defaultValue, &minimum, &maximum), 0);
    EXPECT_EQ((std::array{defaultValue, minimum, maximum}), (std::array{2e30, -2e30, 2e30}));
    EXPECT_EQ(infodblparam(nullptr, 1, &defaultValue, &minimum, &maximum), 1);
    EXPECT_EQ(lastMessage(), (Message{"infodblparam", "whichparam is out of range"}));
}

// The NLP engine works with 5002 only strictly between 0 and 1, and the population search divides by it:
// the range infodblparam reports is the one setdblparam keeps, its ends included and 0 and 1 outside.
TEST_F(Parameters, FractionalChangeKeepsTheRangeItReports) {
    double defaultValue = 0.0, minimum = -1.0, maximum = 0.0;
    EXPECT_EQ(infodblparam(nullptr, 5002, &defaultValue, &minimum, &maximum), 0);
    EXPECT_EQ(defaultValue, 1e-4);
    EXPECT_GT(minimum, 0.0);
    EXPECT_LT(maximum, 1.0);
    const std::pair<double, int> cases[] = {{0.0, 2},
                                            {1.0, 2},
                                            {-1e-300, 2},
                                            {std::nextafter(minimum, 0.0), 2},
                                            {std::nextafter(maximum, 2.0), 2},
                                            {minimum, 0},
                                            {maximum, 0},
                                            {1e-300, 0},
                                            {0.999, 0},
                                            {0.5, 0}};
    for (const auto& [value, code] : cases) {
        EXPECT_EQ(setdblparam(lp_, 5002, value), code) << value;
        if (code != 0) {
            EXPECT_EQ(lastMessage(), (Message{"setdblparam", "newvalue is out of range"})) << value;
        }
    }
    double value = 0.0;
    EXPECT_EQ(getdblparam(lp_, 5002, &value), 0);
    EXPECT_EQ(value, 0.5);
}

TEST_F(Parameters, NewProblemsStartAtTheDefaultsAndSetdefaultsRestoresThem) {
    int stall = 0, bounds = 0;
    double time = 0.0;
    EXPECT_EQ(getintparam(lp_, 6002, &stall), 0);
    EXPECT_EQ(getintparam(lp_, 6003, &bounds), 0);
    EXPECT_EQ(getdblparam(lp_, 1038, &time), 0);
    EXPECT_EQ((std::array{stall, bounds}), (std::array{30, 1}));
    EXPECT_EQ(time, 2147483647.0);

    ASSERT_EQ(setintparam(lp_, 6002, 7), 0);
    ASSERT_EQ(setdblparam(lp_, 1014, 1e-6), 0);
    ASSERT_EQ(setintparam(lp_, 997, 2), 0);
    EXPECT_EQ(setdefaults(lp_), 0);
    double pricing = 0.0;
    int held = 0;
    EXPECT_EQ(getintparam(lp_, 6002, &stall), 0);
    EXPECT_EQ(getdblparam(lp_, 1014, &pricing), 0);
    EXPECT_EQ(getintparam(lp_, 997, &held), 0);
    EXPECT_EQ(stall, 30);
    EXPECT_EQ(pricing, 1e-5);
    EXPECT_EQ(held, 2) << "a problem's defaults leave the process-wide parameters alone";
}

TEST_F(Parameters, AbsentOutputPointersAreSkipped) {
    EXPECT_EQ(getintparam(lp_, 1020, nullptr), 0);
    EXPECT_EQ(getdblparam(lp_, 1016, nullptr), 0);
    EXPECT_EQ(infointparam(nullptr, 1020, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(infodblparam(nullptr, 1016, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(getcallbackinfo(lp_, nullptr, 1, nullptr), 0);
    EXPECT_EQ(getlpcallbackfunc(lp_, nullptr), 0);
    EXPECT_TRUE(takeMessages().empty());
}

int stopAtOnce(HPROBLEM, int) {
    return 1;
}

TEST_F(Parameters, CallbacksAreStoredPerProblem) {
    LindralCallback callback = &stopAtOnce;
    EXPECT_EQ(getlpcallbackfunc(lp_, &callback), 0);
    EXPECT_EQ(callback, nullptr);
    EXPECT_EQ(setlpcallbackfunc(lp_, &stopAtOnce), 0);
    EXPECT_EQ(setmipcallbackfunc(lp_, &stopAtOnce), 0);
    EXPECT_EQ(getlpcallbackfunc(lp_, &callback), 0);
    EXPECT_EQ(callback, &stopAtOnce);
    EXPECT_EQ(setmipcallbackfunc(lp_, nullptr), 0);
    EXPECT_EQ(getmipcallbackfunc(lp_, &callback), 0);
    EXPECT_EQ(callback, nullptr);
    EXPECT_EQ(setlpcallbackfunc(nullptr, &stopAtOnce), 1);
    EXPECT_EQ(lastMessage(), (Message{"setlpcallbackfunc", "lp pointer is NULL"}));
}

TEST_F(Parameters, CallbackInfoCodes) {
    int integer = -1;
    double real = -1.0;
    for (const int which : {5, 7, 10, 12}) {
        EXPECT_EQ(getcallbackinfo(lp_, nullptr, which, &integer), 0) << which;
    }
    EXPECT_EQ(integer, 0);
    for (const int which : {1, 3, 8}) {
        EXPECT_EQ(getcallbackinfo(lp_, nullptr, which, &real), 0) << which;
    }
    EXPECT_EQ(real, 0.0);
    EXPECT_EQ(getcallbackinfo(lp_, nullptr, 2, &integer), 1);
    EXPECT_EQ(lastMessage(), (Message{"getcallbackinfo", "whichinfo is out of range"}));
}

} // namespace
