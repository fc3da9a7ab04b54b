#include "solver/handles.h"

#include "solver/messages.h"

#include <mutex>
#include <unordered_map>

namespace lindral {
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::unique_ptr<ProblemRecord>> problems;
    // Handles are numbered, not addresses, so a freed handle never names a later problem.
    std::uintptr_t next = 1;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::uintptr_t key(HPROBLEM lp) {
    return reinterpret_cast<std::uintptr_t>(lp);
}

} // namespace

HPROBLEM registerProblem(std::unique_ptr<ProblemRecord> problem) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const std::uintptr_t id = r.next++;
    const HPROBLEM handle = reinterpret_cast<HPROBLEM>(id);
    problem->handle = handle;
    r.problems.emplace(id, std::move(problem));
    return handle;
}

ProblemRecord* findProblem(HPROBLEM lp) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.problems.find(key(lp));
    return found == r.problems.end() ? nullptr : found->second.get();
}

std::unique_ptr<ProblemRecord> releaseProblem(HPROBLEM lp) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.problems.find(key(lp));
    if (found == r.problems.end()) {
        return nullptr;
    }
    std::unique_ptr<ProblemRecord> problem = std::move(found->second);
    r.problems.erase(found);
    return problem;
}

ProblemRecord* checkHandle(const char* caption, HPROBLEM lp) {
    if (isAllProblems(lp)) {
        fail(caption, 1, "lp pointer is NULL");
        return nullptr;
    }
    ProblemRecord* problem = findProblem(lp);
    if (problem == nullptr) {
        fail(caption, 1, "lp pointer is invalid");
    }
    return problem;
}

ProblemRecord* checkIdleHandle(const char* caption, HPROBLEM lp) {
    ProblemRecord* problem = checkHandle(caption, lp);
    if (problem != nullptr && problem->busy != 0) {
        fail(caption, 1, "problem is being optimized");
        return nullptr;
    }
    return problem;
}

} // namespace lindral
