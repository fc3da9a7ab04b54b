#include "solver/linear/exactStage.h"

#include "solver/linear/exactReports.h"
#include "solver/linear/linearWorkspace.h"
#include "solver/linear/modularLu.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

namespace lindral {
namespace {

// Where a nonbasic variable sits: at its lower bound (also a fixed one), its upper bound, or at zero for
// one that has neither.
enum class At : char { Basic, Lower, Upper, Zero };

// The problem as stored, exactly, in minimising form: variables 0..n-1 are the columns, n..n+m-1 the
// rows' values s = a x, so that every row reads a x - s = 0 and every variable has only bounds.
struct ExactProblem {
    int n = 0;
    int m = 0;
    std::vector<std::vector<ModularLu::Entry>> columns;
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

// The rows an infeasible basis is first tried on: those whose duals weigh at least this share of the
// heaviest one's; then at most so many rounds, each adding at most so many of the rows the last point left.
constexpr double HeavyDual = 1e-6;
constexpr int RowRounds = 60;
constexpr std::size_t RowsARound = 20;

bool finite(double bound) {
    return std::fabs(bound) < Infinity;
}

ExactProblem exactProblem(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    ExactProblem lp;
    lp.n = w.n;
    lp.m = w.m;
    lp.columns.assign(w.n, {});
    lp.cost.assign(w.n, mpq_class());
    lp.start.assign(w.n + w.m, 0.0);
    const double costSign = w.maximise ? -1.0 : 1.0;
    enumnonzeros(*run.control, [&](int row, int column, double value) {
        if (value == 0.0) {
            return 1;
        }
        if (row == w.m) {
            lp.cost[column] += mpq_class(costSign * value);
        } else {
            lp.columns[column].emplace_back(row, mpq_class(value));
            lp.start[w.n + row] += value * w.point[column + 1];
        }
        return 1;
    });
    // Repeated entries of a column add up, as they do when the problem is evaluated.
    for (auto& column : lp.columns) {
        std::sort(column.begin(), column.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::size_t kept = 0;
        for (std::size_t e = 0; e < column.size(); ++e) {
            if (kept > 0 && column[kept - 1].first == column[e].first) {
                column[kept - 1].second += column[e].second;
            } else {
                column[kept++] = column[e];
            }
        }
        column.resize(kept);
        std::erase_if(column, [](const auto& entry) { return sgn(entry.second) == 0; });
    }
    lp.lower.resize(w.n + w.m);
    lp.upper.resize(w.n + w.m);
    lp.unit.assign(w.n + w.m, 1.0);
    lp.weight.assign(w.n + w.m, 1.0);
    lp.tolerance = w.feasibilityTolerance;
    for (int j = 0; j < w.n; ++j) {
        lp.unit[j] = std::min(1.0, w.proofFactors[j + 1]);
        lp.weight[j] = 1.0 / w.proofFactors[j + 1];
        lp.lower[j] = w.callerLower[j + 1];
        lp.upper[j] = w.callerUpper[j + 1];
        lp.start[j] = w.point[j + 1];
    }
    for (int i = 0; i < w.m; ++i) {
        lp.weight[w.n + i] = std::ldexp(1.0, -w.rowExponent(i + 1));
        lp.lower[w.n + i] = w.callerRowLower[i + 1];
        lp.upper[w.n + i] = w.callerRowUpper[i + 1];
    }
    return lp;
}

// The variable (0-based) that moved along the ray where the phases ended unbounded, or -1.
int phasesRay(EngineRun& run) {
    const LinearWorkspace& w = workspaceOf(run);
    return run.result == ResultUnbounded && w.rayColumn > 0 ? w.colVar[w.rayColumn] - 1 : -1;
}

// The bound nearest to a value, where the variable leaves the basis or starts nonbasic.
At nearestBound(const ExactProblem& lp, int v, double value) {
    const bool lo = finite(lp.lower[v]);
    const bool up = finite(lp.upper[v]);
    if (lo && up) {
        return std::fabs(value - lp.lower[v]) <= std::fabs(lp.upper[v] - value) ? At::Lower : At::Upper;
    }
    return lo ? At::Lower : up ? At::Upper : At::Zero;
}

// The basis of the floating-point phases: their basic variables, and their nonbasic columns at the bounds
// the tableau kept them at.
std::vector<At> startingBasis(const LinearWorkspace& w, const ExactProblem& lp) {
    std::vector<At> at(lp.variables(), At::Lower);
    for (int v = 0; v < lp.variables(); ++v) {
        at[v] = nearestBound(lp, v, lp.start[v]);
    }
    for (int r = 1; r <= w.m; ++r) {
        at[w.rowVar[r] - 1] = At::Basic;
    }
    for (int j = 1; j <= w.n; ++j) {
        const int column = w.columnOf[j];
        if (column == w.zeroColumn()) {
            continue;
        }
        const char status = w.colStatus[column];
        const int v = j - 1;
        if (status == 'L' && finite(lp.lower[v])) {
            at[v] = At::Lower;
        } else if (status == 'U' && finite(lp.upper[v])) {
            at[v] = At::Upper;
        }
    }
    return at;
}

mpq_class valueAt(const ExactProblem& lp, int v, At at) {
    switch (at) {
    case At::Lower:
        return mpq_class(lp.lower[v]);
    case At::Upper:
        return mpq_class(lp.upper[v]);
    default:
        return mpq_class();
    }
}

// The double nearest to a rational: get_d truncates, so the neighbour away from zero is compared too.
double nearest(const mpq_class& q) {
    const double toward = q.get_d();
    if (!std::isfinite(toward)) {
        return toward;
    }
    const double away = std::nextafter(toward, sgn(q) < 0 ? -HUGE_VAL : HUGE_VAL);
    if (!std::isfinite(away)) {
        return toward;
    }
    const mpq_class nearError = abs(q - mpq_class(toward));
    const mpq_class farError = abs(mpq_class(away) - q);
    return farError < nearError ? away : toward;
}

// One run of the exact simplex: the basis, the values of every variable, and the factorisation of the
// basic columns in the rows whose own variables are nonbasic (the rest of the basis is those rows'
// variables, whose columns are unit columns).
//
// A final basis of the floating-point phases is most often exactly optimal but for basic variables that lie
// outside their bounds by a few roundings, at a degenerate vertex. Phase 1 would walk them back one by one,
// far from the optimum; instead, a basic variable outside its bound by less than half the feasibility
// tolerance has its bound shifted to its value for the ratio tests of phase 2, and leaves the basis onto its
// own bound. An optimal basis is then exactly dual feasible, so the duals bound the exact optimum from below
// by the objective at its basic solution, which lies inside every bound within the tolerance. Infeasible and
// unbounded verdicts take no shift: phase 1 proves the one exactly, and a ray found with shifted bounds is
// claimed only once phase 1 without shifts has found an exactly feasible point for it.
class ExactSimplex {
public:
    ExactSimplex(EngineRun& run, ExactReports& reports, ExactProblem lp, std::vector<At> at, bool pointHolds,
                 bool pivots)
        : run_(run), reports_(reports), lp_(std::move(lp)), at_(std::move(at)), z_(lp_.variables()),
          y_(lp_.m), pointHolds_(pointHolds), pivots_(pivots) {
        lu_.setPoll([&reports] { reports.poll(); });
    }
    // Decides exactly whether a point meets the rows and bounds, without shifts (no costs are priced).
    static ExactSimplex feasibility(EngineRun& run, ExactReports& reports, ExactProblem lp,
                                    std::vector<At> at) {
        ExactSimplex simplex(run, reports, std::move(lp), std::move(at), false, true);
        simplex.strict_ = true;
        simplex.onRows_ = false;
        return simplex;
    }

    ExactOutcome solve();

private:
    void partition();
    bool factor();
    void values();
    // The sign of the side on which variable v lies outside its bounds, or 0.
    int outside(int v) const;
    // Variable v outside its bounds beyond what a shift may take up.
    bool beyondShift(int v) const;
    bool feasible() const;
    bool shifted() const;
    mpq_class basicCost(int v, bool phaseOne) const;
    void duals(bool phaseOne);
    // Variable v's reduced cost with the duals y_ (a row's variable's is its dual).
    void reducedCost(int v, bool phaseOne, mpq_class& d) const;
    // Whether the phase 2 duals of the basis bound the exact optimum within the gap tolerance of the
    // objective at the phases' point; then that point is taken as the optimum.
    bool keepsPoint();
    // Whether phase 1's duals prove the problem infeasible as they stand.
    bool provesInfeasible() const;
    // The verdict of the rows that phase 1's duals weigh most, with more rows added while a point meets
    // them but not the rest: Infeasible where some of the rows alone admit no point, Open where a point
    // meets them all, or the limit that ended it.
    ExactVerdict infeasibleOnRows();
    // The direction (1 up, -1 down) in which nonbasic variable v lowers the objective, with its reduced
    // cost in d, or 0 where it is basic, fixed or gains nothing.
    int improvement(int v, bool phaseOne, mpq_class& d) const;
    // The entering variable and its direction (1 up, -1 down), or -1: the one of the largest reduced cost,
    // or by Bland's rule, the first, after a run of pivots that did not move, which is what keeps Bland's
    // rule from cycling.
    int price(bool phaseOne, bool bland, int& direction) const;
    // The change of every basic variable per unit of the entering variable moved up.
    void enteringColumn(int q);
    // The leaving variable, the bound it meets and the step to it, by the least ratio (ties to the lowest
    // index), or -1.
    int ratio(int q, int direction, bool phaseOne, At& hit, mpq_class& step) const;
    // Counts the pivot about to be taken and reports it; throws ExactStopped where the report asks to stop.
    void reportPivot(bool phaseOne);
    // Whether the variable that the phases' ray moved, or else q, improves the objective along a ray that
    // no variable stops, from a basic solution inside every bound without shifts; the entering column is
    // then the ray's.
    bool raysOut(int q);

    EngineRun& run_;
    ExactReports& reports_;
    ExactProblem lp_;
    std::vector<At> at_;
    std::vector<mpq_class> z_;
    std::vector<mpq_class> y_;
    // The basic columns, the basic rows' variables (by row), and the rows whose variables are nonbasic
    // with each row's place among them (-1 for the others).
    std::vector<int> basicColumns_;
    std::vector<int> basicRows_;
    std::vector<int> factorRows_;
    std::vector<int> factorPlace_;
    ModularLu lu_;
    // Per variable its rate of change along the entering column.
    std::vector<mpq_class> rate_;
    bool changed_ = false;
    // No bound is shifted any more: a ray was found with shifted bounds.
    bool strict_ = false;
    // The phases called the problem optimal at a point within the tolerance.
    bool pointHolds_ = false;
    // It may pivot.
    bool pivots_ = true;
    // The variable that the phases' ray moved, or -1.
    int rayVariable_ = phasesRay(run_);
    // Where the phases ended infeasible, a basis that its duals do not prove so is tried on a part of the
    // rows first.
    bool onRows_ = run_.result == ResultInfeasible;
};

void ExactSimplex::partition() {
    basicColumns_.clear();
    basicRows_.clear();
    factorRows_.clear();
    factorPlace_.assign(lp_.m, -1);
    for (int j = 0; j < lp_.n; ++j) {
        if (at_[j] == At::Basic) {
            basicColumns_.push_back(j);
        }
    }
    for (int i = 0; i < lp_.m; ++i) {
        if (at_[lp_.n + i] == At::Basic) {
            basicRows_.push_back(i);
        } else {
            factorPlace_[i] = static_cast<int>(factorRows_.size());
            factorRows_.push_back(i);
        }
    }
}

// Factors the basis; where it is singular, the columns without a pivot leave it for bounds and the rows
// that none took bring their own variables in, which keeps the basis square.
bool ExactSimplex::factor() {
    partition();
    const int k = static_cast<int>(basicColumns_.size());
    if (k != static_cast<int>(factorRows_.size())) {
        return false;
    }
    std::vector<std::vector<ModularLu::Entry>> matrix(k);
    for (int c = 0; c < k; ++c) {
        for (const auto& [row, value] : lp_.columns[basicColumns_[c]]) {
            if (factorPlace_[row] >= 0) {
                matrix[c].emplace_back(factorPlace_[row], value);
            }
        }
    }
    if (lu_.factor(k, matrix)) {
        return true;
    }
    for (const int c : lu_.deficientColumns()) {
        const int v = basicColumns_[c];
        at_[v] = nearestBound(lp_, v, lp_.start[v]);
    }
    for (const int r : lu_.uncoveredRows()) {
        at_[lp_.n + factorRows_[r]] = At::Basic;
    }
    changed_ = true;
    return false;
}

void ExactSimplex::values() {
    const int n = lp_.n;
    for (int v = 0; v < lp_.variables(); ++v) {
        if (at_[v] != At::Basic) {
            z_[v] = valueAt(lp_, v, at_[v]);
        }
    }
    const int k = static_cast<int>(basicColumns_.size());
    std::vector<mpq_class> rhs(k);
    for (int r = 0; r < k; ++r) {
        rhs[r] = z_[n + factorRows_[r]];
    }
    mpq_class product;
    for (int j = 0; j < n; ++j) {
        reports_.poll();
        if (at_[j] == At::Basic || sgn(z_[j]) == 0) {
            continue;
        }
        for (const auto& [row, value] : lp_.columns[j]) {
            if (const int place = factorPlace_[row]; place >= 0) {
                product = value * z_[j];
                rhs[place] -= product;
            }
        }
    }
    std::vector<mpq_class> solved;
    lu_.solve(rhs, solved);
    for (int c = 0; c < k; ++c) {
        z_[basicColumns_[c]] = solved[c];
    }
    for (const int i : basicRows_) {
        z_[n + i] = 0;
    }
    for (int j = 0; j < n; ++j) {
        reports_.poll();
        if (sgn(z_[j]) == 0) {
            continue;
        }
        for (const auto& [row, value] : lp_.columns[j]) {
            if (at_[n + row] == At::Basic) {
                product = value * z_[j];
                z_[n + row] += product;
            }
        }
    }
}

int ExactSimplex::outside(int v) const {
    if (finite(lp_.lower[v]) && z_[v] < mpq_class(lp_.lower[v])) {
        return -1;
    }
    if (finite(lp_.upper[v]) && z_[v] > mpq_class(lp_.upper[v])) {
        return 1;
    }
    return 0;
}

bool ExactSimplex::beyondShift(int v) const {
    const int side = outside(v);
    if (side == 0) {
        return false;
    }
    if (strict_) {
        return true;
    }
    const double bound = side < 0 ? lp_.lower[v] : lp_.upper[v];
    const mpq_class shift(0.5 * lp_.tolerance * (std::fabs(bound) + lp_.unit[v]));
    return side < 0 ? z_[v] < mpq_class(bound) - shift : z_[v] > mpq_class(bound) + shift;
}

bool ExactSimplex::feasible() const {
    for (int v = 0; v < lp_.variables(); ++v) {
        if (at_[v] == At::Basic && beyondShift(v)) {
            return false;
        }
    }
    return true;
}

bool ExactSimplex::shifted() const {
    for (int v = 0; v < lp_.variables(); ++v) {
        if (at_[v] == At::Basic && outside(v) != 0) {
            return true;
        }
    }
    return false;
}

// Phase 1 prices the sum of the basic variables' distances outside their bounds; phase 2 the costs.
mpq_class ExactSimplex::basicCost(int v, bool phaseOne) const {
    if (!phaseOne) {
        return v < lp_.n ? lp_.cost[v] : mpq_class();
    }
    return beyondShift(v) ? mpq_class(outside(v) * lp_.weight[v]) : mpq_class();
}

// y with B^T y = c_B: a basic row variable's column is minus its unit column, so its row's dual is minus
// its cost; the basic columns give the other rows' duals.
void ExactSimplex::duals(bool phaseOne) {
    const int n = lp_.n;
    for (int i = 0; i < lp_.m; ++i) {
        y_[i] = at_[n + i] == At::Basic ? mpq_class(-basicCost(n + i, phaseOne)) : mpq_class();
    }
    const int k = static_cast<int>(basicColumns_.size());
    std::vector<mpq_class> c(k);
    mpq_class product;
    for (int place = 0; place < k; ++place) {
        reports_.poll();
        const int j = basicColumns_[place];
        c[place] = basicCost(j, phaseOne);
        for (const auto& [row, value] : lp_.columns[j]) {
            if (at_[n + row] == At::Basic && sgn(y_[row]) != 0) {
                product = value * y_[row];
                c[place] -= product;
            }
        }
    }
    std::vector<mpq_class> solved;
    lu_.solveTransposed(c, solved);
    for (int r = 0; r < k; ++r) {
        y_[factorRows_[r]] = solved[r];
    }
}

void ExactSimplex::reducedCost(int v, bool phaseOne, mpq_class& d) const {
    if (v >= lp_.n) {
        d = y_[v - lp_.n];
        return;
    }
    d = phaseOne ? mpq_class() : lp_.cost[v];
    mpq_class product;
    for (const auto& [row, value] : lp_.columns[v]) {
        if (sgn(y_[row]) != 0) {
            product = value * y_[row];
            d -= product;
        }
    }
}

// c z = d z + y (A x - s) + y s for every z, and A x = s: no point inside the bounds lies below the least of
// d z over the variables' box, the basic ones' reduced costs being exactly 0.
bool ExactSimplex::keepsPoint() {
    duals(false);
    mpq_class bound;
    mpq_class d;
    for (int v = 0; v < lp_.variables(); ++v) {
        reports_.poll();
        if (at_[v] == At::Basic) {
            continue;
        }
        reducedCost(v, false, d);
        if (const int sign = sgn(d); sign != 0) {
            const double side = sign > 0 ? lp_.lower[v] : lp_.upper[v];
            if (!finite(side)) {
                return false;
            }
            bound += d * mpq_class(side);
        }
    }
    mpq_class objective;
    for (int j = 0; j < lp_.n; ++j) {
        objective += lp_.cost[j] * mpq_class(lp_.start[j]);
    }
    const mpq_class allowed = mpq_class(GapTolerance) * std::max(mpq_class(1), mpq_class(abs(objective)));
    if (objective - bound > allowed) {
        return false;
    }
    for (int j = 0; j < lp_.n; ++j) {
        z_[j] = lp_.start[j];
    }
    return true;
}

// Phase 1's costs c lie only on basic variables outside their bounds, toward the side they lie on, so that
// for every point inside all bounds c z is at most the sum of those variables' violated bounds times their
// costs. With phase 1's duals, c z = d z for every z with A x = s, and d z is at least the least of d z over
// the nonbasic variables' box (the basic ones' d being exactly 0): where that least lies above the bound,
// no point meets the rows. It needs no pivot to end phase 1, only duals whose d the box bounds enough.
bool ExactSimplex::provesInfeasible() const {
    mpq_class ceiling;
    mpq_class least;
    mpq_class d;
    for (int v = 0; v < lp_.variables(); ++v) {
        reports_.poll();
        if (at_[v] == At::Basic) {
            const mpq_class cost = basicCost(v, true);
            if (const int sign = sgn(cost); sign != 0) {
                ceiling += cost * mpq_class(sign > 0 ? lp_.upper[v] : lp_.lower[v]);
            }
            continue;
        }
        reducedCost(v, true, d);
        if (const int sign = sgn(d); sign != 0) {
            const double side = sign > 0 ? lp_.lower[v] : lp_.upper[v];
            if (!finite(side)) {
                return false;
            }
            least += d * mpq_class(side);
        }
    }
    return least > ceiling;
}

// The problem on some of its rows, without costs.
ExactProblem rowsOf(const ExactProblem& lp, const std::vector<int>& rows) {
    ExactProblem part;
    part.n = lp.n;
    part.m = static_cast<int>(rows.size());
    std::vector<int> place(lp.m, -1);
    for (int r = 0; r < part.m; ++r) {
        place[rows[r]] = r;
    }
    part.columns.assign(lp.n, {});
    for (int j = 0; j < lp.n; ++j) {
        for (const auto& [row, value] : lp.columns[j]) {
            if (place[row] >= 0) {
                part.columns[j].emplace_back(place[row], value);
            }
        }
    }
    part.cost.assign(lp.n, mpq_class());
    part.tolerance = lp.tolerance;
    const auto take = [&](int v) {
        part.lower.push_back(lp.lower[v]);
        part.upper.push_back(lp.upper[v]);
        part.start.push_back(lp.start[v]);
        part.unit.push_back(lp.unit[v]);
        part.weight.push_back(lp.weight[v]);
    };
    for (int j = 0; j < lp.n; ++j) {
        take(j);
    }
    for (const int i : rows) {
        take(lp.n + i);
    }
    return part;
}

// Rounding spreads the exact duals of a basis over every row, each by a few units of the last place, and
// leaves reduced costs of that size and of either sign on columns without a bound on that side, which no
// proof can take. Pivoting them out one by one chases the rounding through hundreds of exact pivots. The
// rows that carry the duals' weight are mostly few, and the rows that stop the unbounded columns of their
// combination few more: where those rows alone admit no point, neither do all, and a proof on them needs
// pivots on a basis of their size only.
ExactVerdict ExactSimplex::infeasibleOnRows() {
    const int n = lp_.n;
    std::vector<double> rowSize(lp_.m, 0.0);
    for (int j = 0; j < n; ++j) {
        for (const auto& [row, value] : lp_.columns[j]) {
            rowSize[row] = std::max(rowSize[row], std::fabs(value.get_d()));
        }
    }
    std::vector<double> weight(lp_.m, 0.0);
    double heaviest = 0.0;
    for (int i = 0; i < lp_.m; ++i) {
        weight[i] = std::fabs(y_[i].get_d()) * rowSize[i];
        heaviest = std::max(heaviest, weight[i]);
    }
    std::vector<int> rows;
    std::vector<char> taken(lp_.m, 0);
    for (int i = 0; i < lp_.m; ++i) {
        if (heaviest > 0.0 && weight[i] >= HeavyDual * heaviest) {
            rows.push_back(i);
            taken[i] = 1;
        }
    }
    std::vector<double> point(lp_.start.begin(), lp_.start.begin() + n);
    // Where the last part left each variable; the rows added next start basic.
    std::vector<At> columnAt(n);
    for (int j = 0; j < n; ++j) {
        columnAt[j] = nearestBound(lp_, j, point[j]);
    }
    std::vector<At> rowAt(lp_.m, At::Basic);
    for (int round = 0; round < RowRounds && !rows.empty(); ++round) {
        ExactProblem part = rowsOf(lp_, rows);
        // The last part's basis, its rows' variables as they were and the new ones basic.
        std::vector<At> at(columnAt);
        for (const int i : rows) {
            at.push_back(rowAt[i]);
        }
        ExactSimplex simplex = feasibility(run_, reports_, std::move(part), std::move(at));
        ExactOutcome outcome = simplex.solve();
        if (outcome.verdict != ExactVerdict::Optimal) {
            return outcome.verdict;
        }
        std::copy(outcome.x.begin() + 1, outcome.x.end(), point.begin());
        std::copy(simplex.at_.begin(), simplex.at_.begin() + n, columnAt.begin());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            rowAt[rows[r]] = simplex.at_[n + r];
        }
        // The rows the part's point leaves, the farthest first in units of their bounds.
        std::vector<mpq_class> activity(lp_.m);
        for (int j = 0; j < n; ++j) {
            reports_.poll();
            if (point[j] == 0.0) {
                continue;
            }
            const mpq_class value(point[j]);
            for (const auto& [row, coefficient] : lp_.columns[j]) {
                if (!taken[row]) {
                    activity[row] += coefficient * value;
                }
            }
        }
        std::vector<std::pair<double, int>> left;
        for (int i = 0; i < lp_.m; ++i) {
            const int v = n + i;
            if (taken[i]) {
                continue;
            }
            const bool below = finite(lp_.lower[v]) && activity[i] < mpq_class(lp_.lower[v]);
            const bool above = finite(lp_.upper[v]) && activity[i] > mpq_class(lp_.upper[v]);
            if (below || above) {
                const double bound = below ? lp_.lower[v] : lp_.upper[v];
                const double distance = std::fabs(activity[i].get_d() - bound) / (std::fabs(bound) + 1.0);
                left.emplace_back(distance, i);
            }
        }
        if (left.empty()) {
            return ExactVerdict::Open;
        }
        std::sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t k = 0; k < std::min<std::size_t>(left.size(), RowsARound); ++k) {
            rows.push_back(left[k].second);
            taken[left[k].second] = 1;
        }
        std::sort(rows.begin(), rows.end());
    }
    return ExactVerdict::Open;
}

int ExactSimplex::improvement(int v, bool phaseOne, mpq_class& d) const {
    if (at_[v] == At::Basic || lp_.fixed(v)) {
        return 0;
    }
    reducedCost(v, phaseOne, d);
    const int sign = sgn(d);
    return (sign < 0 && at_[v] != At::Upper) || (sign > 0 && at_[v] != At::Lower) ? -sign : 0;
}

int ExactSimplex::price(bool phaseOne, bool bland, int& direction) const {
    mpq_class d;
    mpq_class largest;
    int entering = -1;
    for (int v = 0; v < lp_.variables(); ++v) {
        reports_.poll();
        const int way = improvement(v, phaseOne, d);
        if (way == 0) {
            continue;
        }
        if (bland) {
            direction = way;
            return v;
        }
        if (entering < 0 || abs(d) > largest) {
            entering = v;
            direction = way;
            largest = abs(d);
        }
    }
    return entering;
}

void ExactSimplex::enteringColumn(int q) {
    const int n = lp_.n;
    const int k = static_cast<int>(basicColumns_.size());
    std::vector<mpq_class> b(k);
    if (q < n) {
        for (const auto& [row, value] : lp_.columns[q]) {
            if (const int place = factorPlace_[row]; place >= 0) {
                b[place] = value;
            }
        }
    } else {
        b[factorPlace_[q - n]] = -1;
    }
    std::vector<mpq_class> alpha;
    lu_.solve(b, alpha);
    // Moving q up by one moves the basic columns by -alpha; a basic row variable follows its row's value.
    rate_.assign(lp_.variables(), mpq_class());
    rate_[q] = 1;
    mpq_class product;
    for (int c = 0; c < k; ++c) {
        reports_.poll();
        const int j = basicColumns_[c];
        rate_[j] = -alpha[c];
        if (sgn(alpha[c]) == 0) {
            continue;
        }
        for (const auto& [row, value] : lp_.columns[j]) {
            if (at_[n + row] == At::Basic) {
                product = value * rate_[j];
                rate_[n + row] += product;
            }
        }
    }
    if (q < n) {
        for (const auto& [row, value] : lp_.columns[q]) {
            if (at_[n + row] == At::Basic) {
                rate_[n + row] += value;
            }
        }
    }
}

int ExactSimplex::ratio(int q, int direction, bool phaseOne, At& hit, mpq_class& best) const {
    int leaving = -1;
    const auto offer = [&](int v, const mpq_class& step, At bound) {
        if (leaving < 0 || step < best || (step == best && v < leaving)) {
            leaving = v;
            best = step;
            hit = bound;
        }
    };
    if (finite(lp_.lower[q]) && finite(lp_.upper[q])) {
        offer(q, mpq_class(lp_.upper[q]) - mpq_class(lp_.lower[q]), direction > 0 ? At::Upper : At::Lower);
    }
    mpq_class rate;
    for (int v = 0; v < lp_.variables(); ++v) {
        reports_.poll();
        if (at_[v] != At::Basic || sgn(rate_[v]) == 0) {
            continue;
        }
        rate = rate_[v] * direction;
        const bool up = sgn(rate) > 0;
        const int side = outside(v);
        const int beyond = phaseOne && beyondShift(v) ? side : 0;
        if (beyond < 0) {
            // Outside its bounds in phase 1, a variable stops where it comes back onto the bound it
            // violates, and is not stopped moving further out: phase 1's sum still falls, by the entering
            // price.
            if (up) {
                offer(v, (mpq_class(lp_.lower[v]) - z_[v]) / rate, At::Lower);
            }
        } else if (beyond > 0) {
            if (!up) {
                offer(v, (mpq_class(lp_.upper[v]) - z_[v]) / rate, At::Upper);
            }
        } else if (up && finite(lp_.upper[v])) {
            // A shifted bound is where the variable lies: it may not go further out.
            offer(v, side > 0 ? mpq_class() : (mpq_class(lp_.upper[v]) - z_[v]) / rate, At::Upper);
        } else if (!up && finite(lp_.lower[v])) {
            offer(v, side < 0 ? mpq_class() : (mpq_class(lp_.lower[v]) - z_[v]) / rate, At::Lower);
        }
    }
    return leaving;
}

void ExactSimplex::reportPivot(bool phaseOne) {
    const LinearWorkspace& w = workspaceOf(run_);
    double objective = 0.0;
    for (int j = 0; j < lp_.n && !phaseOne; ++j) {
        objective += lp_.cost[j].get_d() * z_[j].get_d();
    }
    reports_.pivot(phaseOne, w.maximise ? -objective : objective);
}

bool ExactSimplex::raysOut(int q) {
    if (shifted()) {
        return false;
    }
    mpq_class d;
    for (const int v : {rayVariable_, q == rayVariable_ ? -1 : q}) {
        const int way = v < 0 ? 0 : improvement(v, false, d);
        if (way == 0) {
            continue;
        }
        enteringColumn(v);
        At hit = At::Lower;
        mpq_class step;
        if (ratio(v, way, false, hit, step) < 0) {
            return true;
        }
    }
    return false;
}

// Pivots in a row that do not move the point after which Bland's rule picks the entering variable.
constexpr int StallBeforeBland = 50;

ExactOutcome ExactSimplex::solve() {
    ExactOutcome outcome;
    int stalled = 0;
    for (;;) {
        reports_.poll();
        if (!factor()) {
            continue;
        }
        if (std::exchange(pointHolds_, false) && keepsPoint()) {
            outcome.verdict = ExactVerdict::Optimal;
            break;
        }
        values();
        const bool phaseOne = !feasible();

        duals(phaseOne);
        if (phaseOne && provesInfeasible()) {
            outcome.verdict = ExactVerdict::Infeasible;
            break;
        }
        if (phaseOne && !pivots_ && onRows_) {
            if (const ExactVerdict verdict = infeasibleOnRows(); verdict != ExactVerdict::Open) {
                outcome.verdict = verdict;
                break;
            }
        }
        int direction = 0;
        const int q = price(phaseOne, stalled >= StallBeforeBland, direction);
        if (q < 0) {
            outcome.verdict = phaseOne ? ExactVerdict::Infeasible : ExactVerdict::Optimal;
            break;
        }
        if (!pivots_) {
            outcome.verdict = !phaseOne && raysOut(q) ? ExactVerdict::Unbounded : ExactVerdict::Open;
            break;
        }
        reportPivot(phaseOne);
        enteringColumn(q);
        At hit = At::Lower;
        mpq_class step;
        const int leaving = ratio(q, direction, phaseOne, hit, step);
        if (leaving < 0) {
            // Phase 1's sum is bounded below: an entering price there always meets a variable it brings
            // back onto a bound.
            assert(!phaseOne);
            if (!strict_ && shifted() && pivots_) {
                strict_ = true;
                continue;
            }
            outcome.verdict = ExactVerdict::Unbounded;
            break;
        }
        ++outcome.pivots;
        stalled = sgn(step) == 0 ? stalled + 1 : 0;
        if (leaving == q) {
            at_[q] = hit;
            continue;
        }
        at_[leaving] = lp_.fixed(leaving) ? At::Lower : hit;
        at_[q] = At::Basic;
        changed_ = true;
    }
    outcome.basisChanged = changed_;
    outcome.basic.assign(lp_.variables() + 1, 0);
    for (int v = 0; v < lp_.variables(); ++v) {
        outcome.basic[v + 1] = at_[v] == At::Basic ? 1 : 0;
    }
    if (outcome.verdict == ExactVerdict::Optimal || outcome.verdict == ExactVerdict::Unbounded) {
        outcome.x.assign(lp_.n + 1, 0.0);
        for (int j = 0; j < lp_.n; ++j) {
            outcome.x[j + 1] = nearest(z_[j]);
        }
    }
    if (outcome.verdict == ExactVerdict::Optimal) {
        mpq_class product;
        mpq_class objective;
        for (int j = 0; j < lp_.n; ++j) {
            product = lp_.cost[j] * z_[j];
            objective += product;
        }
        outcome.objective = nearest(objective);
        outcome.duals.assign(lp_.m + 1, 0.0);
        for (int i = 0; i < lp_.m; ++i) {
            outcome.duals[i + 1] = nearest(y_[i]);
        }
        outcome.reducedCosts.assign(lp_.n + 1, 0.0);
        mpq_class d;
        for (int j = 0; j < lp_.n; ++j) {
            reports_.poll();
            d = lp_.cost[j];
            for (const auto& [row, value] : lp_.columns[j]) {
                product = value * y_[row];
                d -= product;
            }
            outcome.reducedCosts[j + 1] = nearest(d);
        }
    }
    return outcome;
}

} // namespace

ExactOutcome exactStage(EngineRun& run, bool pointHolds, bool pivots) {
    LinearWorkspace& w = workspaceOf(run);
    callerColumns(w);
    ExactProblem lp = exactProblem(run);
    std::vector<At> at = startingBasis(w, lp);
    ExactReports reports(run);
    try {
        return ExactSimplex(run, reports, std::move(lp), std::move(at), pointHolds, pivots).solve();
    } catch (const ExactStopped& stopped) {
        ExactOutcome outcome;
        outcome.verdict = stopped.verdict;
        return outcome;
    }
}

} // namespace lindral
