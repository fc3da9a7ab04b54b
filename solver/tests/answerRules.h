#pragma once

#include "solver/tests/rationalOracle.h"
#include "solver/tests/statusName.h"

#include <string>
#include <vector>

// What the library answered for a linear program.
struct Answer {
    int status = 0;
    double objective = 0.0;
    std::vector<double> x;
};

// Loads and solves the arrays, scaled or with the scaling switched off (integer parameter 1033 = -1); status
// -1 when a call fails.
Answer answerOf(LpArrays& lp, bool unscaled);

// The exact truth of a problem: its status and, when optimal, its optimum.
struct ExactTruth {
    int status = 0;
    mpq_class optimum;
    // Exactly infeasible but unbounded within the tolerance: no optimal answer is right.
    bool unboundedWithinTolerance = false;
};

// Why the answer is wrong by these rules, or empty when it is right:
// - infeasible or unbounded only where that is the exact status (each needs an exact certificate);
// - optimal at a point within the feasibility tolerance (1e-8 of 1 + |bound| + the row's terms) of every row
//   and bound, where the problem is not exactly unbounded, with an objective (the one reported and the
//   point's) not worse than the exact optimum by more than 1e-9 of max(1, |optimum|). Where the problem is
//   exactly infeasible there is no optimum to judge it by, but it is wrong where the problem with every row
//   and bound loosened by 1e-8 of 1 + |bound| (a part of what the tolerance allows at any point) is
//   unbounded.
std::string wrongAnswer(const LpArrays& lp, const ExactTruth& truth, const Answer& answer);

// Why a MIP's answer is wrong, or empty when it is right: optimal (101) at a point whose integer columns are
// integral, with an objective that is c x at that point and not worse than the exact optimum as above. The
// point's rows are not judged here: branch and bound takes a column within the integrality tolerance of an
// integer as that integer, which a big-M row multiplies. wrongAnswer judges a MIP by this and by the
// tolerance of its rows and bounds.
std::string mipObjectiveFault(const LpArrays& lp, const mpq_class& optimum, const Answer& answer);
