#include "solver/linearEngine.h"
#include "solver/linearWorkspace.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <climits>
#include <new>

namespace lindral {
namespace {

// One tableau block kept per thread between problems, so a caller that loads, solves and unloads
// a problem per step does not pay for a fresh large allocation every time.
thread_local std::vector<double> spareTableau;

std::vector<double> takeTableau(std::size_t size) {
    std::vector<double> block = std::move(spareTableau);
    block.assign(size, 0.0);
    return block;
}

void returnTableau(std::vector<double>& block) {
    if (block.capacity() > spareTableau.capacity()) {
        spareTableau = std::move(block);
    }
}

// The probe's test that a function is linear along the diagonal through 0, 4 and 8.
bool passesProbe(double f0, double f4, double f8, double tolerance) {
    return (std::fabs(f0) + 1.0) * tolerance >= std::fabs((f8 - f0) * 0.125 - (f4 - f0) * 0.25);
}

// 1 when every row and the objective are linear, else 0 (a quadratic objective counts as 0, since no
// problem of the library can have one).
int lpprobe(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    std::vector<double> point(w.n + 1, 0.0);
    if (!evaluateAt(run, point)) {
        return 0;
    }
    const std::vector<double> f0 = w.values;
    std::fill(point.begin() + 1, point.end(), 8.0);
    if (!evaluateAt(run, point)) {
        return 0;
    }
    const std::vector<double> f8 = w.values;
    std::fill(point.begin() + 1, point.end(), 4.0);
    if (!evaluateAt(run, point)) {
        return 0;
    }
    for (int i = 0; i <= w.m; ++i) {
        if (!passesProbe(f0[i], w.values[i], f8[i], w.feasibilityTolerance)) {
            return 0;
        }
    }
    return 1;
}

bool boundsCross(const LinearWorkspace& w) {
    for (int j = 1; j <= w.n; ++j) {
        if (w.lower[j] > w.upper[j]) {
            return true;
        }
    }
    for (int i = 1; i <= w.m; ++i) {
        if (w.rowLower[i] > w.rowUpper[i]) {
            return true;
        }
    }
    return false;
}

// The sense that makes each row's finite bound binding; false for a row with two different finite
// bounds or none.
bool lpsetsenses(LinearWorkspace& w) {
    for (int i = 1; i <= w.m; ++i) {
        const double lo = w.rowLower[i];
        const double up = w.rowUpper[i];
        RowSense& s = w.senses[i];
        s.negations = 0;
        if (lo == up) {
            s.sense = '=';
            w.b[i] = lo;
        } else if (lo > -Infinity && up >= Infinity) {
            s.sense = '>';
            w.b[i] = lo;
        } else if (lo <= -Infinity && up < Infinity) {
            s.sense = '<';
            w.b[i] = up;
        } else {
            return false;
        }
    }
    return true;
}

struct TableauTarget {
    LinearWorkspace* workspace;
};

int storetableau(SolverControl&, void* context, int row, int column, double value) {
    LinearWorkspace& w = *static_cast<TableauTarget*>(context)->workspace;
    // Repeated entries of a sparse column add up, as they do when the problem is evaluated.
    w.t(row + 1, column + 1) += value;
    return 1;
}

// Fills the tableau from the problem's coefficients; the run result of a failure, or -1.
int lpbuildtableau(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    const int n = w.n;
    const int m = w.m;
    std::fill(w.x.begin(), w.x.end(), 0.0);
    if (!evaluateAt(run, w.x)) {
        return ResultEvaluationFailed;
    }
    for (int i = 1; i <= m; ++i) {
        w.t(i, 0) = w.values[i - 1];
    }
    w.t(m + 1, 0) = w.values[m];
    TableauTarget target{&w};
    if (enumnonzeros(*run.control, &target, &storetableau) == 0) {
        return reportprogress(*run.control, 0, 0, 0.0) == StopCallback ? ResultCallbackStop
                                                                       : ResultEvaluationFailed;
    }
    std::copy(w.row(m + 1), w.row(m + 1) + n + 1, w.row(0));
    for (int j = 1; j <= n; ++j) {
        w.cost[j] = w.t(0, j);
        w.t(0, j) = -w.cost[j];
    }
    for (int i = 1; i <= m; ++i) {
        w.t(i, 0) = w.b[i] - w.t(i, 0);
    }
    if (w.maximise) {
        for (int j = 0; j <= n; ++j) {
            w.t(0, j) = -w.t(0, j);
        }
    }
    return -1;
}

struct ExponentRange {
    int low = INT_MAX;
    int high = INT_MIN;
    void add(int exponent) {
        low = std::min(low, exponent);
        high = std::max(high, exponent);
    }
    // Midpoint, truncated toward zero; 0 when nothing was added.
    int middle() const { return low > high ? 0 : (low + high) / 2; }
};

bool significant(double value) {
    return std::fabs(value) > 1e-20;
}

bool allZero(const std::vector<int>& exponents) {
    return std::all_of(exponents.begin(), exponents.end(), [](int e) { return e == 0; });
}

// Power-of-two scaling of rows and columns toward unit magnitudes.
void lpscale(LinearWorkspace& w) {
    const int n = w.n;
    const int m = w.m;
    std::vector<int> rowScale(m + 2, 0);
    std::vector<int> columnScale(n + 1, 0);
    for (int i = 1; i <= m; ++i) {
        ExponentRange range;
        for (int j = 1; j <= n; ++j) {
            if (significant(w.t(i, j))) {
                range.add(std::ilogb(w.t(i, j)));
            }
        }
        rowScale[i] = range.middle();
    }
    for (int j = 1; j <= n; ++j) {
        ExponentRange range;
        for (int i = 1; i <= m; ++i) {
            if (significant(w.t(i, j))) {
                range.add(std::ilogb(w.t(i, j)) - rowScale[i]);
            }
        }
        columnScale[j] = -range.middle();
    }
    ExponentRange objective;
    for (int j = 1; j <= n; ++j) {
        if (significant(w.cost[j])) {
            objective.add(std::ilogb(w.cost[j]) + columnScale[j]);
        }
    }
    rowScale[0] = rowScale[m + 1] = objective.middle();

    for (int i = 0; i <= m; ++i) {
        double* row = w.row(i);
        const int rowExponent = rowScale[i];
        for (int j = 0; j <= n; ++j) {
            if (!(std::fabs(row[j]) >= 1e-20)) {
                row[j] = 0.0;
                continue;
            }
            row[j] = std::ldexp(row[j], (j == 0 ? 0 : columnScale[j]) - rowExponent);
        }
    }
    if (!allZero(columnScale)) {
        w.columnScale = std::move(columnScale);
    }
    if (!allZero(rowScale)) {
        w.rowScale = std::move(rowScale);
    }
    const int os = w.objectiveExponent();
    for (int j = 1; j <= n; ++j) {
        w.start[j] = scaled(w.start[j], -w.columnExponent(j));
        w.cost[j] = scaled(w.cost[j], w.columnExponent(j) - os);
    }
    for (int i = 1; i <= m; ++i) {
        const int e = -w.rowExponent(i);
        w.rowLower[i] = scaled(w.rowLower[i], e);
        w.rowUpper[i] = scaled(w.rowUpper[i], e);
        w.b[i] = scaled(w.b[i], e);
    }
}

void allocate(LinearWorkspace& w) {
    const std::size_t columns = w.n + 1;
    const std::size_t rows = w.m + 1;
    for (auto* v : {&w.lower, &w.upper, &w.start, &w.x, &w.cost}) {
        v->assign(columns, 0.0);
    }
    for (auto* v : {&w.rowLower, &w.rowUpper, &w.b}) {
        v->assign(rows, 0.0);
    }
    w.senses.assign(rows, RowSense{});
    w.values.assign(rows, 0.0);
    w.stride = columns;
    w.tableau = takeTableau((rows + 1) * columns);
    w.colVar.assign(columns, 0);
    w.rowVar.assign(rows, 0);
    w.colStatus.assign(columns, 'L');
    w.pendingArtificial.assign(rows, 0);
}

// The set-up of linearinit after the workspace exists; the run result of a failure, or -1.
int setUp(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    SolverControl& control = *run.control;
    allocate(w);
    getbounds(control, w.lower.data() + 1, w.upper.data() + 1, w.rowLower.data() + 1, w.rowUpper.data() + 1);
    getstartpoint(control, w.start.data() + 1);
    w.kind = lpprobe(run);
    w.x = w.start;
    if (!evaluateAt(run, w.x)) {
        w.kind = 0;
    }
    if (w.n > 2000) {
        return ResultFailure;
    }
    if (boundsCross(w)) {
        return ResultInfeasible;
    }
    if (!lpsetsenses(w)) {
        return ResultFailure;
    }
    if (const int failure = lpbuildtableau(run); failure >= 0) {
        return failure;
    }
    if (getprobinfo(control, 8) != 0) {
        lpscale(w);
    }
    return w.kind == 1 ? -1 : ResultNotLinear;
}

} // namespace

LinearWorkspace::~LinearWorkspace() {
    returnTableau(tableau);
}

LinearWorkspace& workspaceOf(EngineRun& run) {
    return static_cast<LinearWorkspace&>(*run.engine);
}

bool evaluateAt(EngineRun& run, const std::vector<double>& point) {
    return evalfuncs(*run.control, workspaceOf(run).values.data(), point.data() + 1) != 0;
}

void scaleColumns(LinearWorkspace& w, int direction) {
    if (w.columnScale.empty()) {
        return;
    }
    for (int j = 1; j <= w.n; ++j) {
        const int e = direction * w.columnScale[j];
        w.x[j] = scaled(w.x[j], e);
        w.lower[j] = scaled(w.lower[j], e);
        w.upper[j] = scaled(w.upper[j], e);
    }
}

int linearinit(EngineRun& run) {
    SolverControl& control = *run.control;
    auto workspace = std::make_unique<LinearWorkspace>();
    LinearWorkspace& w = *workspace;
    run.engine = std::move(workspace);
    w.n = getprobinfo(control, 0);
    w.m = getprobinfo(control, 1) - (getprobinfo(control, 5) != 0 ? 1 : 0);
    w.maximise = getprobinfo(control, 6) != 0;
    gettolerance(control, w.feasibilityTolerance, 0);
    gettolerance(control, w.pricingTolerance, 6);
    gettolerance(control, w.pivotTolerance, 5);
    if (w.n <= 0 || w.m < 0) {
        run.result = ResultFailure;
        return 0;
    }
    int failure;
    try {
        failure = setUp(run);
    } catch (const std::bad_alloc&) {
        failure = ResultOutOfMemory;
    }
    if (failure >= 0) {
        run.result = failure;
        return 0;
    }
    run.count = w.n;
    run.lower = w.lower.data() + 1;
    run.upper = w.upper.data() + 1;
    run.x = w.x.data() + 1;
    run.result = ResultSolved;
    return 1;
}

int linearsolve(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    if (boundsCross(w)) {
        run.result = ResultInfeasible;
        return 1;
    }
    if (run.flags & RunRepeatedSolves) {
        try {
            if (w.backupTableau.empty()) {
                w.backupTableau = w.tableau;
                w.backupSenses = w.senses;
            } else {
                std::copy(w.backupTableau.begin(), w.backupTableau.end(), w.tableau.begin());
                std::copy(w.backupSenses.begin(), w.backupSenses.end(), w.senses.begin());
            }
        } catch (const std::bad_alloc&) {
            run.result = ResultOutOfMemory;
            return 0;
        }
    }
    scaleColumns(w, -1);
    lpsolvephases(run);
    run.objective = scaled(w.t(0, 0), w.objectiveExponent());
    if (run.result == ResultSolved && !w.verified) {
        run.result = lpcheck(run, run.result);
    }
    scaleColumns(w, +1);
    const int result = run.result;
    return result == ResultSolved || result == ResultUnbounded || result == ResultInfeasible ? 1 : 0;
}

EngineDescriptor linearEngine(SolverControl& control) {
    return EngineDescriptor{&control, &linearinit, &linearsolve, &linearend};
}

} // namespace lindral
