#include "solver/linearWorkspace.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <new>

namespace lindral {
namespace {

std::vector<double> unscaledColumns(const LinearWorkspace& w, const std::vector<double>& values) {
    std::vector<double> out(w.n + 1);
    for (int j = 1; j <= w.n; ++j) {
        out[j] = scaled(values[j], w.columnExponent(j));
    }
    return out;
}

bool matches(double evaluated, double expected, double tolerance) {
    return std::fabs(evaluated - expected) <= tolerance * (std::fabs(evaluated) + 1.0);
}

// What goes to storeresults, in the caller's units, 0-based views through data() + 1.
struct Readback {
    std::vector<double> reducedCosts;
    std::vector<double> duals;
    std::vector<double> costIncrease;
    std::vector<double> costDecrease;
    std::vector<double> rhsIncrease;
    std::vector<double> rhsDecrease;
};

void swapIfNegated(bool negated, double& increase, double& decrease) {
    if (negated) {
        std::swap(increase, decrease);
    }
}

// Reduced costs, duals and the ranges of costs and right-hand sides from the final tableau, in the
// tableau's units.
void lpsensitivity(const LinearWorkspace& w, Readback& out) {
    const int n = w.n;
    const int m = w.m;
    std::vector<int> basicRow(n + m + 1, 0);
    std::vector<int> nonbasicColumn(n + m + 1, 0);
    for (int r = 1; r <= m; ++r) {
        basicRow[w.rowVar[r]] = r;
    }
    for (int j = 1; j <= n; ++j) {
        nonbasicColumn[w.colVar[j]] = j;
    }
    const auto limitsCosts = [&](int variable) {
        return !w.isRowVariable(variable) || w.senses[variable - n].sense != '=';
    };

    for (int k = 1; k <= n; ++k) {
        double increase = Infinity;
        double decrease = Infinity;
        if (const int r = basicRow[k]; r != 0) {
            out.reducedCosts[k] = 0.0;
            for (int j = 1; j <= n; ++j) {
                const int variable = w.colVar[j];
                const double a = w.t(r, j);
                if (!limitsCosts(variable) || std::fabs(a) <= NegligibleEntry) {
                    continue;
                }
                const double ratio = std::fabs(w.t(0, j) / a);
                bool positive = a > 0.0;
                if (!w.isRowVariable(variable) && w.x[variable] != w.lower[variable]) {
                    positive = !positive;
                }
                double& limit = positive ? increase : decrease;
                limit = std::min(limit, ratio);
            }
        } else {
            const int j = nonbasicColumn[k];
            const double d = w.t(0, j);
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

    for (int i = 1; i <= m; ++i) {
        const int variable = n + i;
        const char sense = w.senses[i].sense;
        const bool negated = (w.senses[i].negations & 1) != 0;
        double increase = Infinity;
        double decrease = Infinity;
        double dual = 0.0;
        if (const int r = basicRow[variable]; r != 0) {
            const double value = w.t(r, 0);
            (sense == '<' ? decrease : increase) = value;
            swapIfNegated(negated, increase, decrease);
        } else {
            const int j = nonbasicColumn[variable];
            dual = -w.t(0, j);
            if (sense == '<') {
                dual = -dual;
            }
            double a = Infinity;
            double b = Infinity;
            for (int k = 1; k <= m; ++k) {
                const double e = w.t(k, j);
                if (!(std::fabs(e) >= NegligibleEntry)) {
                    continue;
                }
                const int basic = w.rowVar[k];
                const double value = w.t(k, 0);
                const double lo = w.variableLower(basic);
                const double up = w.variableUpper(basic);
                if (lo > -Infinity) {
                    double& limit = e > 0.0 ? a : b;
                    limit = std::min(limit, std::max(value - lo, 0.0) / std::fabs(e));
                }
                if (up < Infinity) {
                    double& limit = e > 0.0 ? b : a;
                    limit = std::min(limit, std::max(up - value, 0.0) / std::fabs(e));
                }
            }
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
    std::vector<double> point(n + 1, 0.0);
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
    evaluateAt(run, unscaledColumns(w, w.start));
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

std::vector<double> unscaledRows(const LinearWorkspace& w, const std::vector<double>& values) {
    std::vector<double> out(w.m + 1);
    for (int i = 1; i <= w.m; ++i) {
        out[i] = scaled(values[i], w.rowExponent(i));
    }
    return out;
}

// Hands the run's results, and the ranges when `ranges` is set, to storeresults.
void store(EngineRun& run, Readback& out, const std::vector<double>& activities, bool ranges) {
    LinearWorkspace& w = workspaceOf(run);
    const std::vector<double> rowLower = unscaledRows(w, w.rowLower);
    const std::vector<double> rowUpper = unscaledRows(w, w.rowUpper);
    ResultSet results;
    results.numcols = w.n;
    results.columnLower = w.lower.data() + 1;
    results.x = w.x.data() + 1;
    results.columnUpper = w.upper.data() + 1;
    results.reducedCosts = out.reducedCosts.data() + 1;
    results.numrows = w.m;
    results.rowLower = rowLower.data() + 1;
    results.activities = activities.data();
    results.rowUpper = rowUpper.data() + 1;
    results.duals = out.duals.data() + 1;
    if (!ranges) {
        storeresults(*run.control, results, nullptr);
        return;
    }
    const int os = w.objectiveExponent();
    std::vector<double> costs(w.n + 1);
    for (int j = 1; j <= w.n; ++j) {
        costs[j] = scaled(w.cost[j], os - w.columnExponent(j));
    }
    const std::vector<double> b = unscaledRows(w, w.b);
    RangeSet set;
    set.numcols = w.n;
    set.columnValues = costs.data() + 1;
    set.columnIncrease = out.costIncrease.data() + 1;
    set.columnDecrease = out.costDecrease.data() + 1;
    set.numrows = w.m;
    set.rowValues = b.data() + 1;
    set.rowIncrease = out.rhsIncrease.data() + 1;
    set.rowDecrease = out.rhsDecrease.data() + 1;
    storeresults(*run.control, results, &set);
}

} // namespace

int lpcheck(EngineRun& run, int result) {
    LinearWorkspace& w = workspaceOf(run);
    if (!evaluateAt(run, unscaledColumns(w, w.x))) {
        return ResultEvaluationFailed;
    }
    w.verified = true;
    const double tolerance = w.feasibilityTolerance;
    const auto rowValue = [&](int i) { return scaled(w.values[i - 1], -w.rowExponent(i)); };
    for (int j = 1; j <= w.n; ++j) {
        const int variable = w.colVar[j];
        if (w.isRowVariable(variable) && !matches(rowValue(variable - w.n), w.b[variable - w.n], tolerance)) {
            return ResultNotLinear;
        }
    }
    for (int r = 1; r <= w.m; ++r) {
        const int variable = w.rowVar[r];
        if (!w.isRowVariable(variable)) {
            continue;
        }
        const int i = variable - w.n;
        if (!matches(std::fabs(rowValue(i) - w.b[i]), w.t(r, 0), tolerance)) {
            return ResultNotLinear;
        }
    }
    const double objective = scaled(w.values[w.m], -w.objectiveExponent());
    if (!matches(objective, w.maximise ? -w.t(0, 0) : w.t(0, 0), tolerance)) {
        return ResultNotLinear;
    }
    return result;
}

int linearend(EngineRun& run) {
    if (!run.engine) {
        return 1;
    }
    LinearWorkspace& w = workspaceOf(run);
    if (!w.values.empty() && !w.x.empty()) {
        evaluateAt(run, w.x);
        const std::vector<double> activities(w.values.begin(), w.values.begin() + w.m);
        reportprogress(*run.control, 0, 0, 0.0);
        try {
            Readback out;
            out.reducedCosts.assign(w.n + 1, 0.0);
            out.duals.assign(w.m + 1, 0.0);
            const bool ranges = run.result == ResultSolved && (run.flags & RunSingleSolve);
            if (ranges) {
                out.costIncrease.assign(w.n + 1, 0.0);
                out.costDecrease.assign(w.n + 1, 0.0);
                out.rhsIncrease.assign(w.m + 1, 0.0);
                out.rhsDecrease.assign(w.m + 1, 0.0);
                scaleColumns(w, -1);
                lpsensitivity(w, out);
                scaleColumns(w, +1);
                unscale(w, out, true);
            } else if (run.result == ResultNotLinear) {
                lpdiagnose(run, out);
            }
            store(run, out, activities, ranges);
        } catch (const std::bad_alloc&) {
            // Without room for the read-back nothing is stored; the workspace still goes.
        }
    }
    run.engine.reset();
    return 1;
}

} // namespace lindral
