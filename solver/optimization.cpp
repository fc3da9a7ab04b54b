#include "solver/optimization.h"

#include "solver/api.h"
#include "solver/handles.h"
#include "solver/linear/linearEngine.h"
#include "solver/messages.h"
#include "solver/nonlinear/nlpEngine.h"
#include "solver/population/nspEngine.h"
#include "solver/problemAccess.h"
#include "solver/problemTypes.h"

namespace lindral {

void optimizeWith(ProblemRecord& problem, const EngineDescriptor* engine) {
    // A callback may try to unload the problem: unloadprob refuses while the run holds it.
    const BusyScope busy(problem);
    problem.dropResults();
    if (runbegin(problem.control) == 0) {
        problem.status = solutionStatus(problem, ResultOutOfMemory);
        runend(problem.control);
        return;
    }
    if (problem.x.empty()) {
        problem.x.assign(problem.numcols, 0.0);
    }
    problem.progress = ProgressBlock{};
    problem.status = solutionStatus(problem, runengine(engine));
    runend(problem.control);
}

int optimize(HPROBLEM lp) {
    constexpr const char* caption = "optimize";
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    if (beyondLimits(problem->type, problem->numcols, problem->numrows)) {
        return fail(caption, 1, "numcols or numrows is too large");
    }
    const EngineDescriptor engine = isLinearType(problem->type)      ? linearEngine(problem->control)
                                    : isNonsmoothType(problem->type) ? nspEngine(problem->control)
                                                                     : nlpEngine(problem->control);
    optimizeWith(*problem, &engine);
    return 0;
}

int mipoptimize(HPROBLEM lp) {
    constexpr const char* caption = "mipoptimize";
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    const int type = problem->type;
    if (type == TypeLp || type == TypeQp || type == TypeNlp) {
        return fail(caption, 1, "loadctype has not been called");
    }
    if (type != TypeNsp && type != TypeMinsp && beyondLimits(type, problem->numcols, problem->numrows)) {
        return fail(caption, 1, "numcols or numrows is too large");
    }
    return lindral::optimize(lp);
}

} // namespace lindral
