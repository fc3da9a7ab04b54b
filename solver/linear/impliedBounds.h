#pragma once

#include "solver/engineRun.h"

#include <vector>

// Bounds that the rows put on columns without a bound on one side. Every point inside the rows' bounds and
// the columns' box keeps them, so a proof over the box may take them in place of an infinite bound: a
// reduced cost a rounding below 0 on a flow column that only a big-M row bounds then costs a rounding of
// that bound, not the whole proof. Taken only for the nodes of branch and bound, which need the proof of
// a verdict and no more; a solve whose point is reported (a linear program alone, the root, an incumbent)
// goes on where the box's bounds leave the floating-point proof open, to the refined evidence and its
// point. With an incumbent, a node's row c x <= its value (NodeProof::cutoff) bounds them too: what they
// then prove holds for every point of the node that could beat the incumbent, which is all that pruning
// the node asks.
namespace lindral {

class ImpliedBounds {
public:
    // Reads the workspace's caller-unit bounds (callerColumns) when first asked.
    explicit ImpliedBounds(EngineRun& run)
        : run_(run), wanted_(run.branching != nullptr && run.branching->floatingOnly) {}

    // Narrows an infinite lower or upper bound of column j (1-based, the caller's units) to one that the
    // rows give, rounded outward; true when one of them became finite.
    bool narrow(int j, double& lower, double& upper);

private:
    bool derive();

    EngineRun& run_;
    bool wanted_;
    bool derived_ = false;
    // The box with the bounds derived so far.
    std::vector<double> lower_;
    std::vector<double> upper_;
};

} // namespace lindral
