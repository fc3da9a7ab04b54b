// A nonlinear problem whose functions return NaN or an infinity somewhere: optimize never reports such a run
// as solved, but ends it as a failed evaluation (status 67, no point) and names the function.
#include "solver/tests/lindralTest.h"

#include <cmath>
#include <limits>

namespace {

// Which function goes wrong, with what value, and from where on.
struct NonFiniteCase {
    const char* name;
    int row; // -1: the objective
    double value;
    double from;     // the value turns bad once x1 reaches this
    int derivatives; // parameter 5011: 0 forward differences, 2 the jacobian callback
    const char* message;
};

const NonFiniteCase* active = nullptr;

// min -x1 - x2 subject to x1 + x2 <= 10 (row 0), 0 <= x <= 8: the value named by the case goes bad once x1
// reaches its threshold.
int evaluate(HPROBLEM, int, int, double* objval, double* rows, double* x, int, int) {
    *objval = -x[0] - x[1];
    rows[0] = x[0] + x[1];
    if (x[0] >= active->from) {
        (active->row < 0 ? *objval : rows[active->row]) = active->value;
    }
    return 0;
}

int differentiate(HPROBLEM, int, int, int, double*, double* obj, int*, int*, int*, double* matval, double*,
                  char*, char*) {
    obj[0] = obj[1] = -1.0;
    matval[0] = matval[1] = 1.0;
    return 0;
}

class NonFiniteFunctions : public LindralTest, public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P(NonFiniteFunctions, EndTheRunAsAFailedEvaluation) {
    active = &GetParam();
    std::vector<double> obj(2, 0.0), rhs = {10.0}, matval(2, 0.0), var = {0.0, 0.0}, lb(2, 0.0), ub(2, 8.0);
    std::vector<char> sense = {'L'};
    std::vector<int> dense = {-1};
    LoadedProblem lp(loadnlp("nonfinite", 2, 1, 1, obj.data(), rhs.data(), sense.data(), dense.data(),
                             dense.data(), dense.data(), matval.data(), var.data(), lb.data(), ub.data(),
                             nullptr, 2, &evaluate, &differentiate));
    ASSERT_NE(lp.get(), nullptr);
    ASSERT_EQ(setintparam(lp.get(), 5011, GetParam().derivatives), 0);
    EXPECT_EQ(optimize(lp.get()), 0);
    int status = 0;
    double objective = 0.0;
    std::vector<double> x = {-7.0, -7.0};
    EXPECT_EQ(solution(lp.get(), &status, &objective, x.data(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(status, 67);
    // No point is handed out.
    EXPECT_EQ(x, (std::vector<double>{-7.0, -7.0}));
    EXPECT_EQ(takeMessages(), (std::vector<Message>{{"optimize", GetParam().message}}));
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr const char* objectiveMessage = "funceval returned a value that is not finite for the objective";
constexpr const char* rowMessage = "funceval returned a value that is not finite for row 0";

const NonFiniteCase cases[] = {
    {"ObjectiveNaNAtTheStart", -1, NaN, 0.0, 0, objectiveMessage},
    {"ObjectiveInfinityAtTheStart", -1, Inf, 0.0, 0, objectiveMessage},
    {"ObjectiveMinusInfinityAtTheStart", -1, -Inf, 0.0, 2, objectiveMessage},
    {"RowNaNAtTheStart", 0, NaN, 0.0, 0, rowMessage},
    {"RowNaNAtTheStartWithJacobian", 0, NaN, 0.0, 2, rowMessage},
    {"RowInfinityOnTheWay", 0, Inf, 1.0, 0, rowMessage},
    {"ObjectiveNaNOnTheWayWithJacobian", -1, NaN, 1.0, 2, objectiveMessage},
};

INSTANTIATE_TEST_SUITE_P(Optimize, NonFiniteFunctions, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
