// Smooth nonlinear problems through the public interface, against optima computed independently.
// Reference values: /usr/bin/python3 with scipy 1.10 (Debian's python3-scipy), for example
//   minimize(f, [1,5,5,1], method='SLSQP', bounds=[(1,5)]*4, constraints=..., options={'ftol':1e-14})
// for Hock-Schittkowski 71; the others are worked by hand where that is easy.
#include "solver/tests/lindralTest.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>

namespace {

// A nonlinear problem: rows and objective, and their derivatives (dense, row by row).
struct NlpCase {
    std::string name;
    int objsen = 1;
    std::string senses;
    std::vector<double> rhs;
    std::vector<double> lb, ub, start;
    // The objective coefficients handed to loadnlp (zeros when empty).
    std::vector<double> obj;
    std::function<void(const double* x, double* rows, double& objective)> functions;
    std::function<void(const double* x, double* gradient, std::vector<std::vector<double>>& jacobian)>
        derivatives;
    int status = LINDRAL_OPTIMAL;
    // Forward differences may stop short of the optimality test at the optimum itself.
    int forwardStatus = LINDRAL_OPTIMAL;
    double objective = 0.0;
    std::vector<double> x;
};

const NlpCase* current = nullptr;
// A deliberate mistake in the supplied Jacobian: entry (row 0, column 1) is off by this much.
double jacobianError = 0.0;
int evaluations = 0;
// The iteration count of every progress report of the last run, in order.
std::vector<int> reportCounts;

int recordReport(HPROBLEM lp, int) {
    int count = 0;
    getcallbackinfo(lp, nullptr, 7, &count);
    reportCounts.push_back(count);
    return 0;
}

int evaluate(HPROBLEM, int numcols, int, double* objval, double* lhs, double* x, int, int) {
    ++evaluations;
    current->functions(x, lhs, *objval);
    return std::isfinite(*objval) && numcols > 0 ? 0 : 1;
}

int differentiate(HPROBLEM, int numcols, int numrows, int, double*, double* obj, int*, int*, int*,
                  double* matval, double* x, char*, char*) {
    std::vector<std::vector<double>> jacobian(numrows, std::vector<double>(numcols, 0.0));
    current->derivatives(x, obj, jacobian);
    if (numrows > 0) {
        jacobian[0][numcols > 1 ? 1 : 0] += jacobianError;
    }
    for (int j = 0; j < numcols; ++j) {
        for (int i = 0; i < numrows; ++i) {
            matval[j * numrows + i] = jacobian[i][j];
        }
    }
    return 0;
}

NlpCase hs71() {
    NlpCase c;
    c.name = "HS71";
    c.senses = "GE";
    c.rhs = {25.0, 40.0};
    c.lb.assign(4, 1.0);
    c.ub.assign(4, 5.0);
    c.start = {1.0, 5.0, 5.0, 1.0};
    c.functions = [](const double* x, double* rows, double& objective) {
        rows[0] = x[0] * x[1] * x[2] * x[3];
        rows[1] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3];
        objective = x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2];
    };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>& J) {
        g[0] = x[3] * (2.0 * x[0] + x[1] + x[2]);
        g[1] = x[0] * x[3];
        g[2] = x[0] * x[3] + 1.0;
        g[3] = x[0] * (x[0] + x[1] + x[2]);
        J[0] = {x[1] * x[2] * x[3], x[0] * x[2] * x[3], x[0] * x[1] * x[3], x[0] * x[1] * x[2]};
        J[1] = {2.0 * x[0], 2.0 * x[1], 2.0 * x[2], 2.0 * x[3]};
    };
    // SLSQP: 17.014017289156026 at [1.0, 4.742999609, 3.821150020, 1.379408288]
    c.objective = 17.014017289156026;
    c.x = {1.0, 4.742999609499847, 3.821150020459925, 1.3794082881523875};
    return c;
}

NlpCase hs35() {
    NlpCase c;
    c.name = "HS35";
    c.senses = "L";
    c.rhs = {3.0};
    c.lb.assign(3, 0.0);
    c.ub.assign(3, 1e30);
    c.start = {0.5, 0.5, 0.5};
    c.functions = [](const double* x, double* rows, double& objective) {
        rows[0] = x[0] + x[1] + 2.0 * x[2];
        objective = 9.0 - 8.0 * x[0] - 6.0 * x[1] - 4.0 * x[2] + 2.0 * x[0] * x[0] + 2.0 * x[1] * x[1] +
                    x[2] * x[2] + 2.0 * x[0] * x[1] + 2.0 * x[0] * x[2];
    };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>& J) {
        g[0] = -8.0 + 4.0 * x[0] + 2.0 * x[1] + 2.0 * x[2];
        g[1] = -6.0 + 4.0 * x[1] + 2.0 * x[0];
        g[2] = -4.0 + 2.0 * x[2] + 2.0 * x[0];
        J[0] = {1.0, 1.0, 2.0};
    };
    // Known optimum 1/9 at (4/3, 7/9, 4/9); SLSQP agrees (0.11111111111111205).
    c.objective = 1.0 / 9.0;
    c.x = {4.0 / 3.0, 7.0 / 9.0, 4.0 / 9.0};
    return c;
}

// Rosenbrock's function of x1, x2, and its gradient.
double rosenbrock(const double* x) {
    return 100.0 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]) + (1.0 - x[0]) * (1.0 - x[0]);
}

std::vector<double> rosenbrockGradient(const double* x) {
    return {-400.0 * x[0] * (x[1] - x[0] * x[0]) - 2.0 * (1.0 - x[0]), 200.0 * (x[1] - x[0] * x[0])};
}

NlpCase boxedRosenbrock() {
    NlpCase c;
    c.name = "Rosenbrock in a box";
    c.lb = {-2.0, -1.0};
    c.ub = {0.8, 2.0};
    c.start = {-1.2, 1.0};
    c.functions = [](const double* x, double*, double& objective) { objective = rosenbrock(x); };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>&) {
        const std::vector<double> gradient = rosenbrockGradient(x);
        std::copy(gradient.begin(), gradient.end(), g);
    };
    // By hand: x1 stops at its upper bound 0.8 and x2 = 0.64, leaving (1 - 0.8)^2; L-BFGS-B agrees.
    // Forward differences err by 100 h in the valley's steep direction, more than the optimality test
    // allows, so the run ends without progress (status 66) at that point.
    c.forwardStatus = 66;
    c.objective = 0.04;
    c.x = {0.8, 0.64};
    return c;
}

NlpCase boundsOnly() {
    NlpCase c;
    c.name = "bounds only";
    c.lb = {0.0, 0.0};
    c.ub = {2.0, 2.0};
    c.start = {1.0, 1.0};
    c.functions = [](const double* x, double*, double& objective) {
        objective = (x[0] - 3.0) * (x[0] - 3.0) + (x[1] + 1.0) * (x[1] + 1.0);
    };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>&) {
        g[0] = 2.0 * (x[0] - 3.0);
        g[1] = 2.0 * (x[1] + 1.0);
    };
    // By hand: the nearest point of the box to (3, -1).
    c.objective = 2.0;
    c.x = {2.0, 0.0};
    return c;
}

NlpCase violatedEquality() {
    NlpCase c;
    c.name = "equality violated at the start";
    c.senses = "E";
    c.rhs = {4.0};
    c.lb = {-10.0, -10.0};
    c.ub = {10.0, 10.0};
    c.start = {0.0, 0.0};
    c.functions = [](const double* x, double* rows, double& objective) {
        rows[0] = x[0] + 2.0 * x[1];
        objective = x[0] * x[0] + x[1] * x[1];
    };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>& J) {
        g[0] = 2.0 * x[0];
        g[1] = 2.0 * x[1];
        J[0] = {1.0, 2.0};
    };
    // By hand: the point of the line nearest the origin, 4/5 (1, 2).
    c.objective = 3.2;
    c.x = {0.8, 1.6};
    return c;
}

NlpCase maximisation() {
    NlpCase c;
    c.name = "maximisation on a circle";
    c.objsen = -1;
    c.senses = "L";
    c.rhs = {2.0};
    c.lb = {-5.0, -5.0};
    c.ub = {5.0, 5.0};
    c.start = {0.5, 0.2};
    c.functions = [](const double* x, double* rows, double& objective) {
        rows[0] = x[0] * x[0] + x[1] * x[1];
        objective = x[0] + x[1];
    };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>& J) {
        g[0] = 1.0;
        g[1] = 1.0;
        J[0] = {2.0 * x[0], 2.0 * x[1]};
    };
    // By hand: x1 = x2 = 1 on the circle of radius sqrt(2).
    c.objective = 2.0;
    c.x = {1.0, 1.0};
    return c;
}

NlpCase degenerateVertex() {
    NlpCase c;
    c.name = "three rows through the optimal vertex";
    c.senses = "LLL";
    c.rhs = {2.0, 0.0, 1.0};
    c.lb = {0.0, 0.0};
    c.ub = {3.0, 3.0};
    c.start = {0.5, 0.2};
    c.functions = [](const double* x, double* rows, double& objective) {
        rows[0] = x[0] + x[1];
        rows[1] = x[1] - x[0];
        rows[2] = x[1] * x[1];
        objective = -x[0] - 2.0 * x[1];
    };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>& J) {
        g[0] = -1.0;
        g[1] = -2.0;
        J[0] = {1.0, 1.0};
        J[1] = {-1.0, 1.0};
        J[2] = {0.0, 2.0 * x[1]};
    };
    // By hand: x1 + x2 <= 2, x2 <= x1 and x2^2 <= 1 all hold with equality at (1, 1), where -x1 - 2 x2
    // is -3; along x1 + x2 = 2 towards (2, 0) the objective x1 - 4 grows.
    c.objective = -3.0;
    c.x = {1.0, 1.0};
    return c;
}

NlpCase unbounded() {
    NlpCase c;
    c.name = "unbounded";
    c.senses = "G";
    c.rhs = {1.0};
    c.lb = {-1e30, 0.0};
    c.ub = {1e30, 1e30};
    c.start = {1.0, 1.0};
    c.functions = [](const double* x, double* rows, double& objective) {
        rows[0] = x[1] + 1.0;
        objective = -x[0] + x[1] * x[1];
    };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>& J) {
        g[0] = -1.0;
        g[1] = 2.0 * x[1];
        J[0] = {0.0, 1.0};
    };
    c.status = LINDRAL_UNBOUNDED;
    return c;
}

// The problem's arrays, kept alive while loaded; the Jacobian is dense.
class LoadedNlp {
public:
    LoadedNlp(const NlpCase& c, bool withJacobian) : case_(c) {
        const int n = static_cast<int>(c.start.size());
        const int m = static_cast<int>(c.rhs.size());
        obj_ = c.obj.empty() ? std::vector<double>(n, 0.0) : c.obj;
        matval_.assign(std::max(1, n * m), 0.0);
        var_ = c.start;
        rhs_ = c.rhs.empty() ? std::vector<double>{0.0} : c.rhs;
        sense_.assign(c.senses.begin(), c.senses.end());
        sense_.push_back('\0');
        lb_ = c.lb;
        ub_ = c.ub;
        current = &case_;
        lp_ = loadnlp(c.name.c_str(), n, m, c.objsen, obj_.data(), rhs_.data(), sense_.data(), &marker_,
                      &marker_, &marker_, matval_.data(), var_.data(), lb_.data(), ub_.data(), nullptr, n * m,
                      &evaluate, withJacobian ? &differentiate : nullptr);
    }
    ~LoadedNlp() {
        if (lp_ != nullptr) {
            unloadprob(&lp_);
        }
    }
    HPROBLEM get() const { return lp_; }

private:
    NlpCase case_;
    std::vector<double> obj_, matval_, var_, rhs_, lb_, ub_;
    std::vector<char> sense_;
    int marker_ = -1;
    HPROBLEM lp_ = nullptr;
};

struct Outcome {
    int status = 0;
    double objective = 0.0;
    std::vector<double> x;
    std::vector<double> pi;
};

class NlpEngine : public LindralTest {
protected:
    void SetUp() override {
        LindralTest::SetUp();
        jacobianError = 0.0;
        evaluations = 0;
        reportCounts.clear();
    }

    Outcome run(const NlpCase& c, int derivatives, bool withJacobian, int parameter = 0, int value = 0) {
        LoadedNlp problem(c, withJacobian);
        Outcome outcome;
        EXPECT_NE(problem.get(), nullptr);
        if (problem.get() == nullptr) {
            return outcome;
        }
        EXPECT_EQ(setintparam(problem.get(), 5011, derivatives), 0);
        EXPECT_EQ(setlpcallbackfunc(problem.get(), &recordReport), 0);
        if (parameter != 0) {
            EXPECT_EQ(setintparam(problem.get(), parameter, value), 0);
        }
        EXPECT_EQ(optimize(problem.get()), 0);
        outcome.x.assign(c.start.size(), 0.0);
        outcome.pi.assign(std::max<std::size_t>(1, c.rhs.size()), 0.0);
        double* pi = c.rhs.empty() ? nullptr : outcome.pi.data();
        EXPECT_EQ(solution(problem.get(), &outcome.status, &outcome.objective, outcome.x.data(), pi, nullptr,
                           nullptr),
                  0);
        return outcome;
    }
};

struct Derivatives {
    const char* name;
    int mode;
    bool callback;
};

constexpr Derivatives derivativeModes[] = {
    {"forward differences", 0, false},
    {"central differences", 1, false},
    {"jacobian callback", 2, true},
    {"checked jacobian callback", 3, true},
};

TEST_F(NlpEngine, StandardProblemsReachTheirOptima) {
    for (const NlpCase& c : {hs71(), hs35(), boxedRosenbrock(), boundsOnly(), violatedEquality(),
                             maximisation(), degenerateVertex()}) {
        for (const Derivatives& d : derivativeModes) {
            SCOPED_TRACE(c.name + ", " + d.name);
            const Outcome outcome = run(c, d.mode, d.callback);
            EXPECT_EQ(outcome.status, d.mode == 0 ? c.forwardStatus : c.status);
            EXPECT_NEAR(outcome.objective, c.objective, 1e-5 * (std::fabs(c.objective) + 1.0));
            for (std::size_t j = 0; j < c.x.size(); ++j) {
                EXPECT_NEAR(outcome.x[j], c.x[j], 2e-3 * (std::fabs(c.x[j]) + 1.0)) << "column " << j;
            }
            // The check of a supplied Jacobian may flag a correct entry where forward differences are
            // poor (a steep valley); the recorder's OK lets the run go on.
            if (d.mode != 3) {
                EXPECT_TRUE(takeMessages().empty());
            }
            takeMessages();
        }
    }
}

TEST_F(NlpEngine, OtherSettingsReachTheSameOptima) {
    // 5012 = 1: quadratic estimates of the basic variables; 5013 = 1: conjugate gradient directions;
    // 1033 = -1: no scaling.
    const std::pair<int, int> settings[] = {{5012, 1}, {5013, 1}, {1033, -1}};
    for (const auto& [parameter, value] : settings) {
        for (const NlpCase& c :
             {hs71(), hs35(), boxedRosenbrock(), violatedEquality(), maximisation(), degenerateVertex()}) {
            SCOPED_TRACE(c.name + ", parameter " + std::to_string(parameter));
            const Outcome outcome = run(c, 2, true, parameter, value);
            EXPECT_TRUE(outcome.status == LINDRAL_OPTIMAL || outcome.status == 65) << outcome.status;
            EXPECT_NEAR(outcome.objective, c.objective, 1e-4 * (std::fabs(c.objective) + 1.0));
        }
    }
}

TEST_F(NlpEngine, AnObjectiveWithoutLowerBoundIsUnbounded) {
    for (const Derivatives& d : derivativeModes) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(run(unbounded(), d.mode, d.callback).status, LINDRAL_UNBOUNDED);
    }
}

TEST_F(NlpEngine, TheBindingRowsMultiplierIsItsDual) {
    // By hand for HS35: the objective's gradient at the optimum is -2/9 (1, 1, 2), the row's gradient
    // times -2/9, so raising the right-hand side lowers the objective at the rate 2/9.
    const Outcome outcome = run(hs35(), 2, true);
    ASSERT_EQ(outcome.status, LINDRAL_OPTIMAL);
    EXPECT_NEAR(outcome.pi[0], -2.0 / 9.0, 1e-4);
}

TEST_F(NlpEngine, AMaximisationsDualIsInItsOwnSense) {
    // By hand: with right-hand side r the optimum of x1 + x2 on x1^2 + x2^2 <= r is sqrt(2 r), whose
    // derivative at r = 2 is 1/2.
    const Outcome outcome = run(maximisation(), 2, true);
    ASSERT_EQ(outcome.status, LINDRAL_OPTIMAL);
    EXPECT_NEAR(outcome.pi[0], 0.5, 1e-3);
}

TEST_F(NlpEngine, AWrongJacobianIsShownAndCancelEndsTheRun) {
    jacobianError = 1.0;
    answer = LINDRAL_IDCANCEL;
    const Outcome outcome = run(hs35(), 3, true);
    EXPECT_EQ(outcome.status, 67);
    // At the start (0.5, 0.5, 0.5) the row's derivative in column 1 is 1; the callback says 2.
    EXPECT_EQ(lastMessage(), (Message{"jacobian", "Jacobian [0, 1] = 2.0, should be 1.0"}));
}

TEST_F(NlpEngine, AWrongObjectiveGradientIsShownToo) {
    NlpCase c = hs35();
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>& J) {
        hs35().derivatives(x, g, J);
        g[2] = 7.25;
    };
    answer = LINDRAL_IDCANCEL;
    const Outcome outcome = run(c, 3, true);
    EXPECT_EQ(outcome.status, 67);
    // At the start the objective's derivative in column 2 is -4 + 1 + 1 = -2.
    const std::vector<Message> messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "jacobian");
    EXPECT_EQ(messages[0].text.rfind("Objective Gradient [2] = 7.25, should be -", 0), 0u)
        << messages[0].text;
}

TEST_F(NlpEngine, AnAcceptedWrongJacobianGoesOnAndWithoutMessagesItFails) {
    jacobianError = 1.0;
    answer = LINDRAL_IDOK;
    const Outcome accepted = run(hs35(), 3, true);
    EXPECT_NE(accepted.status, 67);
    EXPECT_FALSE(takeMessages().empty());

    setintparam(LINDRAL_ALL_PROBLEMS, 990, 0);
    EXPECT_EQ(run(hs35(), 3, true).status, 67);
    // Unchecked, the wrong derivative is simply used.
    EXPECT_NE(run(hs35(), 2, true).status, 67);
}

TEST_F(NlpEngine, AJacobianCallbackMayLeaveTheLoadedLinearObjective) {
    // The callback writes only the row's derivatives; the objective's gradient stays the (1, 1) given at
    // load, which a maximisation must not turn over from one call to the next.
    NlpCase c = maximisation();
    c.obj = {1.0, 1.0};
    c.derivatives = [](const double* x, double*, std::vector<std::vector<double>>& J) {
        J[0] = {2.0 * x[0], 2.0 * x[1]};
    };
    const Outcome outcome = run(c, 2, true);
    EXPECT_EQ(outcome.status, LINDRAL_OPTIMAL);
    EXPECT_NEAR(outcome.objective, 2.0, 1e-5);
}

TEST_F(NlpEngine, AFailingEvaluationEndsTheRun) {
    NlpCase c = hs35();
    c.functions = [](const double* x, double* rows, double& objective) {
        hs35().functions(x, rows, objective);
        if (evaluations > 5) {
            objective = NAN;
        }
    };
    EXPECT_EQ(run(c, 0, false).status, 67);
}

TEST_F(NlpEngine, AStartOutsideTheBoundsIsMovedIn) {
    NlpCase c = boundsOnly();
    c.start = {-5.0, 7.0};
    const Outcome outcome = run(c, 0, false);
    EXPECT_EQ(outcome.status, LINDRAL_OPTIMAL);
    EXPECT_NEAR(outcome.objective, 2.0, 1e-5);
}

TEST_F(NlpEngine, AStuckInfeasibleStartIsMovedOnceAndRetried) {
    // x1^2 >= 1 has no slope at the start 0, so the first attempt cannot even begin; the retry starts
    // halfway to the lower bound, at -2.5, and descends to the nearer local optimum -1, where
    // (x1 - 0.5)^2 = 2.25 (by hand).
    NlpCase c;
    c.name = "flat start";
    c.senses = "G";
    c.rhs = {1.0};
    c.lb = {-5.0};
    c.ub = {5.0};
    c.start = {0.0};
    c.functions = [](const double* x, double* rows, double& objective) {
        rows[0] = x[0] * x[0];
        objective = (x[0] - 0.5) * (x[0] - 0.5);
    };
    const Outcome outcome = run(c, 1, false);
    EXPECT_EQ(outcome.status, LINDRAL_OPTIMAL);
    EXPECT_NEAR(outcome.x[0], -1.0, 1e-4);
    EXPECT_NEAR(outcome.objective, 2.25, 1e-4);
}

TEST_F(NlpEngine, RowsThatCannotBeMetAreInfeasible) {
    NlpCase c = violatedEquality();
    // x1 + 2 x2 = 40 is out of reach in the box [-10, 10]^2.
    c.rhs = {40.0};
    EXPECT_EQ(run(c, 0, false).status, LINDRAL_INFEASIBLE);
}

TEST_F(NlpEngine, IntegerColumnsGoThroughBranchAndBound) {
    const NlpCase c = hs35();
    LoadedNlp problem(c, true);
    ASSERT_NE(problem.get(), nullptr);
    std::string ctype = "ICC";
    ASSERT_EQ(loadctype(problem.get(), ctype.data()), 0);
    ASSERT_EQ(optimize(problem.get()), 0);
    int status = 0;
    double objective = 0.0;
    std::vector<double> x(3);
    ASSERT_EQ(solution(problem.get(), &status, &objective, x.data(), nullptr, nullptr, nullptr), 0);
    // SLSQP with x1 fixed: x1 = 1 gives 0.22222222222222188, x1 = 2 gives 0.5000000000000007.
    EXPECT_EQ(status, 101);
    EXPECT_NEAR(objective, 2.0 / 9.0, 1e-5);
    EXPECT_NEAR(x[0], 1.0, 1e-6);
}

int stopAtOnce(HPROBLEM, int) {
    return 1;
}

TEST_F(NlpEngine, TheProgressCallbackStopsTheRun) {
    LoadedNlp problem(hs35(), true);
    ASSERT_NE(problem.get(), nullptr);
    ASSERT_EQ(setlpcallbackfunc(problem.get(), &stopAtOnce), 0);
    ASSERT_EQ(optimize(problem.get()), 0);
    int status = 0;
    ASSERT_EQ(solution(problem.get(), &status, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(status, LINDRAL_FEASIBLE_USER_STOP);
}

TEST_F(NlpEngine, TheIterationLimitStopsTheRun) {
    // HS35's start is feasible, so the status is the feasible one.
    LoadedNlp problem(hs35(), true);
    ASSERT_NE(problem.get(), nullptr);
    setintparam(problem.get(), 1020, 0);
    ASSERT_EQ(optimize(problem.get()), 0);
    int status = 0;
    ASSERT_EQ(solution(problem.get(), &status, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(status, LINDRAL_FEASIBLE_ITERATION_LIMIT);
}

TEST_F(NlpEngine, AFailedLineSearchCountsAsAnIteration) {
    // The callback gives the gradient of x1 with the wrong sign, so no step along its direction lowers x1:
    // the first line search fails, the retry after the restart fails too (status 66). Each search is an
    // iteration, so the report before the retry carries the count 2.
    NlpCase c;
    c.name = "gradient of the wrong sign";
    c.lb = {-10.0};
    c.ub = {10.0};
    c.start = {0.0};
    c.functions = [](const double* x, double*, double& objective) { objective = x[0]; };
    c.derivatives = [](const double*, double* g, std::vector<std::vector<double>>&) { g[0] = -1.0; };
    const Outcome outcome = run(c, 2, true);
    EXPECT_EQ(outcome.status, 66);
    EXPECT_EQ(reportCounts, (std::vector<int>{1, 2}));
    EXPECT_EQ(outcome.x[0], 0.0);
}

TEST_F(NlpEngine, PhaseOneEndsAtItsFirstFeasibleTrialStep) {
    // min (x1 - 3)^2 with the row x1 >= 1 violated by 0.01 at the start 0.99. The first trial step of
    // phase 1 moves x1 by 0.05 (scaled) and leaves no row violated, so the first iteration ends there, on
    // the row's side of feasibility and short of 0.99 + 0.05 x 0.99: with a limit of one iteration the
    // run stops feasible there. The second iteration works on the objective itself and reaches the
    // optimum 3 along the row's value (a quadratic, found by the parabola), where no descent is left.
    NlpCase c;
    c.name = "barely violated row";
    c.senses = "G";
    c.rhs = {1.0};
    c.lb = {0.0};
    c.ub = {10.0};
    c.start = {0.99};
    c.functions = [](const double* x, double* rows, double& objective) {
        rows[0] = x[0];
        objective = (x[0] - 3.0) * (x[0] - 3.0);
    };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>& J) {
        g[0] = 2.0 * (x[0] - 3.0);
        J[0] = {1.0};
    };
    struct Limit {
        int iterations;
        int status;
        double low, high;
    };
    for (const Limit& limit : {Limit{1, LINDRAL_FEASIBLE_ITERATION_LIMIT, 1.0 - 1e-6, 1.0395},
                               Limit{2, LINDRAL_OPTIMAL, 3.0 - 1e-6, 3.0 + 1e-6}}) {
        SCOPED_TRACE(limit.iterations);
        const Outcome outcome = run(c, 2, true, 1020, limit.iterations);
        EXPECT_EQ(outcome.status, limit.status);
        EXPECT_GE(outcome.x[0], limit.low);
        EXPECT_LE(outcome.x[0], limit.high);
    }
}

TEST_F(NlpEngine, ASuperbasicLeftNearItsBoundByAShortStepMovesOn) {
    // min (x2 - 3)^4 - 1e-5 x1 from (0, 0), unscaled. x1 starts on its lower bound and joins the
    // superbasics with the slope 1e-5; the first line search stops near x2 = 3, well short of the largest
    // step (x2 reaching 10), after x1 has moved by less than eps. x1 stays superbasic, so the second
    // iteration moves it on, although the slope of x2 there still exceeds its own.
    NlpCase c;
    c.name = "small slope at a bound";
    c.lb = {0.0, 0.0};
    c.ub = {10.0, 10.0};
    c.start = {0.0, 0.0};
    c.functions = [](const double* x, double*, double& objective) {
        objective = std::pow(x[1] - 3.0, 4) - 1e-5 * x[0];
    };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>&) {
        g[0] = -1e-5;
        g[1] = 4.0 * std::pow(x[1] - 3.0, 3);
    };
    struct Limit {
        int iterations;
        double low, high;
    };
    for (const Limit& limit : {Limit{1, 0.0, 1e-6}, Limit{2, 1e-6, 10.0}}) {
        SCOPED_TRACE(limit.iterations);
        LoadedNlp problem(c, true);
        ASSERT_NE(problem.get(), nullptr);
        setintparam(problem.get(), 5011, 2);
        setintparam(problem.get(), 1033, -1);
        setintparam(problem.get(), 1020, limit.iterations);
        ASSERT_EQ(optimize(problem.get()), 0);
        int status = 0;
        std::vector<double> x(2);
        ASSERT_EQ(solution(problem.get(), &status, nullptr, x.data(), nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(status, LINDRAL_FEASIBLE_ITERATION_LIMIT);
        EXPECT_GE(x[0], limit.low);
        EXPECT_LE(x[0], limit.high);
        EXPECT_GT(x[1], 2.0);
        EXPECT_LT(x[1], 4.0);
    }
}

NlpCase slowPhaseOneUnderALargeObjective() {
    // min 1e6 + x1 subject to 100 (x2 - x1^2)^2 + (1 - x1)^2 <= 1e-3 from (-1.2, 1): phase 1 follows
    // Rosenbrock's valley for many iterations, each lowering the violation by less than 1e-4 of the
    // objective. By hand the row holds with equality at x1 = 1 - sqrt(1e-3), x2 = x1^2.
    NlpCase c;
    c.name = "slow phase 1 under a large objective";
    c.senses = "L";
    c.rhs = {1e-3};
    c.lb = {-5.0, -5.0};
    c.ub = {5.0, 5.0};
    c.start = {-1.2, 1.0};
    c.functions = [](const double* x, double* rows, double& objective) {
        rows[0] = rosenbrock(x);
        objective = 1e6 + x[0];
    };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>& J) {
        g[0] = 1.0;
        g[1] = 0.0;
        J[0] = rosenbrockGradient(x);
    };
    const double x1 = 1.0 - std::sqrt(1e-3);
    c.x = {x1, x1 * x1};
    c.objective = 1e6 + x1;
    return c;
}

NlpCase longPhaseTwoAfterALargeViolation() {
    // Rosenbrock's function in x1, x2 from (-1.2, 1) with the row x3 = 1e4 violated by 1e4 at x3 = 0:
    // phase 1 needs one iteration, then the objective takes many small steps down the valley to (1, 1).
    NlpCase c;
    c.name = "long phase 2 after a large violation";
    c.senses = "E";
    c.rhs = {1e4};
    c.lb = {-5.0, -5.0, 0.0};
    c.ub = {5.0, 5.0, 2e4};
    c.start = {-1.2, 1.0, 0.0};
    c.functions = [](const double* x, double* rows, double& objective) {
        rows[0] = x[2];
        objective = rosenbrock(x);
    };
    c.derivatives = [](const double* x, double* g, std::vector<std::vector<double>>& J) {
        const std::vector<double> gradient = rosenbrockGradient(x);
        std::copy(gradient.begin(), gradient.end(), g);
        g[2] = 0.0;
        J[0] = {0.0, 0.0, 1.0};
    };
    c.x = {1.0, 1.0, 1e4};
    c.objective = 0.0;
    return c;
}

TEST_F(NlpEngine, TheSmallChangeTestWeighsEachPhaseOnItsOwn) {
    // Unscaled, so that the objective and the violations keep their sizes. Weighed against the
    // objective's start value the first case ends infeasible after a few iterations of phase 1; with
    // phase 1's reference kept into phase 2 the second stops halfway down the valley.
    for (const NlpCase& c : {slowPhaseOneUnderALargeObjective(), longPhaseTwoAfterALargeViolation()}) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(c, 2, true, 1033, -1);
        EXPECT_TRUE(outcome.status == LINDRAL_OPTIMAL || outcome.status == 65) << outcome.status;
        EXPECT_NEAR(outcome.objective, c.objective, 1e-3);
        for (std::size_t j = 0; j < c.x.size(); ++j) {
            EXPECT_NEAR(outcome.x[j], c.x[j], 1e-3 * (std::fabs(c.x[j]) + 1.0)) << "column " << j;
        }
    }
}

TEST_F(NlpEngine, ADegenerateVertexStallsAfterFifteenBasisChanges) {
    // Six rows A x <= 0 through the origin in five columns x >= 0: at the start every row binds with
    // every column on its bound. x3 alone could rise (every row holds it with a coefficient of -1 or
    // less, or not at all) and lower x1 + x2 - x3 + x4 + x5, but each direction the method takes is
    // blocked by a basic variable already on its bound: each iteration is a basis change without a line
    // search (every report counts iteration 1), and the sixteenth change in a row ends the run without
    // progress (status 66) at the origin.
    static constexpr double A[6][5] = {{0, 2, 0, 2, -2},  {-1, 1, 0, 0, 2},  {-2, 1, -2, 0, 0},
                                       {0, -2, -1, 2, 1}, {0, 0, -1, 2, -2}, {2, -1, -1, -2, 0}};
    static constexpr double cost[5] = {1, 1, -1, 1, 1};
    NlpCase c;
    c.name = "degenerate vertex";
    c.senses = "LLLLLL";
    c.rhs.assign(6, 0.0);
    c.lb.assign(5, 0.0);
    c.ub.assign(5, 10.0);
    c.start.assign(5, 0.0);
    c.functions = [](const double* x, double* rows, double& objective) {
        objective = std::inner_product(cost, cost + 5, x, 0.0);
        for (int i = 0; i < 6; ++i) {
            rows[i] = std::inner_product(A[i], A[i] + 5, x, 0.0);
        }
    };
    c.derivatives = [](const double*, double* g, std::vector<std::vector<double>>& J) {
        std::copy(cost, cost + 5, g);
        for (int i = 0; i < 6; ++i) {
            J[i].assign(A[i], A[i] + 5);
        }
    };
    for (const Derivatives& d : derivativeModes) {
        SCOPED_TRACE(d.name);
        reportCounts.clear();
        const Outcome outcome = run(c, d.mode, d.callback);
        EXPECT_EQ(outcome.status, 66);
        EXPECT_EQ(reportCounts, std::vector<int>(16, 1));
        EXPECT_EQ(outcome.x, std::vector<double>(5, 0.0));
    }
}

} // namespace

// min (x1 - 1)^2 - x2 subject to x1 + x2 >= 1, x2 >= 0: unbounded along x2. The exact gradient and central
// differences find the unbounded direction (the step doubles more than 30 times: status 3). Forward
// differences carry an error of h = 1e-4 (|x1| + 1) in the x1 slope, so at x1 = 1 the direction keeps a
// small x1 part: with x1 free the steps still double and the run ends unbounded, but with x1 >= 0 every line
// search stops where x1 meets its bound, no step doubles 30 times, and the objective's progress per
// iteration soon falls below the fractional change tolerance of the progress made since the start: five
// such iterations end the run with result 1 (status 65), as the stopping rule says.
namespace unbounded {

int evaluate(HPROBLEM, int, int, double* objval, double* rows, double* x, int, int) {
    *objval = (x[0] - 1.0) * (x[0] - 1.0) - x[1];
    rows[0] = x[0] + x[1];
    return 0;
}

int differentiate(HPROBLEM, int, int, int, double*, double* obj, int*, int*, int*, double* matval, double* x,
                  char*, char*) {
    obj[0] = 2.0 * (x[0] - 1.0);
    obj[1] = -1.0;
    matval[0] = matval[1] = 1.0;
    return 0;
}

struct Case {
    double x1Lower;
    int derivatives;
    int status;
};

class UnboundedNlp : public LindralTest, public ::testing::WithParamInterface<Case> {};

TEST_P(UnboundedNlp, EndsAsItsDerivativesAllow) {
    std::vector<double> obj(2, 0.0), rhs = {1.0}, matval(2, 0.0), var = {0.0, 0.0};
    std::vector<double> lb = {GetParam().x1Lower, 0.0}, ub = {1e30, 1e30};
    std::vector<char> sense = {'G'};
    std::vector<int> dense = {-1};
    LoadedProblem lp(loadnlp("unbounded", 2, 1, 1, obj.data(), rhs.data(), sense.data(), dense.data(),
                             dense.data(), dense.data(), matval.data(), var.data(), lb.data(), ub.data(),
                             nullptr, 2, &evaluate, &differentiate));
    ASSERT_EQ(setintparam(lp.get(), 5011, GetParam().derivatives), 0);
    ASSERT_EQ(optimize(lp.get()), 0);
    int status = 0;
    std::vector<double> x(2);
    ASSERT_EQ(solution(lp.get(), &status, nullptr, x.data(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(status, GetParam().status);
    EXPECT_GT(x[1], 1e4);
}

INSTANTIATE_TEST_SUITE_P(Optimize, UnboundedNlp,
                         ::testing::Values(Case{-1e30, 0, LINDRAL_UNBOUNDED},
                                           Case{-1e30, 1, LINDRAL_UNBOUNDED},
                                           Case{-1e30, 2, LINDRAL_UNBOUNDED}, Case{0.0, 1, LINDRAL_UNBOUNDED},
                                           Case{0.0, 2, LINDRAL_UNBOUNDED}, Case{0.0, 0, 65}));

} // namespace unbounded
