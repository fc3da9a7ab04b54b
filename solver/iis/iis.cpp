#include "solver/iis/iis.h"

#include "solver/api.h"
#include "solver/arrayMode.h"
#include "solver/handles.h"
#include "solver/messages.h"
#include "solver/problemAccess.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <new>
#include <vector>

namespace lindral {
namespace {

// Results with which the elastic problem counts as feasible.
bool feasible(int result) {
    return result == ResultSolved || result == ResultConverged || result == ResultUnbounded;
}

// How the filter goes on after a solve.
enum class Step { Go, Stop };

class Filter {
public:
    Filter(EngineOperation solve, EngineRun& run)
        : solve_(solve), run_(run), control_(*run.control),
          numcols_(run.count - getprobinfo(control_, probinfo::ElasticColumns)),
          numrows_(getprobinfo(control_, probinfo::Rows)), mode_(getprobinfo(control_, probinfo::IisMode)) {
        cap_ = mode_ == 1 ? 33 : 50;
        progress_ = mode_ == 1 ? 10 : 20;
    }

    int run();

private:
    // A progress report of the filter; true when the time limit stops it.
    bool report(int progress) { return reportprogress(control_, ReportIisMode, progress, 0.0) != 0; }
    int solve() {
        solve_(run_);
        return run_.result;
    }
    // The elastic filter; Stop when a solve failed or the time ran out.
    Step elasticFilter();
    Step rowDeletion();
    Step boundDeletion();
    // Tests the problem with one bound removed; false when the filter must end.
    bool testBound(double& bound, double removed);

    EngineOperation solve_;
    EngineRun& run_;
    SolverControl& control_;
    int numcols_;
    int numrows_;
    int mode_;
    int cap_ = 33;
    int progress_ = 10;
};

Step Filter::elasticFilter() {
    if (report(progress_)) {
        return Step::Stop;
    }
    const int first = numcols_;
    int result = run_.result;
    while (feasible(result)) {
        bool entered = false;
        for (int column = first; column < run_.count; ++column) {
            if (run_.x[column] != 0.0 && run_.upper[column] != 0.0) {
                setelastic(control_, column, 0, true, run_.upper);
                entered = true;
            }
        }
        // No elastic column is used: every row holds with the bounds, so the problem is feasible and has
        // no infeasible subset. (Enforcing nothing new would solve the same problem again for ever.)
        if (!entered) {
            control_.iisFeasible = true;
            run_.result = ResultSolved;
            return Step::Stop;
        }
        result = solve();
        if (!feasible(result) && result != ResultInfeasible) {
            return Step::Stop;
        }
        if (progress_ < cap_) {
            ++progress_;
        }
        if (report(progress_)) {
            return Step::Stop;
        }
    }
    return Step::Go;
}

Step Filter::rowDeletion() {
    for (int j = 0; j < numrows_; ++j) {
        if (setelastic(control_, -1, j, false, run_.upper) == 0) {
            continue;
        }
        progress_ = cap_ + cap_ * j / numrows_;
        if (report(progress_)) {
            return Step::Stop;
        }
        const int result = solve();
        if (feasible(result)) {
            setelastic(control_, -1, j, true, run_.upper);
        } else if (result != ResultInfeasible) {
            return Step::Stop;
        }
    }
    return Step::Go;
}

bool Filter::testBound(double& bound, double removed) {
    const double kept = bound;
    bound = removed;
    if (report(progress_)) {
        bound = kept;
        return false;
    }
    const int result = solve();
    if (feasible(result) || result == ResultEvaluationFailed) {
        bound = kept;
    } else if (result != ResultInfeasible) {
        bound = kept;
        return false;
    }
    return true;
}

Step Filter::boundDeletion() {
    for (int k = 0; k < numcols_; ++k) {
        if (run_.lower[k] > -Infinity) {
            progress_ = 2 * cap_ + cap_ * k / numcols_;
            if (!testBound(run_.lower[k], -Infinity)) {
                return Step::Stop;
            }
        }
        if (run_.upper[k] < Infinity) {
            progress_ += cap_ / (2 * numcols_);
            if (!testBound(run_.upper[k], Infinity)) {
                return Step::Stop;
            }
        }
    }
    return Step::Go;
}

int Filter::run() {
    reportprogress(control_, ReportIisMode, 1, 0.0);
    std::vector<double> start;
    try {
        start.resize(run_.count);
    } catch (const std::bad_alloc&) {
        return ResultOutOfMemory;
    }
    getstartpoint(control_, start.data());
    const int result = solve();
    bool complete = false;
    if (feasible(result)) {
        complete = elasticFilter() == Step::Go && rowDeletion() == Step::Go &&
                   (mode_ != 1 || boundDeletion() == Step::Go);
    } else if (result == ResultInfeasible && mode_ == 1) {
        // Infeasible with every row elastic: the column bounds alone conflict, and the set is made of
        // bounds only.
        complete = boundDeletion() == Step::Go;
    }
    if (complete) {
        run_.result = ResultSolved;
    }
    std::copy(start.begin(), start.end(), run_.x);
    return KeepResult;
}

// A column whose bounds cross is infeasible alone: the linear engine refuses such a problem before any
// solve, so the set is recorded here. It is that column's two bounds (every bounded column when only
// rows are filtered, as the filter's extraction lists them). False when no bounds cross.
bool crossingBounds(const ProblemRecord& problem, IisResult& iis) {
    const auto lower = [&](int j) {
        return problem.ctype != nullptr && problem.ctype[j] == 'B' ? 0.0 : problem.lb[j];
    };
    const auto upper = [&](int j) {
        return problem.ctype != nullptr && problem.ctype[j] == 'B' ? 1.0 : problem.ub[j];
    };
    int crossing = -1;
    for (int j = 0; j < problem.numcols && crossing < 0; ++j) {
        if (lower(j) > upper(j)) {
            crossing = j;
        }
    }
    if (crossing < 0) {
        return false;
    }
    if (problem.control.parameters.intValue(param::IisMethod) == 0) {
        iis.columns = {crossing};
        iis.columnStatus = {1};
        return true;
    }
    for (int j = 0; j < problem.numcols; ++j) {
        const bool hasLower = lower(j) > -Infinity;
        const bool hasUpper = upper(j) < Infinity;
        if (hasLower || hasUpper) {
            iis.columns.push_back(j);
            iis.columnStatus.push_back(hasLower && hasUpper ? 1 : hasLower ? 0 : 2);
        }
    }
    return true;
}

bool wanted(const int* array) {
    return array != nullptr && !(arrayModeOn() && array[0] == -1);
}

} // namespace

int iisfilter(EngineOperation solve, EngineRun& run) {
    try {
        Filter filter(solve, run);
        return filter.run();
    } catch (const std::bad_alloc&) {
        run.result = ResultOutOfMemory;
        return ResultOutOfMemory;
    }
}

int findiis(HPROBLEM lp, int* iisnumrows_p, int* iisnumcols_p) {
    constexpr const char* caption = "findiis";
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    if (problem->numrows <= 0) {
        return fail(caption, 1, "problem has no constraints");
    }
    if (iisnumrows_p == nullptr) {
        return fail(caption, 2, "iisnumrows_p is NULL");
    }
    if (iisnumcols_p == nullptr) {
        return fail(caption, 3, "iisnumcols_p is NULL");
    }
    SolverControl& control = problem->control;
    // The results of an earlier optimize stay as they were: work out the deferred ones now, and keep the
    // point and objective that the elastic evaluations overwrite.
    problem->completeResults();
    const std::vector<double> x = problem->x;
    const double objval = problem->objval;
    IisResult& iis = problem->iis;
    iis = IisResult{};
    if (crossingBounds(*problem, iis)) {
        iis.recorded = true;
        iis.status = 1;
        problem->status = problem->isInteger() ? 101 : 1;
        *iisnumrows_p = 0;
        *iisnumcols_p = static_cast<int>(iis.columns.size());
        return 0;
    }
    reportprogress(control, ReportIisMode, control.parameters.intValue(param::IisMethod) + 1, 0.0);
    const int code = lindral::optimize(lp);
    reportprogress(control, ReportIisMode, 0, 0.0);
    problem->x = x;
    problem->objval = objval;
    // A search that did not end (a problem whose elastic columns pass the linear engine's limit ends as its
    // failure) records the set as far as it got, with IIS status 2; a refused optimize leaves the status of
    // an earlier run, which says nothing of this search.
    iis.recorded = true;
    const int status = problem->status;
    iis.status = code == 0 && !control.iisFeasible && (status == 1 || status == 101) ? 1 : 2;
    *iisnumrows_p = static_cast<int>(iis.rows.size());
    *iisnumcols_p = static_cast<int>(iis.columns.size());
    return 0;
}

int getiis(HPROBLEM lp, int* iisstat_p, int* rowind, int* rowbdstat, int* iisnumrows_p, int* colind,
           int* colbdstat, int* iisnumcols_p) {
    constexpr const char* caption = "getiis";
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    const IisResult& iis = problem->iis;
    if (!iis.recorded) {
        return fail(caption, 1, "findiis or iiswrite not called");
    }
    const int rows = static_cast<int>(iis.rows.size());
    const int columns = static_cast<int>(iis.columns.size());
    if (arrayModeOn()) {
        if (!takeArray(rowind, rows, Presence::Optional)) {
            return fail(caption, 3, "rowind is not a valid OLE array");
        }
        if (!takeArray(rowbdstat, rows, Presence::Optional)) {
            return fail(caption, 4, "rowbdstat is not a valid OLE array");
        }
        if (!takeArray(colind, columns, Presence::Optional)) {
            return fail(caption, 5, "colind is not a valid OLE array");
        }
        if (!takeArray(colbdstat, columns, Presence::Optional)) {
            return fail(caption, 6, "colbdstat is not a valid OLE array");
        }
    }
    if (iisstat_p != nullptr) {
        *iisstat_p = iis.status;
    }
    if (iisnumrows_p != nullptr) {
        *iisnumrows_p = rows;
    }
    if (iisnumcols_p != nullptr) {
        *iisnumcols_p = columns;
    }
    if (rows > 0 && wanted(rowind)) {
        std::copy(iis.rows.begin(), iis.rows.end(), rowind);
    }
    if (rows > 0 && wanted(rowbdstat)) {
        std::copy(iis.rowStatus.begin(), iis.rowStatus.end(), rowbdstat);
    }
    if (columns > 0 && wanted(colind)) {
        std::copy(iis.columns.begin(), iis.columns.end(), colind);
    }
    if (columns > 0 && wanted(colbdstat)) {
        std::copy(iis.columnStatus.begin(), iis.columnStatus.end(), colbdstat);
    }
    return 0;
}

int iiswrite(HPROBLEM lp, const char* filename) {
    constexpr const char* caption = "iiswrite";
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    if (filename == nullptr) {
        return fail(caption, 2, "filename is NULL");
    }
    if (problem->type == TypeNlp || problem->type == TypeMinlp) {
        return fail(caption, 1, "iiswrite not supported for NLPs");
    }
    if (!problem->iis.recorded) {
        int rows = 0;
        int columns = 0;
        if (const int code = lindral::findiis(lp, &rows, &columns); code != 0) {
            return code;
        }
    }
    problem->iis.writeOnly = true;
    const int code = lindral::lpwrite(lp, filename);
    problem->iis.writeOnly = false;
    return code;
}

} // namespace lindral
