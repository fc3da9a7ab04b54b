#include "solver/linear/exactSimplex.h"

#include "solver/linear/exactReports.h"
#include "solver/linear/exactRowParts.h"
#include "solver/linear/linearWorkspace.h"

#include <cassert>
#include <cmath>
#include <utility>

namespace lindral {

ExactSimplex::ExactSimplex(EngineRun& run, ExactReports& reports, ExactProblem lp, std::vector<At> at,
                           bool pointHolds, bool pivots)
    : run_(run), reports_(reports), basis_(std::move(lp), std::move(at), reports), pointHolds_(pointHolds),
      pivots_(pivots), rayVariable_(phasesRay(run)), onRows_(run.result == ResultInfeasible) {}

ExactSimplex ExactSimplex::feasibility(EngineRun& run, ExactReports& reports, ExactProblem lp,
                                       std::vector<At> at) {
    ExactSimplex simplex(run, reports, std::move(lp), std::move(at), false, true);
    simplex.strict_ = true;
    simplex.onRows_ = false;
    return simplex;
}

bool ExactSimplex::beyondShift(int v) const {
    const int side = basis_.outside(v);
    if (side == 0) {
        return false;
    }
    if (strict_) {
        return true;
    }
    const double bound = side < 0 ? lp().lower[v] : lp().upper[v];
    const mpq_class shift(0.5 * lp().tolerance * (std::fabs(bound) + lp().unit[v]));
    return side < 0 ? basis_.value(v) < mpq_class(bound) - shift : basis_.value(v) > mpq_class(bound) + shift;
}

bool ExactSimplex::feasible() const {
    for (int v = 0; v < lp().variables(); ++v) {
        if (basis_.at(v) == At::Basic && beyondShift(v)) {
            return false;
        }
    }
    return true;
}

bool ExactSimplex::shifted() const {
    for (int v = 0; v < lp().variables(); ++v) {
        if (basis_.at(v) == At::Basic && basis_.outside(v) != 0) {
            return true;
        }
    }
    return false;
}

// Phase 1 prices the sum of the basic variables' distances outside their bounds; phase 2 the costs.
mpq_class ExactSimplex::basicCost(int v, bool phaseOne) const {
    if (!phaseOne) {
        return v < lp().n ? lp().cost[v] : mpq_class();
    }
    return beyondShift(v) ? mpq_class(basis_.outside(v) * lp().weight[v]) : mpq_class();
}

void ExactSimplex::duals(bool phaseOne) {
    basis_.duals([&](int v) { return basicCost(v, phaseOne); });
}

// Adds to `least` the least of d z over the nonbasic variables' box, d the reduced costs with the costs
// (withCost) or phase 1's; false where a reduced cost calls for a bound that is infinite.
bool ExactSimplex::leastOverNonbasicBox(bool withCost, mpq_class& least) const {
    mpq_class d;
    for (int v = 0; v < lp().variables(); ++v) {
        reports_.poll();
        if (basis_.at(v) == At::Basic) {
            continue;
        }
        basis_.reducedCost(v, withCost, d);
        if (const int sign = sgn(d); sign != 0) {
            const double side = sign > 0 ? lp().lower[v] : lp().upper[v];
            if (!finiteBound(side)) {
                return false;
            }
            least += d * mpq_class(side);
        }
    }
    return true;
}

// c z = d z + y (A x - s) + y s for every z, and A x = s: no point inside the bounds lies below the least of
// d z over the variables' box, the basic ones' reduced costs being exactly 0.
bool ExactSimplex::keepsPoint() {
    duals(false);
    mpq_class bound;
    if (!leastOverNonbasicBox(true, bound)) {
        return false;
    }
    mpq_class objective;
    for (int j = 0; j < lp().n; ++j) {
        objective += lp().cost[j] * mpq_class(lp().start[j]);
    }
    const mpq_class allowed = mpq_class(GapTolerance) * std::max(mpq_class(1), mpq_class(abs(objective)));
    if (objective - bound > allowed) {
        return false;
    }
    for (int j = 0; j < lp().n; ++j) {
        basis_.setValue(j, lp().start[j]);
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
    for (int v = 0; v < lp().variables(); ++v) {
        reports_.poll();
        if (basis_.at(v) != At::Basic) {
            continue;
        }
        const mpq_class cost = basicCost(v, true);
        if (const int sign = sgn(cost); sign != 0) {
            ceiling += cost * mpq_class(sign > 0 ? lp().upper[v] : lp().lower[v]);
        }
    }
    mpq_class least;
    return leastOverNonbasicBox(false, least) && least > ceiling;
}

int ExactSimplex::improvement(int v, bool phaseOne, double& log2Size) const {
    if (basis_.at(v) == At::Basic || lp().fixed(v)) {
        return 0;
    }
    const int sign = basis_.reducedCostSign(v, !phaseOne, log2Size);
    return (sign < 0 && basis_.at(v) != At::Upper) || (sign > 0 && basis_.at(v) != At::Lower) ? -sign : 0;
}

int ExactSimplex::price(bool phaseOne, bool bland, int& direction) const {
    double size = 0.0;
    double largest = 0.0;
    int entering = -1;
    for (int v = 0; v < lp().variables(); ++v) {
        reports_.poll();
        const int way = improvement(v, phaseOne, size);
        if (way == 0) {
            continue;
        }
        if (bland) {
            direction = way;
            return v;
        }
        if (entering < 0 || size > largest) {
            entering = v;
            direction = way;
            largest = size;
        }
    }
    return entering;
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
    if (finiteBound(lp().lower[q]) && finiteBound(lp().upper[q])) {
        offer(q, mpq_class(lp().upper[q]) - mpq_class(lp().lower[q]), direction > 0 ? At::Upper : At::Lower);
    }
    mpq_class rate;
    for (int v = 0; v < lp().variables(); ++v) {
        reports_.poll();
        if (basis_.at(v) != At::Basic || sgn(basis_.rate(v)) == 0) {
            continue;
        }
        rate = basis_.rate(v) * direction;
        const bool up = sgn(rate) > 0;
        const int side = basis_.outside(v);
        const int beyond = phaseOne && beyondShift(v) ? side : 0;
        if (beyond < 0) {
            // Outside its bounds in phase 1, a variable stops where it comes back onto the bound it
            // violates, and is not stopped moving further out: phase 1's sum still falls, by the entering
            // price.
            if (up) {
                offer(v, (mpq_class(lp().lower[v]) - basis_.value(v)) / rate, At::Lower);
            }
        } else if (beyond > 0) {
            if (!up) {
                offer(v, (mpq_class(lp().upper[v]) - basis_.value(v)) / rate, At::Upper);
            }
        } else if (up && finiteBound(lp().upper[v])) {
            // A shifted bound is where the variable lies: it may not go further out.
            offer(v, side > 0 ? mpq_class() : (mpq_class(lp().upper[v]) - basis_.value(v)) / rate, At::Upper);
        } else if (!up && finiteBound(lp().lower[v])) {
            offer(v, side < 0 ? mpq_class() : (mpq_class(lp().lower[v]) - basis_.value(v)) / rate, At::Lower);
        }
    }
    return leaving;
}

void ExactSimplex::reportPivot(bool phaseOne) {
    const LinearWorkspace& w = workspaceOf(run_);
    double objective = 0.0;
    for (int j = 0; j < lp().n && !phaseOne; ++j) {
        objective += lp().cost[j].get_d() * basis_.value(j).get_d();
    }
    reports_.pivot(phaseOne, w.maximise ? -objective : objective);
}

bool ExactSimplex::raysOut(int q) {
    if (shifted()) {
        return false;
    }
    double size = 0.0;
    for (const int v : {rayVariable_, q == rayVariable_ ? -1 : q}) {
        const int way = v < 0 ? 0 : improvement(v, false, size);
        if (way == 0) {
            continue;
        }
        basis_.enteringColumn(v);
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
        if (!basis_.factor()) {
            continue;
        }
        if (std::exchange(pointHolds_, false) && keepsPoint()) {
            outcome.verdict = ExactVerdict::Optimal;
            break;
        }
        basis_.values();
        const bool phaseOne = !feasible();
        outcome.withinBounds = !phaseOne;

        duals(phaseOne);
        if (phaseOne && provesInfeasible()) {
            outcome.verdict = ExactVerdict::Infeasible;
            break;
        }
        if (phaseOne && !pivots_ && onRows_) {
            if (const ExactVerdict verdict = infeasibleOnRows(run_, reports_, lp(), basis_.dualValues());
                verdict != ExactVerdict::Open) {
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
        basis_.enteringColumn(q);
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
        basis_.move(direction, step);
        if (leaving == q) {
            basis_.place(q, hit);
            continue;
        }
        basis_.place(leaving, lp().fixed(leaving) ? At::Lower : hit);
        basis_.place(q, At::Basic);
        basis_.markChanged();
    }
    const bool optimal = outcome.verdict == ExactVerdict::Optimal;
    basis_.readBack(outcome, optimal || outcome.verdict == ExactVerdict::Unbounded, optimal);
    return outcome;
}

} // namespace lindral
