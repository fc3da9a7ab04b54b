#pragma once

#include "solver/engineRun.h"

// The linear engine's solve: the phases, then the floating-point evidence of their status, and where that
// cannot settle it, the exact stage (linearSolve.cpp).
namespace lindral {

// What judges the status of each solve in floating point: nullptr when it is proved, else the name of the
// check that left it open.
using EvidenceCheck = const char* (*)(EngineRun& run);

// How many statuses the floating-point evidence and the refined one proved, and how many solves went on to
// the exact stage, in this process so far (one whose infeasible or unbounded end the stage does not settle
// as it stands is solved again from a fresh basis, whose end either evidence may then prove).
struct StageCounts {
    long floating = 0;
    long refined = 0;
    long exact = 0;
};
StageCounts stageCounts();

// For tests: `check` judges every solve in place of lpevidence and the refined evidence while this object
// lives, so that a test can send a status to the exact stage without a problem that needs it. Not for a
// process in which another thread solves meanwhile.
class EvidenceStandIn {
public:
    explicit EvidenceStandIn(EvidenceCheck check);
    ~EvidenceStandIn();
    EvidenceStandIn(const EvidenceStandIn&) = delete;
    EvidenceStandIn& operator=(const EvidenceStandIn&) = delete;

private:
    EvidenceCheck kept_;
};

} // namespace lindral
