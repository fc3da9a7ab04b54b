#pragma once

#include "solver/engineRun.h"

#include <gmpxx.h>
#include <utility>
#include <vector>

// The problem as the exact stage sees it: the stored doubles, taken exactly, in minimising form, and where
// each nonbasic variable sits.
namespace lindral {

struct LinearWorkspace;
class ExactReports;

// Where a nonbasic variable sits: at its lower bound (also a fixed one), its upper bound, or at zero for
// one that has neither.
enum class At : char { Basic, Lower, Upper, Zero };

// Variables 0..n-1 are the columns, n..n+m-1 the rows' values s = a x, so that every row reads a x - s = 0
// and every variable has only bounds. The entries stay doubles, each exact as it stands, and become rationals
// only in the arithmetic that takes them: a dense problem of thousands of rows would hold gigabytes of them.
struct ExactProblem {
    // An entry of a column: its row (0-based) and value. A row may appear twice in a column (the values
    // add up, as they do when the problem is evaluated) where their sum is no double.
    using Entry = std::pair<int, double>;

    int n = 0;
    int m = 0;
    std::vector<std::vector<Entry>> columns;
    std::vector<mpq_class> cost;
    std::vector<double> lower;
    std::vector<double> upper;
    // The floating-point point's value of every variable, which places the starting basis's nonbasic ones.
    std::vector<double> start;
    // Per variable the unit beside its bound that the feasibility tolerance counts (1 for a row, a scaled
    // column's scale where that is smaller), and the tolerance itself.
    std::vector<double> unit;
    double tolerance = 0.0;
    // Per variable the weight of its distance outside its bounds in phase 1: its size in the tableau's
    // units, as the phases' phase 1 measured it, so that a basis that ends their phase 1 ends the exact one.
    std::vector<double> weight;

    int variables() const { return n + m; }
    bool fixed(int v) const { return lower[v] == upper[v]; }
};

bool finiteBound(double bound);

// The problem of the run in the caller's units; `reports` heard while it is read.
ExactProblem exactProblem(EngineRun& run, ExactReports& reports);
// The problem on some of its rows, without costs.
ExactProblem rowsOf(const ExactProblem& lp, const std::vector<int>& rows);

// The variable (0-based) that moved along the ray where the phases ended unbounded, or -1.
int phasesRay(EngineRun& run);
// The bound nearest to a value, where the variable leaves the basis or starts nonbasic.
At nearestBound(const ExactProblem& lp, int v, double value);
// The basis of the floating-point phases: their basic variables, and their nonbasic columns at the bounds
// the tableau kept them at.
std::vector<At> startingBasis(const LinearWorkspace& w, const ExactProblem& lp);
mpq_class valueAt(const ExactProblem& lp, int v, At at);
// The double nearest to a rational.
double nearest(const mpq_class& q);

} // namespace lindral
