#pragma once

#include "solver/problemRecord.h"

#include <cstddef>
#include <cstdlib>

// The operations through which engines and strategies see a problem; they never read the record.
namespace lindral {

// Progress report flags.
inline constexpr int ReportNode = 0x8;
inline constexpr int ReportIteration = 0x4;
inline constexpr int ReportBestValue = 0x80;
inline constexpr int ReportInfeasibility = 0x100;
// Switches the IIS mode to the count (0, 1, 2) or reports the IIS filter's progress (above 2).
inline constexpr int ReportIisMode = 0x200;

// What an engine hands back at the end of a run: column bounds, values and reduced costs; row bounds,
// activities and duals.
struct ResultSet {
    int numcols = 0;
    const double* columnLower = nullptr;
    const double* x = nullptr;
    const double* columnUpper = nullptr;
    const double* reducedCosts = nullptr;
    int numrows = 0;
    const double* rowLower = nullptr;
    const double* activities = nullptr;
    const double* rowUpper = nullptr;
    const double* duals = nullptr;
};

// Values with their allowable increases and decreases (an LP's costs and right-hand sides).
struct RangeSet {
    int numcols = 0;
    const double* columnValues = nullptr;
    const double* columnIncrease = nullptr;
    const double* columnDecrease = nullptr;
    int numrows = 0;
    const double* rowValues = nullptr;
    const double* rowIncrease = nullptr;
    const double* rowDecrease = nullptr;
};

// The codes of the access operations by name; callers inside the library write only the names.
namespace probinfo {
enum : int {
    Columns = 0,
    RowsWithObjective = 1,
    ElasticColumns = 2,
    Rows = 3,
    IisMode = 4,
    ObjectiveInRows = 5,
    Maximises = 6,
    Scaling = 8,
    Constant9 = 9,
    BranchAndBound = 10
};
}
namespace tolerance {
enum : int {
    Feasibility = 0,
    Gap = 1,
    FractionalChange = 2,
    MutationProbability = 3,
    Tolerance1092 = 4,
    Pivot = 5,
    Pricing = 6,
    Cutoff = 7,
    DifferenceStep = 8
};
}
namespace limit {
enum : int { Iterations = 0, Time = 1, Nodes = 2, Solutions = 3, PopulationSize = 4, StallTime = 5 };
}
namespace engineflags {
enum : int { Derivatives = 0, Constant1 = 1, FiniteBounds = 3, Option1007 = 4 };
}

// The elastic columns of IIS mode: none while the mode is off.
inline int elasticCount(const SolverControl& control) {
    return control.iisMode != 0 ? static_cast<int>(control.elasticIndex.size()) : 0;
}

// Called for every nonzero; returns 0 to stop the enumeration. The objective is row numrows.
using StoreOperation = int (*)(SolverControl& control, void* context, int row, int column, double value);

// Starts the timer and clears the stop reason; in IIS mode builds the elastic columns. 0 only when
// their allocation failed.
int runbegin(SolverControl& control);
// Ends a run: in IIS mode frees the elastic columns and turns the mode off. Returns 1.
int runend(SolverControl& control);

// 0 count, 1 numrows + 1, 2 elastic count, 3 numrows, 4 IIS mode, 5 and 9 always 1, 6 maximising, 8 parameter
// 1033 + 1, 10 branch and bound applies; 0 for every other code.
int getprobinfo(const SolverControl& control, int code);

// 0 the engine tolerance, 1 gap, 2 (5002), 3 (6010), 4 (1092), 5 (1091), 6 (1014), 7 cutoff, 8 1e-4.
// Returns 1, or 0 with 1e-8 written for another code.
int gettolerance(const SolverControl& control, double& out, int code);

// 0 iteration limit, 1 time limit, 2 node limit, 3 solution limit, 4 (6001), 5 (6002); 0 otherwise.
double getlimit(const SolverControl& control, int code);

// 1 for the linear types, 3 for the non-smooth ones, 0 for the smooth nonlinear ones.
int getprobkind(const SolverControl& control);

// Engine option flags: which 0 derivative options, 1 always 1, 3 the bounds requirement of the
// population search, 4 (1007).
int getengineflags(const SolverControl& control, int which);

// Evaluates every row into values[0..numrows-1] and the objective into values[numrows] at x.
// Returns 1, or 0 when the problem's evaluation callback failed.
int evalfuncs(SolverControl& control, double* values, const double* x);
// evalfuncs at the record's current point with column ja set to va and jb to vb (nonlinear problems).
int evalfuncs2(SolverControl& control, double* values, int ja, double va, int jb, double vb);
int evalfuncs1(SolverControl& control, double* values, int j, double v);

// Column bounds (count each) and row bounds (numrows each) of the problem as the engines see them.
void getbounds(const SolverControl& control, double* lb, double* ub, double* rowLower, double* rowUpper);

void getintflags(const SolverControl& control, int* flags);
void getstartpoint(const SolverControl& control, double* x);

// Every matrix entry column by column, then every nonzero objective coefficient. Returns 1, or 0 as
// soon as the store operation returns 0.
int enumnonzeros(SolverControl& control, void* context, StoreOperation store);

// The same enumeration, handing each entry to store(row, column, value): a store known where the
// enumeration is called is taken in line, entry by entry, without a call through a pointer.
template <typename Store> int enumnonzeros(SolverControl& control, Store&& store) {
    const ProblemRecord& problem = *control.problem;
    const int numrows = problem.numrows;
    if (problem.dense()) {
        for (int j = 0; j < problem.numcols; ++j) {
            const double* column = problem.matval + static_cast<std::ptrdiff_t>(j) * numrows;
            for (int i = 0; i < numrows; ++i) {
                if (store(i, j, column[i]) == 0) {
                    return 0;
                }
            }
        }
    } else {
        for (int j = 0; j < problem.numcols; ++j) {
            const int begin = problem.matbeg[j];
            const int end = begin + problem.matcnt[j];
            for (int k = begin; k < end; ++k) {
                const int i = problem.matind[k];
                // A slot that an LP text file left unused holds row -1.
                if (i >= 0 && i < numrows && store(i, j, problem.matval[k]) == 0) {
                    return 0;
                }
            }
        }
    }
    const int elastic = elasticCount(control);
    for (int k = 0; k < elastic; ++k) {
        const int index = control.elasticIndex[k];
        if (store(std::abs(index) - 1, problem.numcols + k, index > 0 ? 1.0 : -1.0) == 0) {
            return 0;
        }
    }
    if (elastic != 0) {
        // The elastic problem minimises the sum of the elastic values, as evalfuncs evaluates it; the
        // problem's own costs are not part of it.
        for (int k = 0; k < elastic; ++k) {
            if (store(numrows, problem.numcols + k, 1.0) == 0) {
                return 0;
            }
        }
        return 1;
    }
    for (int j = 0; j < problem.numcols; ++j) {
        if (problem.obj[j] != 0.0 && store(numrows, j, problem.obj[j]) == 0) {
            return 0;
        }
    }
    return 1;
}

// Records a report and returns the stop reason (0 to go on).
int reportprogress(SolverControl& control, int flags, int count, double value);

// Stores the results of a run in the record; the range set may be absent.
void storeresults(SolverControl& control, const ResultSet& results, const RangeSet* ranges);

// The IIS filter's hold on an elastic column's upper bound (upper holds count entries). Row form
// (column < 0): enforce (bound 0) or relax (bound 1e30) the elastic columns of 0-based row `row`; 0 when
// the row has none or, relaxing, is not enforced. Column form (column >= numcols): enforce that elastic
// column, with its partner of an equality row; 0 for an invalid index. Returns 1 on success.
int setelastic(SolverControl& control, int column, int row, bool enforce, double* upper);

// Leaves results of the run to be stored when first asked for, over those stored already.
void deferresults(SolverControl& control, std::unique_ptr<DeferredResults> deferred);

} // namespace lindral
