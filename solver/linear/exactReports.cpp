#include "solver/linear/exactReports.h"

#include "solver/linear/linearWorkspace.h"
#include "solver/problemAccess.h"

namespace lindral {
namespace {

// Often enough that a time limit, read in whole seconds at reports, ends the stage within half a second of
// it; seldom enough that the callback costs nothing beside the work.
constexpr std::chrono::milliseconds ReportInterval{100};

} // namespace

// The first reports between pivots repeat what the phases reported last: their end's objective, or its
// phase-1 sum where they ended infeasible.
ExactReports::ExactReports(EngineRun& run) : run_(run), last_(std::chrono::steady_clock::now()) {
    LinearWorkspace& w = workspaceOf(run);
    flags_ = ReportIteration;
    if (run.result == ResultInfeasible) {
        flags_ |= ReportInfeasibility;
        value_ = w.t(w.m + 1, 0);
    } else {
        const double objective = scaled(w.t(0, 0), w.objectiveExponent());
        value_ = w.maximise ? -objective : objective;
    }
}

void ExactReports::pivot(bool phaseOne, double value) {
    ++workspaceOf(run_).iterations;
    flags_ = ReportIteration | (phaseOne ? ReportInfeasibility : 0);
    value_ = value;
    report();
}

void ExactReports::poll() {
    if (std::chrono::steady_clock::now() - last_ >= ReportInterval) {
        report();
    }
}

void ExactReports::report() {
    last_ = std::chrono::steady_clock::now();
    switch (reportprogress(*run_.control, flags_, workspaceOf(run_).iterations, value_)) {
    case StopNone:
        return;
    case StopIterationLimit:
        throw ExactStopped{ExactVerdict::IterationLimit};
    case StopTimeLimit:
        throw ExactStopped{ExactVerdict::TimeLimit};
    default:
        throw ExactStopped{ExactVerdict::CallbackStop};
    }
}

} // namespace lindral
