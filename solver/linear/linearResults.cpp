#include "solver/linear/linearWorkspace.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <new>

namespace lindral {
namespace {

// The point of 1-based column values in the caller's units, in the workspace's point.
const std::vector<double>& unscaledPoint(LinearWorkspace& w, const std::vector<double>& values) {
    w.point.assign(values.begin(), values.begin() + w.n + 1);
    for (const int j : w.scaledColumns) {
        multiplyFinite(w.point[j], w.columnGrow[j]);
    }
    return w.point;
}

// The evaluated value of a row agrees with the tableau's to the tolerance relative to the row's own scale:
// the value, and the magnitude of the terms it sums, whose rounding it carries.
bool matches(double evaluated, double expected, double tolerance, double magnitude) {
    return std::fabs(evaluated - expected) <= tolerance * (std::fabs(evaluated) + magnitude + 1.0);
}

void swapIfNegated(bool negated, double& increase, double& decrease) {
    if (negated) {
        std::swap(increase, decrease);
    }
}

// Reduced costs, duals and the ranges of costs and right-hand sides from the final tableau, in the
// tableau's units. The tableau is read row by row.
void lpsensitivity(const LinearWorkspace& w, Readback& out) {
    const int n = w.n;
    const int m = w.m;
    out.basicRow.assign(n + m + 1, 0);
    out.nonbasicColumn.assign(n + m + 1, 0);
    for (int r = 1; r <= m; ++r) {
        out.basicRow[w.rowVar[r]] = r;
    }
    for (int j = 1; j <= n; ++j) {
        out.nonbasicColumn[w.colVar[j]] = j;
    }
    // The row variable of an equality limits no cost; a column away from its lower bound counts its
    // entries the other way round.
    out.costSide.assign(n + 1, 0);
    out.tightColumns.clear();
    for (int j = 1; j <= n; ++j) {
        const int variable = w.colVar[j];
        if (w.isRowVariable(variable)) {
            out.costSide[j] = w.senses[variable - n].sense != '=' ? 1 : 0;
            out.tightColumns.push_back(j);
        } else {
            out.costSide[j] = w.x[variable] != w.lower[variable] ? -1 : 1;
        }
    }
    const double* objective = w.row(0);
    const signed char* costSide = out.costSide.data();

    for (int k = 1; k <= n; ++k) {
        double increase = Infinity;
        double decrease = Infinity;
        if (const int r = out.basicRow[k]; r != 0) {
            out.reducedCosts[k] = 0.0;
            const double* row = w.row(r);
            for (int j = 1; j <= n; ++j) {
                const double a = row[j];
                if (std::fabs(a) <= NegligibleEntry || costSide[j] == 0) {
                    continue;
                }
                const double ratio = std::fabs(objective[j] / a);
                const bool positive = (a > 0.0) == (costSide[j] > 0);
                double& limit = positive ? increase : decrease;
                limit = std::min(limit, ratio);
            }
        } else {
            const int j = out.nonbasicColumn[k];
            const double d = objective[j];
            out.reducedCosts[k] = -d;
            if (w.x[k] == w.lower[k]) {
                decrease = std::fabs(d);
            } else {
                increase = std::fabs(d);
            }
        }
        if (w.maximise) {
            std::swap(increase, decrease);
            out.reducedCosts[k] = -out.reducedCosts[k];
        }
        out.costIncrease[k] = increase;
        out.costDecrease[k] = decrease;
    }

    // The limits A and B of every tight row, from each basic variable's distance to its bounds.
    out.rhsLimitA.assign(m + 1, Infinity);
    out.rhsLimitB.assign(m + 1, Infinity);
    for (int k = 1; k <= m; ++k) {
        const double* row = w.row(k);
        const int basic = w.rowVar[k];
        const double value = row[0];
        const double lo = w.variableLower(basic);
        const double up = w.variableUpper(basic);
        if (!(lo > -Infinity) && !(up < Infinity)) {
            continue;
        }
        for (const int j : out.tightColumns) {
            const double e = row[j];
            if (!(std::fabs(e) >= NegligibleEntry)) {
                continue;
            }
            const int i = w.colVar[j] - n;
            if (lo > -Infinity) {
                double& limit = e > 0.0 ? out.rhsLimitA[i] : out.rhsLimitB[i];
                limit = std::min(limit, std::max(value - lo, 0.0) / std::fabs(e));
            }
            if (up < Infinity) {
                double& limit = e > 0.0 ? out.rhsLimitB[i] : out.rhsLimitA[i];
                limit = std::min(limit, std::max(up - value, 0.0) / std::fabs(e));
            }
        }
    }

    for (int i = 1; i <= m; ++i) {
        const int variable = n + i;
        const char sense = w.senses[i].sense;
        const bool negated = (w.senses[i].negations & 1) != 0;
        double increase = Infinity;
        double decrease = Infinity;
        double dual = 0.0;
        if (const int r = out.basicRow[variable]; r != 0) {
            const double value = w.t(r, 0);
            (sense == '<' ? decrease : increase) = value;
            swapIfNegated(negated, increase, decrease);
        } else {
            dual = -objective[out.nonbasicColumn[variable]];
            if (sense == '<') {
                dual = -dual;
            }
            const double a = out.rhsLimitA[i];
            const double b = out.rhsLimitB[i];
            decrease = sense == '<' ? a : b;
            increase = sense == '<' ? b : a;
            swapIfNegated(negated, increase, decrease);
            if (negated) {
                dual = -dual;
            }
        }
        out.duals[i] = w.maximise ? -dual : dual;
        out.rhsIncrease[i] = increase;
        out.rhsDecrease[i] = decrease;
    }
}

// The linearity diagnosis after a failed linearity test: reduced cost 1 for a column that enters some
// row nonlinearly, 2 for one that enters the objective nonlinearly; dual 1 for a nonlinear row.
void lpdiagnose(EngineRun& run, Readback& out) {
    LinearWorkspace& w = workspaceOf(run);
    const int n = w.n;
    const int m = w.m;
    const double f0 = w.maximise ? -w.t(0, 0) : w.t(0, 0);
    std::vector<double>& point = w.point;
    point.assign(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        point[i] = 8.0;
        const bool evaluated = evaluateAt(run, point);
        point[i] = 0.0;
        if (!evaluated) {
            break;
        }
        const double step = scaled(8.0, -w.columnExponent(i));
        for (int j = 1; j <= m; ++j) {
            const double f = scaled(w.values[j - 1], -w.rowExponent(j));
            const double predicted = w.b[j] - w.t(j, 0) + step * w.t(j, i);
            if (std::fabs(f - predicted) / (std::fabs(f) + 1.0) > w.feasibilityTolerance) {
                out.duals[j] = 1.0;
                out.reducedCosts[i] = 1.0;
            }
        }
        const double g = scaled(w.values[m], -w.objectiveExponent());
        const double slope = w.maximise ? w.t(0, i) : -w.t(0, i);
        if (std::fabs(g - (f0 + step * slope)) / (std::fabs(g) + 1.0) > w.feasibilityTolerance) {
            out.reducedCosts[i] = 2.0;
        }
    }
    evaluateAt(run, unscaledPoint(w, w.start));
}

// Brings the tableau-unit vectors of a read-back into the caller's units.
void unscale(const LinearWorkspace& w, Readback& out, bool ranges) {
    const int os = w.objectiveExponent();
    for (int j = 1; j <= w.n; ++j) {
        const int e = os - w.columnExponent(j);
        out.reducedCosts[j] = scaled(out.reducedCosts[j], e);
        if (ranges) {
            out.costIncrease[j] = scaled(out.costIncrease[j], e);
            out.costDecrease[j] = scaled(out.costDecrease[j], e);
        }
    }
    for (int i = 1; i <= w.m; ++i) {
        out.duals[i] = scaled(out.duals[i], os - w.rowExponent(i));
        if (ranges) {
            out.rhsIncrease[i] = scaled(out.rhsIncrease[i], w.rowExponent(i));
            out.rhsDecrease[i] = scaled(out.rhsDecrease[i], w.rowExponent(i));
        }
    }
}

// Brings 1-based row values into the caller's units, in place.
void unscaleRows(const LinearWorkspace& w, std::vector<double>& values) {
    for (int i = 1; i <= w.m; ++i) {
        values[i] = scaled(values[i], w.rowExponent(i));
    }
}

// A zero's sign comes from the order of the tableau's operations and is no result: every zero is +0.
void withPositiveZeros(std::vector<double>& values) {
    for (double& value : values) {
        value += 0.0;
    }
}

// The results as storeresults takes them; the row bounds are in the caller's units by now.
ResultSet resultsOf(LinearWorkspace& w) {
    Readback& out = w.readback;
    withPositiveZeros(w.x);
    withPositiveZeros(out.reducedCosts);
    withPositiveZeros(out.duals);
    ResultSet results;
    results.numcols = w.n;
    results.columnLower = w.lower.data() + 1;
    results.x = w.x.data() + 1;
    results.columnUpper = w.upper.data() + 1;
    results.reducedCosts = out.reducedCosts.data() + 1;
    results.numrows = w.m;
    results.rowLower = w.rowLower.data() + 1;
    results.activities = out.activities.data();
    results.rowUpper = w.rowUpper.data() + 1;
    results.duals = out.duals.data() + 1;
    return results;
}

// Reduced costs, duals and ranges of a single solve that ended optimal, stored over the plain results.
// Runs once: the workspace's costs and row values are brought into the caller's units for it.
void storeSensitivity(SolverControl& control, LinearWorkspace& w) {
    Readback& out = w.readback;
    out.costIncrease.assign(w.n + 1, 0.0);
    out.costDecrease.assign(w.n + 1, 0.0);
    out.rhsIncrease.assign(w.m + 1, 0.0);
    out.rhsDecrease.assign(w.m + 1, 0.0);
    scaleColumns(w, -1);
    lpsensitivity(w, out);
    scaleColumns(w, +1);
    unscale(w, out, true);
    // The exact stage's duals and reduced costs are those of the point it decided, where the tableau's are
    // only near them.
    if (!w.exactDuals.empty()) {
        out.duals = w.exactDuals;
        out.reducedCosts = w.exactReducedCosts;
    }
    const int os = w.objectiveExponent();
    for (int j = 1; j <= w.n; ++j) {
        w.cost[j] = scaled(w.cost[j], os - w.columnExponent(j));
    }
    unscaleRows(w, w.b);
    RangeSet set;
    set.numcols = w.n;
    set.columnValues = w.cost.data() + 1;
    set.columnIncrease = out.costIncrease.data() + 1;
    set.columnDecrease = out.costDecrease.data() + 1;
    set.numrows = w.m;
    set.rowValues = w.b.data() + 1;
    set.rowIncrease = out.rhsIncrease.data() + 1;
    set.rowDecrease = out.rhsDecrease.data() + 1;
    storeresults(control, resultsOf(w), &set);
}

// The sensitivity read-back of a run, kept with its final workspace until the caller first reads
// duals, reduced costs or ranges; a caller that reads only the point never pays for it.
class DeferredSensitivity : public DeferredResults {
public:
    explicit DeferredSensitivity(std::unique_ptr<LinearWorkspace> workspace)
        : workspace_(std::move(workspace)) {}
    void complete(SolverControl& control) override { storeSensitivity(control, *workspace_); }
    void recycle() override { recycleWorkspace(std::move(workspace_)); }

private:
    std::unique_ptr<LinearWorkspace> workspace_;
};

// Tableaux up to this many entries are kept for a deferred read-back; a larger one is read back at once,
// so that a caller holding many solved problems does not hold their tableaux as well.
constexpr std::size_t DeferredTableauLimit = std::size_t{1} << 20;

} // namespace

void Readback::clear() {
    for (auto* v : {&reducedCosts, &duals, &costIncrease, &costDecrease, &rhsIncrease, &rhsDecrease,
                    &activities, &rhsLimitA, &rhsLimitB}) {
        v->clear();
    }
    basicRow.clear();
    nonbasicColumn.clear();
    costSide.clear();
    tightColumns.clear();
}

bool termMagnitudes(EngineRun& run, const std::vector<double>& point) {
    LinearWorkspace& w = workspaceOf(run);
    std::vector<double>& magnitudes = w.termMagnitudes;
    magnitudes.assign(w.m + 1, 0.0);
    const auto add = [&](int row, int column, double value) {
        magnitudes[row] += std::fabs(value * point[column + 1]);
        return 1;
    };
    if (enumnonzeros(*run.control, add) == 0) {
        return false;
    }
    for (int i = 1; i <= w.m; ++i) {
        magnitudes[i - 1] = timesPowerOfTwo(magnitudes[i - 1], -w.rowExponent(i));
    }
    magnitudes[w.m] = timesPowerOfTwo(magnitudes[w.m], -w.objectiveExponent());
    return true;
}

CheckOutcome lpcheck(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    const std::vector<double>& point = unscaledPoint(w, w.x);
    if (!evaluateAt(run, point)) {
        return CheckOutcome::EvaluationFailed;
    }
    w.verified = true;
    w.valuesAtSolution = true;
    // A problem of a linear type is linear by its declaration: where its values differ from the tableau's,
    // that is rounding, and the evidence judges the point on the problem's own nonzeros.
    if (getprobkind(*run.control) == 1) {
        return CheckOutcome::Passed;
    }
    const double tolerance = w.feasibilityTolerance;
    // A value that does not match plainly is judged again against the magnitude of its terms, read from
    // the problem only then: a well-scaled problem never needs them.
    bool magnitudesRead = false;
    bool readable = true;
    const auto valueMatches = [&](int index, double evaluated, double expected, double extra) {
        if (matches(evaluated, expected, tolerance, extra)) {
            return true;
        }
        if (!magnitudesRead) {
            magnitudesRead = true;
            readable = termMagnitudes(run, point);
        }
        return readable && matches(evaluated, expected, tolerance, extra + w.termMagnitudes[index]);
    };
    // Values, unlike bounds, are never infinite: one of 1e30 or more is scaled as well.
    const auto rowValue = [&](int i) { return timesPowerOfTwo(w.values[i - 1], -w.rowExponent(i)); };
    const auto rowMatches = [&](int i, double evaluated, double expected) {
        return valueMatches(i - 1, evaluated, expected, std::fabs(w.b[i]));
    };
    for (int j = 1; j <= w.n; ++j) {
        const int variable = w.colVar[j];
        if (w.isRowVariable(variable) &&
            !rowMatches(variable - w.n, rowValue(variable - w.n), w.b[variable - w.n])) {
            return CheckOutcome::Mismatch;
        }
    }
    for (int r = 1; r <= w.m; ++r) {
        const int variable = w.rowVar[r];
        if (!w.isRowVariable(variable)) {
            continue;
        }
        const int i = variable - w.n;
        if (!rowMatches(i, std::fabs(rowValue(i) - w.b[i]), w.t(r, 0))) {
            return CheckOutcome::Mismatch;
        }
    }
    const double objective = timesPowerOfTwo(w.values[w.m], -w.objectiveExponent());
    if (!valueMatches(w.m, objective, w.maximise ? -w.t(0, 0) : w.t(0, 0), 0.0)) {
        return CheckOutcome::Mismatch;
    }
    return CheckOutcome::Passed;
}

bool evaluatesLinearly(EngineRun& run) {
    SolverControl& control = *run.control;
    if (getprobkind(control) == 1) {
        // Linear by its declaration.
        return true;
    }
    LinearWorkspace& w = workspaceOf(run);
    const std::vector<double> point = unscaledPoint(w, w.x);
    const std::vector<double> atPoint = w.values;
    if (!evaluateAt(run, std::vector<double>(w.n + 1, 0.0))) {
        return false;
    }
    // The values at 0 plus the products of the nonzeros with the point, and the magnitudes of those.
    std::vector<double> predicted = w.values;
    std::vector<double> magnitudes(w.m + 1, 0.0);
    const auto add = [&](int row, int column, double value) {
        predicted[row] += value * point[column + 1];
        magnitudes[row] += std::fabs(value * point[column + 1]);
        return 1;
    };
    const bool read = enumnonzeros(control, add) != 0;
    // Evaluated once more at the point, which leaves the problem's values there and must give them again.
    if (!read || !evaluateAt(run, point)) {
        return false;
    }
    // The objective of IIS mode is evaluated as the elastic sum alone: only the rows are compared there.
    const int last = elasticCount(control) != 0 ? w.m - 1 : w.m;
    for (int i = 0; i <= last; ++i) {
        if (w.values[i] != atPoint[i] ||
            !matches(atPoint[i], predicted[i], w.feasibilityTolerance, magnitudes[i])) {
            return false;
        }
    }
    return true;
}

namespace {

// The plain read-back: the point and row values with zero reduced costs and duals, or the linearity
// diagnosis when the solve found the problem not linear.
void lpreadback(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    Readback& out = w.readback;
    out.reducedCosts.assign(w.n + 1, 0.0);
    out.duals.assign(w.m + 1, 0.0);
    if (run.result == ResultNotLinear) {
        lpdiagnose(run, out);
    }
    unscaleRows(w, w.rowLower);
    unscaleRows(w, w.rowUpper);
    storeresults(*run.control, resultsOf(w), nullptr);
}

} // namespace

int linearend(EngineRun& run) {
    if (!run.engine) {
        return 1;
    }
    LinearWorkspace& w = workspaceOf(run);
    if (!w.values.empty() && !w.x.empty()) {
        // A single solve leaves the point where its check evaluated the problem (the check's unscaled
        // point is what the solve hands back); any other strategy may move it after the last solve.
        if (!((run.flags & RunSingleSolve) && w.valuesAtSolution)) {
            evaluateAt(run, w.x);
        }
        w.readback.activities.assign(w.values.begin(), w.values.begin() + w.m);
        // The exact objective belongs to the last solve's point; under the other strategies the point
        // handed back is another solve's (branch and bound's incumbent), whose own value is c x above.
        if (run.result == ResultSolved && !w.exactDuals.empty() && (run.flags & RunSingleSolve)) {
            run.control->problem->objval = w.exactObjective;
        }
        reportprogress(*run.control, 0, 0, 0.0);
        try {
            lpreadback(run);
            if (run.result == ResultSolved && (run.flags & RunSingleSolve)) {
                if (w.tableau.size() > DeferredTableauLimit) {
                    storeSensitivity(*run.control, w);
                } else {
                    deferresults(*run.control, std::make_unique<DeferredSensitivity>(takeWorkspace(run)));
                    return 1;
                }
            }
        } catch (const std::bad_alloc&) {
            // Without room for the read-back nothing more is stored; the workspace still goes.
        }
    }
    recycleWorkspace(takeWorkspace(run));
    return 1;
}

} // namespace lindral
