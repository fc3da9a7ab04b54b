#pragma once

#include "solver/tests/knownOptimumLp.h"

#include <cstdint>
#include <string>

// One member of a family of small linear programs whose truth is known by construction, over 0 to 9
// decades of row and column scaling: a fifth infeasible, a fifth unbounded along a true ray, and the rest
// optimal at a chosen point, among them near-rays (bounded, with a direction that leaves one row only at a
// tiny rate), vertices with as many tight rows as basic columns and degenerate ones with more.
struct DecadeFamilyMember {
    KnownOptimumLp lp;
    int status = 0;
    std::string name;
};

// The member of that index, the same on every run.
DecadeFamilyMember decadeFamilyMember(std::uint64_t index);
