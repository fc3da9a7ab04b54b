#include "solver/problemAccess.h"

#include "solver/problemTypes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace lindral {
namespace {

std::int64_t currentSecond() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / 1000;
}

bool timeLeft(const SolverControl& control) {
    // No run lasts the largest limit, some 68 years, so with it (the default) the clock is not read.
    if (control.timeLimit >= std::numeric_limits<std::int32_t>::max()) {
        return true;
    }
    return currentSecond() - control.startSecond < control.timeLimit;
}

int callBack(const SolverControl& control, LindralCallback callback, int wherefrom) {
    if (callback != nullptr && callback(control.problem->handle, wherefrom) != 0) {
        return StopCallback;
    }
    return StopNone;
}

int nodeReport(SolverControl& control, int flags, int count, double value) {
    ProgressBlock& progress = control.problem->progress;
    const ParameterValues& parameters = control.parameters;
    ++progress.nodes;
    progress.totalIterations += progress.iterations;
    progress.iterations = 0;
    progress.incumbents = count;
    if (flags & ReportBestValue) {
        progress.bestValue = value;
    }
    if (progress.nodes > parameters.intValue(param::NodeLimit)) {
        return StopNodeLimit;
    }
    if (count > parameters.intValue(param::SolutionLimit)) {
        return StopSolutionLimit;
    }
    if (!timeLeft(control)) {
        return StopTimeLimit;
    }
    return callBack(control, control.mipCallback, 101);
}

int iterationReport(SolverControl& control, int flags, int count, double value) {
    ProblemRecord& problem = *control.problem;
    ProgressBlock& progress = problem.progress;
    progress.iterations = count;
    progress.objective = isLinearType(problem.type) ? value : problem.objval;
    // A report without the infeasibility flag comes from a feasible point.
    progress.infeasibility = (flags & ReportInfeasibility) ? value : 0.0;
    if (count > control.parameters.intValue(param::IterationLimit)) {
        return StopIterationLimit;
    }
    if (!timeLeft(control)) {
        return StopTimeLimit;
    }
    return callBack(control, control.lpCallback, 1);
}

void ensurePoint(ProblemRecord& problem) {
    if (problem.x.empty()) {
        problem.x.assign(problem.numcols, 0.0);
    }
}

void evaluateLinear(ProblemRecord& problem, double* values) {
    const int numrows = problem.numrows;
    double objective = 0.0;
    for (int j = 0; j < problem.numcols; ++j) {
        const double xj = problem.x[j];
        if (xj == 0.0) {
            continue;
        }
        if (problem.dense()) {
            const double* column = problem.matval + static_cast<std::ptrdiff_t>(j) * numrows;
            for (int i = 0; i < numrows; ++i) {
                values[i] += column[i] * xj;
            }
        } else {
            const int begin = problem.matbeg[j];
            const int end = begin + problem.matcnt[j];
            for (int k = begin; k < end; ++k) {
                const int i = problem.matind[k];
                // A slot that an LP text file left unused holds row -1, which one unsigned test refuses.
                if (static_cast<unsigned>(i) < static_cast<unsigned>(numrows)) {
                    values[i] += problem.matval[k] * xj;
                }
            }
        }
        objective += problem.obj[j] * xj;
    }
    values[numrows] = objective;
    problem.objval = objective;
}

int evaluateNonlinear(ProblemRecord& problem, double* values, int varone, int vartwo) {
    double* x = problem.x.data();
    int failed;
    if (arrayModeOn()) {
        LindralArray valueArray{1, sizeof(double), 0, static_cast<std::uint32_t>(problem.numrows), values};
        LindralArray pointArray{1, sizeof(double), 0, static_cast<std::uint32_t>(problem.numcols), x};
        LindralArray* valueReference = &valueArray;
        LindralArray* pointReference = &pointArray;
        failed = problem.funceval(problem.handle, problem.numcols, problem.numrows, &problem.objval,
                                  reinterpret_cast<double*>(&valueReference),
                                  reinterpret_cast<double*>(&pointReference), varone, vartwo);
    } else {
        failed = problem.funceval(problem.handle, problem.numcols, problem.numrows, &problem.objval, values,
                                  x, varone, vartwo);
    }
    values[problem.numrows] = problem.objval;
    return failed == 0 ? 1 : 0;
}

// Adds the elastic values of x (the entries from numcols on) to their rows and returns their sum, the
// objective of the elastic problem.
double addElastic(SolverControl& control, double* values, const double* elastic) {
    double sum = 0.0;
    const std::size_t count = control.elasticIndex.size();
    for (std::size_t k = 0; k < count; ++k) {
        const double value = elastic[k];
        control.elasticValue[k] = value;
        const int index = control.elasticIndex[k];
        if (index > 0) {
            values[index - 1] += value;
        } else {
            values[-index - 1] -= value;
        }
        sum += value;
    }
    return sum;
}

// The first elastic entry of 0-based row i, or -1.
int firstElasticOf(const SolverControl& control, int i) {
    const std::vector<int>& index = control.elasticIndex;
    const auto found = std::lower_bound(index.begin(), index.end(), i + 1,
                                        [](int entry, int magnitude) { return std::abs(entry) < magnitude; });
    if (found == index.end() || std::abs(*found) != i + 1) {
        return -1;
    }
    return static_cast<int>(found - index.begin());
}

void storeIis(SolverControl& control, const ResultSet& results) {
    ProblemRecord& problem = *control.problem;
    IisResult& iis = problem.iis;
    iis.rows.clear();
    iis.rowStatus.clear();
    iis.columns.clear();
    iis.columnStatus.clear();
    if (control.iisFeasible) {
        return;
    }
    const int numcols = problem.numcols;
    const int count = static_cast<int>(control.elasticIndex.size());
    int previousRow = -1;
    for (int k = 0; k < count && numcols + k < results.numcols; ++k) {
        if (results.columnUpper[numcols + k] != 0.0) {
            continue;
        }
        const int i = std::abs(control.elasticIndex[k]) - 1;
        // The two elastic columns of an equality row give the row once.
        if (i == previousRow) {
            continue;
        }
        previousRow = i;
        const double activity = results.activities[i];
        int status = 0;
        if (!(activity < results.rowUpper[i])) {
            status = activity > results.rowLower[i] ? 2 : 1;
        }
        iis.rows.push_back(i);
        iis.rowStatus.push_back(status);
    }
    for (int j = 0; j < numcols; ++j) {
        const bool lower = results.columnLower[j] > -Infinity;
        const bool upper = results.columnUpper[j] < Infinity;
        if (lower || upper) {
            iis.columns.push_back(j);
            iis.columnStatus.push_back(lower && upper ? 1 : lower ? 0 : 2);
        }
    }
}

double rowLowerBound(const ProblemRecord& problem, int i) {
    const double rhs = problem.rhs[i];
    switch (problem.sense[i]) {
    case 'G':
    case 'E':
        return rhs;
    case 'R':
        return problem.rngval != nullptr && problem.rngval[i] < 0.0 ? rhs + problem.rngval[i] : rhs;
    default:
        return -Infinity;
    }
}

double rowUpperBound(const ProblemRecord& problem, int i) {
    const double rhs = problem.rhs[i];
    switch (problem.sense[i]) {
    case 'L':
    case 'E':
        return rhs;
    case 'R':
        return problem.rngval != nullptr && problem.rngval[i] >= 0.0 ? rhs + problem.rngval[i] : rhs;
    default:
        return Infinity;
    }
}

} // namespace

int runbegin(SolverControl& control) {
    control.startSecond = currentSecond();
    control.timeLimit = static_cast<std::int64_t>(control.parameters.realValue(param::TimeLimit));
    control.stopReason = StopNone;
    control.elasticIndex.clear();
    control.elasticValue.clear();
    control.iisFeasible = false;
    if (control.iisMode == 0) {
        return 1;
    }
    const ProblemRecord& problem = *control.problem;
    try {
        for (int i = 1; i <= problem.numrows; ++i) {
            switch (problem.sense[i - 1]) {
            case 'E':
                control.elasticIndex.push_back(i);
                control.elasticIndex.push_back(-i);
                break;
            case 'G':
                control.elasticIndex.push_back(i);
                break;
            default:
                control.elasticIndex.push_back(-i);
            }
        }
        control.elasticValue.assign(control.elasticIndex.size(), 0.0);
    } catch (const std::bad_alloc&) {
        control.elasticIndex.clear();
        return 0;
    }
    return 1;
}

int runend(SolverControl& control) {
    if (control.iisMode != 0) {
        control.elasticIndex = {};
        control.elasticValue = {};
        control.iisMode = 0;
    }
    return 1;
}

int getprobinfo(const SolverControl& control, int code) {
    const ProblemRecord& problem = *control.problem;
    switch (code) {
    case probinfo::Columns:
        return problem.numcols + elasticCount(control);
    case probinfo::RowsWithObjective:
        return problem.numrows + 1;
    case probinfo::ElasticColumns:
        return elasticCount(control);
    case probinfo::Rows:
        return problem.numrows;
    case probinfo::IisMode:
        return control.iisMode & 0xffff;
    case probinfo::ObjectiveInRows:
    case probinfo::Constant9:
        return 1;
    case probinfo::Maximises:
        return problem.maximises() && control.iisMode == 0 ? 1 : 0;
    case probinfo::Scaling:
        return control.parameters.intValue(param::ScalingOption) + 1;
    case probinfo::BranchAndBound:
        return isNonsmoothType(problem.type) ? 0 : 1;
    default:
        return 0;
    }
}

int gettolerance(const SolverControl& control, double& out, int code) {
    const ParameterValues& parameters = control.parameters;
    switch (code) {
    case tolerance::Feasibility:
        out = isLinearType(control.problem->type) ? parameters.realValue(param::LinearTolerance)
                                                  : parameters.realValue(param::NonlinearTolerance);
        return 1;
    case tolerance::Gap:
        out = parameters.realValue(param::IntegralityGap);
        return 1;
    case tolerance::FractionalChange:
        out = parameters.realValue(param::FractionalChange);
        return 1;
    case tolerance::MutationProbability:
        out = parameters.realValue(param::MutationProbability);
        return 1;
    case tolerance::Tolerance1092:
        out = parameters.realValue(param::Tolerance1092);
        return 1;
    case tolerance::Pivot:
        out = parameters.realValue(param::PivotTolerance);
        return 1;
    case tolerance::Pricing:
        out = parameters.realValue(param::PricingTolerance);
        return 1;
    case tolerance::Cutoff:
        out = control.problem->maximises() ? parameters.realValue(param::MaximiseCutoff)
                                           : parameters.realValue(param::MinimiseCutoff);
        return 1;
    case tolerance::DifferenceStep:
        out = 1e-4;
        return 1;
    default:
        out = 1e-8;
        return 0;
    }
}

double getlimit(const SolverControl& control, int code) {
    const ParameterValues& parameters = control.parameters;
    switch (code) {
    case limit::Iterations:
        return parameters.intValue(param::IterationLimit);
    case limit::Time:
        return parameters.realValue(param::TimeLimit);
    case limit::Nodes:
        return parameters.intValue(param::NodeLimit);
    case limit::Solutions:
        return parameters.intValue(param::SolutionLimit);
    case limit::PopulationSize:
        return parameters.intValue(param::PopulationSize);
    case limit::StallTime:
        return parameters.intValue(param::StallTime);
    default:
        return 0.0;
    }
}

int getprobkind(const SolverControl& control) {
    const int type = control.problem->type;
    if (isLinearType(type)) {
        return 1;
    }
    return isNonsmoothType(type) ? 3 : 0;
}

int getengineflags(const SolverControl& control, int which) {
    const ParameterValues& parameters = control.parameters;
    switch (which) {
    case engineflags::Derivatives: {
        const int derivatives = parameters.intValue(param::DerivativeOptions);
        int flags = 0;
        if (derivatives == 1 || derivatives == 3) {
            flags += 2;
        }
        if (parameters.intValue(param::EngineFlag4) != 0) {
            flags += 4;
        }
        if (parameters.intValue(param::EngineFlag8) != 0) {
            flags += 8;
        }
        if (derivatives >= 2 && control.problem->jacobian != nullptr) {
            flags += 16;
        }
        return flags;
    }
    case engineflags::Constant1:
        return 1;
    case engineflags::FiniteBounds:
        return parameters.intValue(param::RequireFiniteBounds) != 0 ? 64 : 0;
    case engineflags::Option1007:
        return parameters.intValue(param::EngineOption1007) != 0 ? 3 : 1;
    default:
        return 0;
    }
}

int evalfuncs(SolverControl& control, double* values, const double* x) {
    ProblemRecord& problem = *control.problem;
    ensurePoint(problem);
    std::copy(x, x + problem.numcols, problem.x.begin());
    std::fill(values, values + problem.numrows, 0.0);
    int evaluated = 1;
    if (isLinearType(problem.type)) {
        evaluateLinear(problem, values);
    } else {
        evaluated = evaluateNonlinear(problem, values, -1, -1);
    }
    if (elasticCount(control) != 0) {
        values[problem.numrows] = addElastic(control, values, x + problem.numcols);
    }
    return evaluated;
}

int evalfuncs2(SolverControl& control, double* values, int ja, double va, int jb, double vb) {
    ProblemRecord& problem = *control.problem;
    ensurePoint(problem);
    const int elastic = elasticCount(control);
    const auto set = [&](int j, double v) {
        if (j >= 0 && j < problem.numcols) {
            problem.x[j] = v;
        } else if (j >= problem.numcols && j < problem.numcols + elastic) {
            control.elasticValue[j - problem.numcols] = v;
        }
    };
    set(ja, va);
    set(jb, vb);
    const int evaluated = evaluateNonlinear(problem, values, ja, jb);
    if (elastic != 0) {
        const std::vector<double> current = control.elasticValue;
        values[problem.numrows] = addElastic(control, values, current.data());
    }
    return evaluated;
}

int evalfuncs1(SolverControl& control, double* values, int j, double v) {
    return evalfuncs2(control, values, j, v, j, v);
}

void getbounds(const SolverControl& control, double* lb, double* ub, double* rowLower, double* rowUpper) {
    const ProblemRecord& problem = *control.problem;
    std::copy(problem.lb, problem.lb + problem.numcols, lb);
    std::copy(problem.ub, problem.ub + problem.numcols, ub);
    if (problem.ctype != nullptr) {
        for (int j = 0; j < problem.numcols; ++j) {
            if (problem.ctype[j] == 'B') {
                lb[j] = 0.0;
                ub[j] = 1.0;
            }
        }
    }
    const int elastic = elasticCount(control);
    for (int k = 0; k < elastic; ++k) {
        lb[problem.numcols + k] = 0.0;
        ub[problem.numcols + k] = Infinity;
    }
    for (int i = 0; i < problem.numrows; ++i) {
        rowLower[i] = rowLowerBound(problem, i);
        rowUpper[i] = rowUpperBound(problem, i);
    }
}

void getintflags(const SolverControl& control, int* flags) {
    const ProblemRecord& problem = *control.problem;
    const bool typed = problem.ctype != nullptr &&
                       control.parameters.intValue(param::IgnoreColumnTypes) == 0 && control.iisMode == 0;
    for (int j = 0; j < problem.numcols; ++j) {
        flags[j] = typed && problem.ctype[j] != 'C' ? 1 : 0;
    }
    std::fill(flags + problem.numcols, flags + problem.numcols + elasticCount(control), 0);
}

void getstartpoint(const SolverControl& control, double* x) {
    const ProblemRecord& problem = *control.problem;
    if (problem.var != nullptr) {
        std::copy(problem.var, problem.var + problem.numcols, x);
    } else {
        std::fill(x, x + problem.numcols, 0.0);
    }
    std::fill(x + problem.numcols, x + problem.numcols + elasticCount(control), 0.0);
}

int enumnonzeros(SolverControl& control, void* context, StoreOperation store) {
    return enumnonzeros(control, [&](int row, int column, double value) {
        return store(control, context, row, column, value);
    });
}

int reportprogress(SolverControl& control, int flags, int count, double value) {
    if (flags & ReportIisMode) {
        control.iisMode = count & 0xffff;
        if (control.iisMode <= 2) {
            control.stopReason = StopNone;
            return StopNone;
        }
        ProgressBlock& progress = control.problem->progress;
        progress.totalIterations += progress.iterations;
        progress.iterations = 0;
        control.stopReason = timeLeft(control) ? StopNone : StopTimeLimit;
        return control.stopReason;
    }
    if (flags & ReportNode) {
        control.stopReason = nodeReport(control, flags, count, value);
        return control.stopReason;
    }
    if (flags & ReportIteration) {
        control.stopReason = iterationReport(control, flags, count, value);
        return control.stopReason;
    }
    if ((flags & 0x20) || (flags & 0x80) || (flags & 0xffff) == 0) {
        return control.stopReason;
    }
    return StopNone;
}

void storeresults(SolverControl& control, const ResultSet& results, const RangeSet* ranges) {
    if (control.iisMode != 0) {
        storeIis(control, results);
        return;
    }
    ProblemRecord& problem = *control.problem;
    const int numcols = problem.numcols;
    const int numrows = problem.numrows;
    problem.x.assign(results.x, results.x + numcols);
    const bool duals = problem.type == TypeLp || problem.type == TypeQp || problem.type == TypeNlp ||
                       isNonsmoothType(problem.type);
    if (duals) {
        problem.dj.assign(results.reducedCosts, results.reducedCosts + numcols);
        problem.pi.assign(results.duals, results.duals + numrows);
    } else {
        problem.dj.assign(numcols, 0.0);
        problem.pi.assign(numrows, 0.0);
    }
    problem.slack.resize(numrows);
    for (int i = 0; i < numrows; ++i) {
        const double upper = results.rowUpper[i] - results.activities[i];
        const double lower = results.rowLower[i] - results.activities[i];
        switch (problem.sense[i]) {
        case 'G':
            problem.slack[i] = lower;
            break;
        case 'R':
            problem.slack[i] = std::fabs(lower) < std::fabs(upper) ? lower : upper;
            break;
        default:
            problem.slack[i] = upper;
        }
    }
    if (problem.type != TypeLp && !isNonsmoothType(problem.type)) {
        return;
    }
    problem.firstColumn = 0;
    problem.lastColumn = numcols - 1;
    problem.firstRow = 0;
    problem.lastRow = numrows - 1;
    for (auto& range : problem.columnRanges) {
        range.assign(numcols, 0.0);
    }
    for (auto& range : problem.rowRanges) {
        range.assign(numrows, 0.0);
    }
    if (ranges == nullptr) {
        return;
    }
    const bool statistics = isNonsmoothType(problem.type);
    for (int j = 0; j < numcols; ++j) {
        const double value = ranges->columnValues[j];
        if (statistics) {
            problem.columnRanges[0][j] = value;
            problem.columnRanges[1][j] = ranges->columnDecrease[j];
            problem.columnRanges[2][j] = ranges->columnIncrease[j];
        } else {
            problem.columnRanges[1][j] = value - ranges->columnDecrease[j];
            problem.columnRanges[2][j] = value + ranges->columnIncrease[j];
        }
    }
    for (int i = 0; i < numrows; ++i) {
        const double value = ranges->rowValues[i];
        if (statistics) {
            problem.rowRanges[0][i] = value;
            problem.rowRanges[1][i] = ranges->rowDecrease[i];
            problem.rowRanges[2][i] = ranges->rowIncrease[i];
        } else {
            problem.rowRanges[1][i] = value - ranges->rowDecrease[i];
            problem.rowRanges[2][i] = value + ranges->rowIncrease[i];
        }
    }
}

int setelastic(SolverControl& control, int column, int row, bool enforce, double* upper) {
    const int numcols = control.problem->numcols;
    const int elastic = elasticCount(control);
    const auto partnerOf = [&](int k) {
        const int index = control.elasticIndex[k];
        if (k + 1 < elastic && control.elasticIndex[k + 1] == -index) {
            return k + 1;
        }
        if (k > 0 && control.elasticIndex[k - 1] == -index) {
            return k - 1;
        }
        return -1;
    };
    if (column < 0) {
        const int k = row >= 0 ? firstElasticOf(control, row) : -1;
        if (k < 0) {
            return 0;
        }
        const int partner = partnerOf(k);
        if (enforce) {
            upper[numcols + k] = 0.0;
            if (partner >= 0) {
                upper[numcols + partner] = 0.0;
            }
            return 1;
        }
        if (upper[numcols + k] != 0.0) {
            return 0;
        }
        upper[numcols + k] = Infinity;
        if (partner >= 0) {
            upper[numcols + partner] = Infinity;
        }
        return 1;
    }
    const int k = column - numcols;
    if (k < 0 || k >= elastic) {
        return 0;
    }
    upper[column] = 0.0;
    if (const int partner = partnerOf(k); partner >= 0) {
        upper[numcols + partner] = 0.0;
    }
    return 1;
}

void deferresults(SolverControl& control, std::unique_ptr<DeferredResults> deferred) {
    control.problem->deferredResults = std::move(deferred);
}

} // namespace lindral
