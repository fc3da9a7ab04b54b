#include "solver/tests/caseTruths.h"

#include <lindral.h>

const std::vector<CaseTruth>& caseTruths() {
    static const std::vector<CaseTruth> truths{
        // x must be at most 8.38807 and at least 8.38970.
        {"infeasible-1x3.json", LINDRAL_INFEASIBLE},
        // Two fixed columns of 1e9 cancel exactly, leaving x3 = 1 below its bound of 1.001.
        {"infeasible-fixed-cancel.json", LINDRAL_INFEASIBLE},
        // Row 0 is short by 2.1e-11 with x2 at its lower bound: optimal within the tolerance is right too.
        {"p-6x10-optimal.json", LINDRAL_INFEASIBLE},
        {"p-13x7-bounded.json", LINDRAL_OPTIMAL, -49457456.85584875},
        {"p-11x14-optimal.json", LINDRAL_OPTIMAL, 7529977397.004721},
        // Its rows are met within the tolerance only (HiGHS: optimal at -29962178.117709085); glpsol --exact
        // finds it infeasible, and so does the library's exact stage.
        {"lp-103.json", LINDRAL_INFEASIBLE, 0.0, false, false},
        // A network's step with rounded fractional coefficients (the doubles nearest 3/97 and 1/19 among
        // them):
        // its equalities are met within the tolerance only (HiGHS: optimal at -171210503.64964464).
        {"simulation-step-250x133.json", LINDRAL_INFEASIBLE},
        // Bounded, with a direction that leaves a row at a relative rate of 1e-12 only.
        {"near-ray-10x13.json", LINDRAL_OPTIMAL, 145296924826167.0},
        // Unbounded, though the first direction found leaves a column's bound at 1e-11.
        {"unbounded-13x10.json", LINDRAL_UNBOUNDED},
        // Boxing every column to 1e6 and then 1e8 either way multiplies the optimum by 100 in floating point,
        // but the optimum is met exactly at a vertex.
        {"unbounded-21x15.json", LINDRAL_OPTIMAL, -1.3654740952031963e17},
        // A point within 1e-8 of every row and bound reaches 5.3e7 (maximising), far beyond the vertex at
        // -13006.96.
        {"unbounded-21x24.json", LINDRAL_INFEASIBLE, 0.0, true},
        {"infeasible-10x19.json", LINDRAL_INFEASIBLE},
        // Not the nearby vertex at -64127.024.
        {"p-37x21-optimal.json", LINDRAL_OPTIMAL, -64128.91375305007},
        // x0 + 1e-8 x1 = 1 with x0 = 0: the optimum has x1 = 1e8.
        {"tiny-free-2x2.json", LINDRAL_OPTIMAL, 0.0},
        // min -x1 with 1e-7 x1 + 1e8 x2 <= 1: a direction that leaves the row at a rate of 1e-15 of its other
        // coefficient.
        {"near-ray-2x1.json", LINDRAL_OPTIMAL, -1e7},
        // min x1 with x1 + x2 >= 10 and x2 in [0, 10]: a dual of 1 at an optimum of 0.
        {"zero-optimum-2x1.json", LINDRAL_OPTIMAL, 0.0},
        // Duals near 1e10 and beyond.
        {"near-ray-optimum-2x2.json", LINDRAL_OPTIMAL, -2.82399881035781e17},
        {"p-4x3-optimal.json", LINDRAL_OPTIMAL, -6726.15085192527},
        {"infeasible-4x4.json", LINDRAL_INFEASIBLE},
        // HiGHS answers optimal at -1.5e12.
        {"unbounded-5x5.json", LINDRAL_UNBOUNDED},
        // No ray holds exactly; HiGHS answers unbounded.
        {"bounded-far-4x3.json", LINDRAL_OPTIMAL, -1259222738.3055356},
        // Its ray's entries span many decades.
        {"unbounded-decades-6x4.json", LINDRAL_UNBOUNDED},
        // min -1e-200 x1 with x1 = 1e-200 x0: the objective is -1e-400 x0, whose products underflow to 0 in
        // doubles (HiGHS answers optimal at 0).
        {"unbounded-underflow-2x1.json", LINDRAL_UNBOUNDED},
        // Dense and degenerate; too large for the rational oracle.
        {"degenerate-120x360.json", LINDRAL_OPTIMAL, 436.17541501, false, false},
        // A MIP (its isint field) with big-M rows, whose objective must be c x at the point returned; the
        // rational oracle solves linear programs only, so its truth is another exact solver's.
        {"mip-bigm-18x20.json", MipOptimal, 25.204202109900173, false, false},
    };
    return truths;
}
