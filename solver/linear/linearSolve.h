#pragma once

#include "solver/engineRun.h"

// The linear engine's solve: the phases, then the evidence of their status, and where the evidence fails,
// the ways of solving again (linearSolve.cpp).
namespace lindral {

// The ways of solving again, in the order they are tried, each different from the solve before: from the
// final basis entered afresh into the tableau as set up, which sheds the rounding that many pivots gather;
// from the start with perturbed bounds and back; from the start with small pivots where no other stops a
// column, or with a coarser pivot tolerance; without the scaling, at both tolerances; with a strict end of
// phase 1; with the scaling, where the caller turned it off: a coefficient that only the scale lifts above
// the tolerances moves its column there.
enum class SolveAgain {
    FreshBasis,
    PerturbedBounds,
    SmallPivots,
    RaisedPivots,
    Unscaled,
    UnscaledRaisedPivots,
    StrictPhaseOne,
    Scaled,
    None
};

inline constexpr int SolveAgainWays = static_cast<int>(SolveAgain::None);

// What judges the status of each solve: nullptr when it is proved, else the name of the check that failed.
using EvidenceCheck = const char* (*)(EngineRun& run);

// For tests: `check` judges every solve in place of lpevidence while this object lives, so that a test can
// make a status fail its evidence without a problem that does. Not for a process in which another thread
// solves meanwhile.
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
