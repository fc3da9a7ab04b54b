#pragma once

#include "solver/problemRecord.h"

#include <memory>

// The registry of live problems. A handle is looked up, never dereferenced, so a stale or foreign
// handle is refused instead of reading freed memory.
namespace lindral {

HPROBLEM registerProblem(std::unique_ptr<ProblemRecord> problem);

// The record of a live handle, or null.
ProblemRecord* findProblem(HPROBLEM lp);

std::unique_ptr<ProblemRecord> releaseProblem(HPROBLEM lp);

constexpr bool isAllProblems(HPROBLEM lp) {
    return lp == nullptr || lp == LINDRAL_ALL_PROBLEMS;
}

// The handle check that opens every entry point taking a handle: reports "lp pointer is NULL" or
// "lp pointer is invalid" (code 1) under the caption and returns null on failure.
ProblemRecord* checkHandle(const char* caption, HPROBLEM lp);

// The handle check, then the busy rule of every entry point that changes or reads a problem's state: while
// the problem's run (or linearity diagnosis) is under way, its callbacks may change parameters and read the
// progress, nothing else. Reports "problem is being optimized" (code 1) and returns null on failure.
ProblemRecord* checkIdleHandle(const char* caption, HPROBLEM lp);

} // namespace lindral
