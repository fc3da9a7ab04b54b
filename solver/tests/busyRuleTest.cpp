// While a problem's run is under way its callbacks may change parameters and read the progress; every
// entry point that changes or reads the problem itself refuses, and the run ends as it would have.
#include "solver/tests/lindralTest.h"

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

struct BusyCall {
    const char* caption;
    std::function<int(HPROBLEM)> call;
};

char columnTypes[] = {'I', 'I'};
char linearCodes[] = {'L', 'L'};
double lower[2], upper[2];
int rowCount, columnCount, status, nonlinear;
double objective;
std::vector<double> point(2);

std::string scratchFile() {
    return (std::filesystem::path(::testing::TempDir()) /
            ("lindral_busy_" + std::to_string(::getpid()) + ".lp"))
        .string();
}

// Every entry point that changes or reads a problem's state.
const std::vector<BusyCall>& refusedCalls() {
    static const std::string file = scratchFile();
    static const std::vector<BusyCall> calls = {
        {"loadctype", [](HPROBLEM lp) { return loadctype(lp, columnTypes); }},
        {"loadnltype", [](HPROBLEM lp) { return loadnltype(lp, linearCodes, linearCodes); }},
        {"testnltype", [](HPROBLEM lp) { return testnltype(lp, 1, nullptr, &nonlinear, nullptr, nullptr); }},
        {"optimize", [](HPROBLEM lp) { return optimize(lp); }},
        {"mipoptimize", [](HPROBLEM lp) { return mipoptimize(lp); }},
        {"solution",
         [](HPROBLEM lp) {
             return solution(lp, &status, &objective, point.data(), nullptr, nullptr, nullptr);
         }},
        {"objsa", [](HPROBLEM lp) { return objsa(lp, 0, 0, lower, upper); }},
        {"rhssa", [](HPROBLEM lp) { return rhssa(lp, 0, 0, lower, upper); }},
        {"varstat", [](HPROBLEM lp) { return varstat(lp, 0, 0, lower, upper, lower, upper); }},
        {"constat", [](HPROBLEM lp) { return constat(lp, 0, 0, lower, upper, lower, upper); }},
        {"findiis", [](HPROBLEM lp) { return findiis(lp, &rowCount, &columnCount); }},
        {"getiis",
         [](HPROBLEM lp) {
             return getiis(lp, &status, nullptr, nullptr, &rowCount, nullptr, nullptr, &columnCount);
         }},
        {"iiswrite", [](HPROBLEM lp) { return iiswrite(lp, file.c_str()); }},
        {"lpwrite", [](HPROBLEM lp) { return lpwrite(lp, file.c_str()); }},
        // lprewrite reports as lpwrite, whose work it does.
        {"lpwrite", [](HPROBLEM lp) { return lprewrite(lp, file.c_str()); }},
        {"lpread",
         [](HPROBLEM lp) {
             int objsen, numcols, numrows, numints;
             return lpread(lp, file.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr);
         }},
    };
    return calls;
}

// What a callback may do: parameters, callbacks and the progress.
const std::vector<BusyCall>& allowedCalls() {
    static const std::vector<BusyCall> calls = {
        {"setintparam", [](HPROBLEM lp) { return setintparam(lp, 1020, 1000000); }},
        {"getintparam", [](HPROBLEM lp) { return getintparam(lp, 1020, &rowCount); }},
        {"setdblparam", [](HPROBLEM lp) { return setdblparam(lp, 1038, 1000.0); }},
        {"getdblparam", [](HPROBLEM lp) { return getdblparam(lp, 1038, &objective); }},
        {"getcallbackinfo", [](HPROBLEM lp) { return getcallbackinfo(lp, nullptr, 7, &rowCount); }},
        {"getlpcallbackfunc",
         [](HPROBLEM lp) {
             LindralCallback callback = nullptr;
             return getlpcallbackfunc(lp, &callback);
         }},
    };
    return calls;
}

std::vector<int> refusedCodes;
std::vector<int> allowedCodes;

int callEverything(HPROBLEM lp, int) {
    if (!refusedCodes.empty()) {
        return 0;
    }
    for (const BusyCall& c : refusedCalls()) {
        refusedCodes.push_back(c.call(lp));
    }
    for (const BusyCall& c : allowedCalls()) {
        allowedCodes.push_back(c.call(lp));
    }
    return 0;
}

class BusyRule : public LindralTest {
protected:
    void SetUp() override {
        LindralTest::SetUp();
        refusedCodes.clear();
        allowedCodes.clear();
    }
    void TearDown() override {
        std::filesystem::remove(scratchFile());
        LindralTest::TearDown();
    }
    void expectEveryCallRefusedOnce() {
        ASSERT_EQ(refusedCodes.size(), refusedCalls().size());
        std::vector<Message> expected;
        for (std::size_t k = 0; k < refusedCodes.size(); ++k) {
            EXPECT_EQ(refusedCodes[k], 1) << refusedCalls()[k].caption;
            expected.push_back({refusedCalls()[k].caption, "problem is being optimized"});
        }
        EXPECT_EQ(takeMessages(), expected);
        EXPECT_EQ(allowedCodes, std::vector<int>(allowedCalls().size(), 0));
    }
};

TEST_F(BusyRule, AnLpRunRefusesEveryStateCallFromItsCallback) {
    // max x1 + x2 subject to x1 + 2 x2 <= 4, 3 x1 + x2 <= 6: by hand x = (1.6, 1.2), objective 2.8.
    LpArrays a = LpArrays::fromRows(-1, {1.0, 1.0}, {{1.0, 2.0}, {3.0, 1.0}}, "LL", {4.0, 6.0}, {0.0, 0.0},
                                    {1e30, 1e30});
    LoadedProblem lp(a.load());
    ASSERT_EQ(setlpcallbackfunc(lp.get(), &callEverything), 0);
    ASSERT_EQ(optimize(lp.get()), 0);
    expectEveryCallRefusedOnce();
    std::vector<double> x(2), pi(2);
    ASSERT_EQ(solution(lp.get(), &status, &objective, x.data(), pi.data(), nullptr, nullptr), 0);
    EXPECT_EQ(status, LINDRAL_OPTIMAL);
    EXPECT_NEAR(objective, 2.8, 1e-9);
    EXPECT_NEAR(x[0], 1.6, 1e-9);
    EXPECT_NEAR(x[1], 1.2, 1e-9);
    // Once the run is over the same calls are served: the column types make it a MIP.
    EXPECT_EQ(loadctype(lp.get(), columnTypes), 0);
}

int evaluateShiftedSquare(HPROBLEM, int, int, double* objval, double*, double* x, int, int) {
    *objval = (x[0] - 3.0) * (x[0] - 3.0) + (x[1] + 1.0) * (x[1] + 1.0);
    return 0;
}

// The run as it ends without a callback: its status and point.
struct NlpOutcome {
    int status = 0;
    std::vector<double> x = std::vector<double>(2);
};

NlpOutcome solveShiftedSquare(LindralCallback callback) {
    // min (x1 - 3)^2 + (x2 + 1)^2 without rows: the optimum (3, -1) with objective 0.
    std::vector<double> obj(2, 0.0), var = {0.0, 0.0}, lb(2, -1e30), ub(2, 1e30);
    LoadedProblem lp(loadnlp("busy", 2, 0, 1, obj.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, var.data(), lb.data(), ub.data(), nullptr, 0, &evaluateShiftedSquare,
                             nullptr));
    NlpOutcome outcome;
    EXPECT_NE(lp.get(), nullptr);
    EXPECT_EQ(setlpcallbackfunc(lp.get(), callback), 0);
    EXPECT_EQ(optimize(lp.get()), 0);
    EXPECT_EQ(solution(lp.get(), &outcome.status, &objective, outcome.x.data(), nullptr, nullptr, nullptr),
              0);
    return outcome;
}

TEST_F(BusyRule, AnNlpRunRefusesEveryStateCallFromItsCallback) {
    const NlpOutcome undisturbed = solveShiftedSquare(nullptr);
    const NlpOutcome run = solveShiftedSquare(&callEverything);
    expectEveryCallRefusedOnce();
    EXPECT_EQ(run.status, undisturbed.status);
    EXPECT_EQ(run.x, undisturbed.x);
    EXPECT_NEAR(run.x[0], 3.0, 1e-3);
    EXPECT_NEAR(run.x[1], -1.0, 1e-3);
}

} // namespace
