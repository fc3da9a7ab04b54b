#include "solver/messages.h"
#include "solver/nonlinear/nlpEngine.h"
#include "solver/nonlinear/nlpWorkspace.h"
#include "solver/nonlinear/nonlinearAccess.h"
#include "solver/problemAccess.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace lindral {
namespace {

constexpr double ScalingThreshold = 1e-5;
constexpr double CheckTolerance = 1e-4;

bool finite(double bound) {
    return std::fabs(bound) < Infinity;
}

// Raw values of the problem's functions to the method's form: objective negated for a maximisation,
// everything divided by its factor.
void toMethodForm(const NlpWorkspace& w, double* values) {
    if (w.maximise) {
        values[w.m] = -values[w.m];
    }
    for (int i = 0; i <= w.m; ++i) {
        values[i] /= w.functionScale[i];
    }
}

bool failEvaluation(NlpWorkspace& w) {
    if (w.error == 0) {
        w.error = ResultEvaluationFailed;
    }
    return false;
}

// False, with the run's error set and the function named once, when some value of an evaluation is not
// finite: nothing the method would compute from it means anything, and the run must not end as solved.
bool finiteValues(NlpWorkspace& w, const double* values) {
    for (int i = 0; i <= w.m; ++i) {
        if (std::isfinite(values[i])) {
            continue;
        }
        if (w.error == 0) {
            const std::string function = i == w.m ? "the objective" : "row " + std::to_string(i);
            showMessage("optimize", ("funceval returned a value that is not finite for " + function).c_str(),
                        LINDRAL_MB_OK);
        }
        return failEvaluation(w);
    }
    return true;
}

// Settings in range; the run result 8 otherwise.
bool readSettings(EngineRun& run, NlpWorkspace& w) {
    const SolverControl& control = *run.control;
    gettolerance(control, w.eps, tolerance::Feasibility);
    gettolerance(control, w.fractionalTolerance, tolerance::FractionalChange);
    gettolerance(control, w.differenceFactor, tolerance::DifferenceStep);
    const int flags = getengineflags(control, engineflags::Derivatives);
    const bool callback = (flags & 16) != 0;
    const bool central = (flags & 2) != 0;
    const int requested = control.parameters.intValue(param::DerivativeOptions);
    if (requested < 0 || requested > 3) {
        return false;
    }
    if (callback) {
        w.derivatives = requested;
    } else {
        w.derivatives = central ? 1 : 0;
    }
    w.quadraticEstimates = (flags & 4) != 0;
    w.conjugateAlways = (flags & 8) != 0;
    w.scaling = getprobinfo(control, probinfo::Scaling) != 0;
    const auto inUnit = [](double value) { return value > 0.0 && value < 1.0; };
    return inUnit(w.eps) && inUnit(w.fractionalTolerance) && inUnit(w.differenceFactor);
}

// The combined bounds of this solve, with the start moved into its box; the run result 5 when some
// bounds cross, else -1.
int nlpsetup(EngineRun& run, NlpWorkspace& w) {
    const int n = w.n;
    const int m = w.m;
    w.lower.assign(n + m + 1, -Infinity);
    w.upper.assign(n + m + 1, Infinity);
    w.fixed.assign(n, 0);
    w.kind.assign(m + 1, RowFree);
    for (int j = 0; j < n; ++j) {
        w.lower[j] = run.lower[j];
        w.upper[j] = run.upper[j];
        if (w.lower[j] > w.upper[j]) {
            return ResultInfeasible;
        }
        w.fixed[j] = w.lower[j] == w.upper[j] ? 1 : 0;
        w.x[j] = std::clamp(w.x[j], w.lower[j], w.upper[j]);
    }
    for (int i = 0; i < m; ++i) {
        const double lo = w.rowLower[i];
        const double up = w.rowUpper[i];
        if (lo > up) {
            return ResultInfeasible;
        }
        w.lower[n + i] = lo;
        w.upper[n + i] = up;
        if (lo == up) {
            w.kind[i] = RowEquality;
        } else if (finite(lo) || finite(up)) {
            w.kind[i] = RowInequality;
        }
    }
    return -1;
}

// Scales x, the finite bounds and every later evaluation; false when the evaluation failed.
bool nlpscale(EngineRun& run, NlpWorkspace& w) {
    w.columnScale.assign(w.n, 1.0);
    w.functionScale.assign(w.m + 1, 1.0);
    if (!w.scaling) {
        return true;
    }
    if (!nlpevaluate(run, w.x.data(), w.values.data())) {
        return false;
    }
    for (int j = 0; j < w.n; ++j) {
        const double factor = std::fabs(w.x[j]) < ScalingThreshold ? 1.0 : std::fabs(w.x[j]);
        w.columnScale[j] = factor;
        w.x[j] /= factor;
        for (double* bound : {&w.lower[j], &w.upper[j]}) {
            if (finite(*bound)) {
                *bound /= factor;
            }
        }
    }
    for (int i = 0; i <= w.m; ++i) {
        const double factor = std::fabs(w.values[i]) < ScalingThreshold ? 1.0 : std::fabs(w.values[i]);
        w.functionScale[i] = factor;
        for (double* bound : {&w.lower[w.n + i], &w.upper[w.n + i]}) {
            if (finite(*bound)) {
                *bound /= factor;
            }
        }
    }
    return true;
}

void unscale(NlpWorkspace& w) {
    for (int j = 0; j < w.n; ++j) {
        w.x[j] *= w.columnScale[j];
    }
}

// A new start after an infeasible first attempt: every free column moves halfway towards a bound, or by
// one where that is no move at all.
void nlprestart(NlpWorkspace& w) {
    for (int j = 0; j < w.n; ++j) {
        if (w.fixed[j]) {
            continue;
        }
        const double lo = w.lower[j];
        const double up = w.upper[j];
        const double xj = w.x[j];
        double c;
        if (!finite(lo) && !finite(up)) {
            c = -xj / 2.0;
            c = std::fabs(c) <= w.eps ? 1.0 : c;
        } else if (!finite(lo)) {
            c = (up - xj) / 2.0;
            c = std::fabs(c) <= w.eps ? -1.0 : c;
        } else if (!finite(up)) {
            c = (lo - xj) / 2.0;
            c = std::fabs(c) <= w.eps ? 1.0 : c;
        } else {
            c = (lo - xj) / 2.0;
            if (std::fabs(c) <= w.eps) {
                c = (up - xj) / 2.0;
            }
        }
        w.x[j] = xj + c;
    }
}

struct JacobianCheck {
    EngineRun* run;
    // Forward differences to compare with (derivative setting 3), else empty.
    std::vector<float> expected;
};

int storejacobian(SolverControl&, void* context, int row, int column, double value, double& expected) {
    JacobianCheck& check = *static_cast<JacobianCheck*>(context);
    NlpWorkspace& w = nlpworkspace(*check.run);
    if (w.fixed[column]) {
        return 1;
    }
    const double scaled = value * w.columnScale[column] / w.functionScale[row];
    w.entry(row, column) = static_cast<float>(scaled);
    if (check.expected.empty()) {
        return 1;
    }
    const double difference = check.expected[static_cast<std::size_t>(row) * w.n + column];
    if (std::fabs(scaled - difference) / (std::fabs(difference) + 1.0) <= CheckTolerance) {
        return 1;
    }
    expected = difference * w.functionScale[row] / w.columnScale[column];
    return 0;
}

// Differences of the functions along each free column; central ones stay inside the bounds.
bool differences(EngineRun& run, NlpWorkspace& w, const double* x, bool central) {
    std::vector<double> base(w.m + 1);
    std::vector<double> ahead(w.m + 1);
    std::vector<double> behind(w.m + 1);
    if (!nlpevaluate(run, x, base.data())) {
        return false;
    }
    SolverControl& control = *run.control;
    int previous = -1;
    double previousValue = 0.0;
    const auto perturbed = [&](int j, double scaledValue, std::vector<double>& into) {
        const double value = scaledValue * w.columnScale[j];
        const int back = previous < 0 ? j : previous;
        const double backValue = previous < 0 ? value : previousValue;
        // The previous column goes back to its value, then this one takes the new one.
        if (evalfuncs2(control, into.data(), back, backValue, j, value) == 0 ||
            !finiteValues(w, into.data())) {
            return false;
        }
        previous = j;
        previousValue = x[j] * w.columnScale[j];
        toMethodForm(w, into.data());
        return true;
    };
    for (int j = 0; j < w.n; ++j) {
        if (w.fixed[j]) {
            for (int i = 0; i <= w.m; ++i) {
                w.entry(i, j) = 0.0f;
            }
            continue;
        }
        const double h = w.differenceFactor * (std::fabs(x[j]) + 1.0);
        if (central) {
            const double forward = std::max(0.0, std::min(h, w.upper[j] - x[j]));
            const double backward = std::min(0.0, std::max(-h, w.lower[j] - x[j]));
            if (!perturbed(j, x[j] + forward, ahead) || !perturbed(j, x[j] + backward, behind)) {
                return failEvaluation(w);
            }
            const double width = forward - backward;
            for (int i = 0; i <= w.m; ++i) {
                w.entry(i, j) = width > 0.0 ? static_cast<float>((ahead[i] - behind[i]) / width) : 0.0f;
            }
        } else {
            const double step = x[j] + h > w.upper[j] ? -h : h;
            if (!perturbed(j, x[j] + step, ahead)) {
                return failEvaluation(w);
            }
            for (int i = 0; i <= w.m; ++i) {
                w.entry(i, j) = static_cast<float>((ahead[i] - base[i]) / step);
            }
        }
    }
    return true;
}

int nlpinit(EngineRun& run) {
    SolverControl& control = *run.control;
    const int n = getprobinfo(control, probinfo::Columns);
    const int m = getprobinfo(control, probinfo::Rows);
    // The IIS search adds up to two elastic columns a row to a problem of the largest size; the workspace
    // is sized for the columns there are. A refused problem leaves no workspace for nlpend to finish.
    if (getprobinfo(control, probinfo::IisMode) == 0 && (n > 400 || m > 200)) {
        run.result = ResultFailure;
        return 0;
    }
    auto state = std::make_unique<NlpWorkspace>();
    NlpWorkspace& w = *state;
    run.engine = std::move(state);
    w.n = n;
    w.m = m;
    w.maximise = getprobinfo(control, probinfo::Maximises) != 0;
    w.x.resize(w.n);
    w.columnLower.resize(w.n);
    w.columnUpper.resize(w.n);
    w.rowLower.resize(w.m);
    w.rowUpper.resize(w.m);
    w.values.assign(w.m + 1, 0.0);
    w.jacobian.assign(static_cast<std::size_t>(w.m + 1) * w.n, 0.0f);
    w.columnScale.assign(w.n, 1.0);
    w.functionScale.assign(w.m + 1, 1.0);
    w.reducedCosts.assign(w.n, 0.0);
    w.duals.assign(w.m, 0.0);
    getstartpoint(control, w.x.data());
    getbounds(control, w.columnLower.data(), w.columnUpper.data(), w.rowLower.data(), w.rowUpper.data());
    run.count = w.n;
    run.x = w.x.data();
    run.lower = w.columnLower.data();
    run.upper = w.columnUpper.data();
    run.result = ResultSolved;
    return 1;
}

int nlpsolve(EngineRun& run) {
    NlpWorkspace& w = nlpworkspace(run);
    if ((run.flags & RunRepeatedSolves) && !w.savedPoint.empty()) {
        w.x = w.savedPoint;
        w.savedPoint.clear();
    }
    w.start = w.x;
    w.iterations = 0;
    if (w.error != 0) {
        run.result = w.error;
        return 0;
    }
    if (!readSettings(run, w)) {
        run.result = w.error = ResultFailure;
        return 0;
    }
    if (const int crossing = nlpsetup(run, w); crossing >= 0) {
        run.result = crossing;
        run.objective = 0.0;
        return 1;
    }
    int result = ResultEvaluationFailed;
    if (nlpscale(run, w)) {
        result = nlpmethod(run);
        if (result == ResultInfeasible && w.iterations == 0 && w.error == 0) {
            nlprestart(w);
            result = nlpmethod(run);
        }
    }
    unscale(w);
    run.result = w.error != 0 ? w.error : result;
    run.objective = w.values[w.m] * w.functionScale[w.m];
    if ((run.flags & RunRepeatedSolves) && (run.result == ResultSolved || run.result == ResultConverged)) {
        w.savedPoint = w.x;
    }
    return w.error == 0 ? 1 : 0;
}

int nlpend(EngineRun& run) {
    if (!run.engine) {
        return 1;
    }
    NlpWorkspace& w = nlpworkspace(run);
    SolverControl& control = *run.control;
    std::vector<double> activities(w.m + 1);
    if (evalfuncs(control, activities.data(), w.x.data()) != 0) {
        const double sign = w.maximise ? -1.0 : 1.0;
        const double objectiveFactor = w.functionScale[w.m];
        std::vector<double> reducedCosts(w.n);
        std::vector<double> duals(w.m);
        for (int j = 0; j < w.n; ++j) {
            reducedCosts[j] = sign * w.reducedCosts[j] * objectiveFactor / w.columnScale[j];
        }
        for (int i = 0; i < w.m; ++i) {
            duals[i] = sign * w.duals[i] * objectiveFactor / w.functionScale[i];
        }
        ResultSet results;
        results.numcols = w.n;
        results.columnLower = w.columnLower.data();
        results.x = w.x.data();
        results.columnUpper = w.columnUpper.data();
        results.reducedCosts = reducedCosts.data();
        results.numrows = w.m;
        results.rowLower = w.rowLower.data();
        results.activities = activities.data();
        results.rowUpper = w.rowUpper.data();
        results.duals = duals.data();
        storeresults(control, results, nullptr);
    }
    run.engine.reset();
    run.x = run.lower = run.upper = nullptr;
    return 1;
}

} // namespace

NlpWorkspace& nlpworkspace(EngineRun& run) {
    return static_cast<NlpWorkspace&>(*run.engine);
}

bool nlpevaluate(EngineRun& run, const double* x, double* values) {
    NlpWorkspace& w = nlpworkspace(run);
    std::vector<double> point(w.n);
    for (int j = 0; j < w.n; ++j) {
        point[j] = x[j] * w.columnScale[j];
    }
    if (evalfuncs(*run.control, values, point.data()) == 0) {
        return failEvaluation(w);
    }
    if (!finiteValues(w, values)) {
        return false;
    }
    toMethodForm(w, values);
    return true;
}

bool nlpjacobian(EngineRun& run, const double* x) {
    NlpWorkspace& w = nlpworkspace(run);
    ++w.jacobianEvaluations;
    if (w.derivatives < 2) {
        return differences(run, w, x, w.derivatives == 1);
    }
    JacobianCheck check{&run, {}};
    if (w.derivatives == 3) {
        if (!differences(run, w, x, false)) {
            return false;
        }
        check.expected = w.jacobian;
    }
    std::fill(w.jacobian.begin(), w.jacobian.end(), 0.0f);
    std::vector<double> point(w.n);
    for (int j = 0; j < w.n; ++j) {
        point[j] = x[j] * w.columnScale[j];
    }
    if (evaljacobian(*run.control, &check, &storejacobian, point.data(),
                     JacobianWithObjective | JacobianMinimisingForm) == 0) {
        return failEvaluation(w);
    }
    return true;
}

int nlpreport(EngineRun& run, bool infeasible, double value) {
    NlpWorkspace& w = nlpworkspace(run);
    int flags = ReportIteration;
    double reported = value;
    if (infeasible) {
        flags |= ReportInfeasibility;
    } else {
        reported = value * w.functionScale[w.m] * (w.maximise ? -1.0 : 1.0);
    }
    return reportprogress(*run.control, flags, w.iterations + 1, reported);
}

EngineDescriptor nlpEngine(SolverControl& control) {
    return EngineDescriptor{&control, &nlpinit, &nlpsolve, &nlpend};
}

} // namespace lindral
