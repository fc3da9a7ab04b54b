#pragma once

#include "solver/engineRun.h"
#include "solver/linear/exactOutcome.h"

#include <chrono>

// The progress reports of the exact stage: one per pivot, and between pivots, from inside its
// factorisations, solves and checks, one whenever the last is a tenth of a second old, so that the time
// limit and the caller's callback are heard during work that takes no pivot for minutes.
namespace lindral {

// A report asked the exact stage to stop: thrown from deep inside its work, caught where the stage ends.
struct ExactStopped {
    ExactVerdict verdict;
};

class ExactReports {
public:
    explicit ExactReports(EngineRun& run);
    // Counts a pivot and reports it, with the phase-1 sum or the objective in the caller's sense.
    void pivot(bool phaseOne, double value);
    // Reports the last report's count and value again when it is old enough.
    void poll();

private:
    void report();

    EngineRun& run_;
    int flags_ = 0;
    double value_ = 0.0;
    std::chrono::steady_clock::time_point last_;
};

} // namespace lindral
