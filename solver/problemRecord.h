#pragma once

#include "solver/parameters.h"

#include <array>
#include <cstdint>
#include <lindral.h>
#include <memory>
#include <string>
#include <vector>

// The record behind a problem handle and its control block.
namespace lindral {

struct ProblemRecord;

// What the last progress reports left; cleared by every optimisation.
struct ProgressBlock {
    double objective = 0.0;
    double infeasibility = 0.0;
    double bestValue = 0.0;
    int iterations = 0;
    int nodes = 0;
    int totalIterations = 0;
    int incumbents = 0;
};

// Stop reasons of the last progress report.
enum StopReason : int {
    StopNone = 0,
    StopIterationLimit = 1,
    StopCallback = 2,
    StopTimeLimit = 3,
    StopNodeLimit = 4,
    StopSolutionLimit = 5,
};

struct SolverControl {
    ProblemRecord* problem = nullptr;
    LindralCallback lpCallback = nullptr;
    LindralCallback mipCallback = nullptr;
    // 0 after a load; any other value marks the objective as not plainly linear.
    int classification = 0;
    ParameterValues parameters;
    std::int64_t startSecond = 0;
    std::int64_t timeLimit = 0;
    int stopReason = StopNone;
    // IIS mode: 0 off, 1 rows and bounds filtered, 2 rows only, above 2 the filter's progress.
    // While it is on, elastic column k (numcols + k) adds its value to row elasticIndex[k] - 1 (positive
    // entry) or subtracts it (negative entry).
    int iisMode = 0;
    std::vector<int> elasticIndex;
    std::vector<double> elasticValue;
    // Set by the filter when the elastic problem needed no elastic column: the problem is feasible.
    bool iisFeasible = false;
};

// The irreducible infeasible subset found by the last findiis.
struct IisResult {
    // True once findiis has run, even when it found the problem feasible (no set, status 2).
    bool recorded = false;
    int status = 0;         // 1 the filter completed, 2 it did not
    bool writeOnly = false; // iiswrite: the LP text writer writes only the set
    std::vector<int> rows;
    std::vector<int> rowStatus;
    std::vector<int> columns;
    std::vector<int> columnStatus;
};

// Results of the last run that are worked out from the engine's final state only when first asked for:
// most callers read the point and nothing else.
struct DeferredResults {
    virtual ~DeferredResults() = default;
    // Stores the results in the record (through storeresults).
    virtual void complete(SolverControl& control) = 0;
    // Hands back what the results held, for later runs to reuse.
    virtual void recycle() = 0;
};

// A caller's array of the sizes given at load; absent arrays are null.
struct ProblemRecord {
    HPROBLEM handle = nullptr;
    std::string name;
    int type = 0;
    int numcols = 0;
    int numrows = 0;
    int objsen = 1;
    double* obj = nullptr;
    double* rhs = nullptr;
    char* sense = nullptr;
    int* matbeg = nullptr; // null with matcnt and matind: the matrix is dense
    int* matcnt = nullptr;
    int* matind = nullptr;
    double* matval = nullptr;
    double* var = nullptr;
    double* lb = nullptr;
    double* ub = nullptr;
    double* rngval = nullptr;
    int colspace = 0;
    int rowspace = 0;
    int nzspace = 0;
    char* ctype = nullptr;
    char* objtype = nullptr;
    char* matvaltype = nullptr;
    LindralFuncEval funceval = nullptr;
    LindralJacobian jacobian = nullptr;

    ProgressBlock progress;
    int status = 0;
    double objval = 0.0;
    // Results owned by the library; an empty vector has not been produced (yet).
    std::vector<double> x;
    std::vector<double> pi;
    std::vector<double> slack;
    std::vector<double> dj;
    int firstColumn = 0;
    int lastColumn = 0;
    int firstRow = 0;
    int lastRow = 0;
    std::array<std::vector<double>, 3> columnRanges;
    std::array<std::vector<double>, 3> rowRanges;
    // Results still to be worked out; read the ones above only after completeResults.
    std::unique_ptr<DeferredResults> deferredResults;

    IisResult iis;
    // Nonzero while a run (or a linearity diagnosis) is using the record: unloadprob then refuses.
    int busy = 0;

    SolverControl control;

    ProblemRecord() { control.problem = this; }
    ProblemRecord(const ProblemRecord&) = delete;
    ProblemRecord& operator=(const ProblemRecord&) = delete;

    bool dense() const { return matbeg == nullptr; }
    bool maximises() const { return objsen == -1; }
    // Column types count only when some column is not continuous and parameter 2501 leaves them on.
    bool isInteger() const;
    // Works out the deferred results, if any.
    void completeResults();
    // Drops the deferred results unread (a new run, an unload).
    void dropResults();
};

// Marks a record as in use for a scope (see ProblemRecord::busy).
class BusyScope {
public:
    explicit BusyScope(ProblemRecord& problem) : problem_(problem) { ++problem_.busy; }
    ~BusyScope() { --problem_.busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    ProblemRecord& problem_;
};

} // namespace lindral
