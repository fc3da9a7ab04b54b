#pragma once

#include "solver/linear/exactBasis.h"

// The exact simplex over an exact basis: phase 1 on the basic variables' distances outside their bounds,
// phase 2 on the costs, the largest reduced cost entering, or Bland's rule after a run of pivots that did
// not move.
//
// A final basis of the floating-point phases is most often exactly optimal but for basic variables that lie
// outside their bounds by a few roundings, at a degenerate vertex. Phase 1 would walk them back one by one,
// far from the optimum; instead, a basic variable outside its bound by less than half the feasibility
// tolerance has its bound shifted to its value for the ratio tests of phase 2, and leaves the basis onto its
// own bound. An optimal basis is then exactly dual feasible, so the duals bound the exact optimum from below
// by the objective at its basic solution, which lies inside every bound within the tolerance. Infeasible and
// unbounded verdicts take no shift: phase 1 proves the one exactly, and a ray found with shifted bounds is
// claimed only once phase 1 without shifts has found an exactly feasible point for it.
namespace lindral {

class ExactSimplex {
public:
    ExactSimplex(EngineRun& run, ExactReports& reports, ExactProblem lp, std::vector<At> at, bool pointHolds,
                 bool pivots);
    // Decides exactly whether a point meets the rows and bounds, without shifts (no costs are priced).
    static ExactSimplex feasibility(EngineRun& run, ExactReports& reports, ExactProblem lp,
                                    std::vector<At> at);

    ExactOutcome solve();
    const ExactBasis& basis() const { return basis_; }

private:
    const ExactProblem& lp() const { return basis_.problem(); }
    // Variable v outside its bounds beyond what a shift may take up.
    bool beyondShift(int v) const;
    bool feasible() const;
    bool shifted() const;
    // Phase 1 prices the sum of the basic variables' distances outside their bounds; phase 2 the costs.
    mpq_class basicCost(int v, bool phaseOne) const;
    void duals(bool phaseOne);
    // Whether the phase 2 duals of the basis bound the exact optimum within the gap tolerance of the
    // objective at the phases' point; then that point is taken as the optimum.
    bool keepsPoint();
    // Whether phase 1's duals prove the problem infeasible as they stand.
    bool provesInfeasible() const;
    // Adds the least of d z over the nonbasic variables' box to `least`; false where d calls for an
    // infinite bound.
    bool leastOverNonbasicBox(bool withCost, mpq_class& least) const;
    // The direction (1 up, -1 down) in which nonbasic variable v lowers the objective, with the base-2
    // logarithm of its reduced cost's size, roughly, in log2Size, or 0 where it is basic, fixed or gains
    // nothing.
    int improvement(int v, bool phaseOne, double& log2Size) const;
    // The entering variable and its direction (1 up, -1 down), or -1: the one of the largest reduced cost,
    // or by Bland's rule, the first, which is what keeps Bland's rule from cycling.
    int price(bool phaseOne, bool bland, int& direction) const;
    // The leaving variable, the bound it meets and the step to it, by the least ratio (ties to the lowest
    // index), or -1.
    int ratio(int q, int direction, bool phaseOne, At& hit, mpq_class& step) const;
    // Counts the pivot about to be taken and reports it; throws ExactStopped where the report asks to stop.
    void reportPivot(bool phaseOne);
    // Whether the variable that the phases' ray moved, or else q, improves the objective along a ray that
    // no variable stops, from a basic solution inside every bound without shifts; the entering column is
    // then the ray's.
    bool raysOut(int q);

    EngineRun& run_;
    ExactReports& reports_;
    ExactBasis basis_;
    // No bound is shifted any more: a ray was found with shifted bounds.
    bool strict_ = false;
    // The phases called the problem optimal at a point within the tolerance.
    bool pointHolds_ = false;
    // It may pivot.
    bool pivots_ = true;
    // The variable that the phases' ray moved, or -1.
    int rayVariable_ = -1;
    // Where the phases ended infeasible, a basis that its duals do not prove so is tried on a part of the
    // rows first.
    bool onRows_ = false;
};

} // namespace lindral
