#include "solver/api.h"
#include "solver/handles.h"
#include "solver/messages.h"

namespace lindral {
namespace {

template <typename T> void writeIfGiven(T* pointer, T value) {
    if (pointer != nullptr) {
        *pointer = value;
    }
}

constexpr const char* unknownParameter = "whichparam is out of range";

} // namespace

int infointparam(int whichparam, int* defvalue_p, int* minvalue_p, int* maxvalue_p) {
    const int index = intParameterIndex(whichparam);
    if (index < 0) {
        return fail("infointparam", 1, unknownParameter);
    }
    const IntParameterInfo& info = IntParameters[index];
    writeIfGiven(defvalue_p, info.defaultValue);
    writeIfGiven(minvalue_p, info.minimum);
    writeIfGiven(maxvalue_p, info.maximum);
    return 0;
}

int infodblparam(int whichparam, double* defvalue_p, double* minvalue_p, double* maxvalue_p) {
    const int index = realParameterIndex(whichparam);
    if (index < 0) {
        return fail("infodblparam", 1, unknownParameter);
    }
    const RealParameterInfo& info = RealParameters[index];
    writeIfGiven(defvalue_p, info.defaultValue);
    writeIfGiven(minvalue_p, info.minimum);
    writeIfGiven(maxvalue_p, info.maximum);
    return 0;
}

int setintparam(HPROBLEM lp, int whichparam, int newvalue) {
    constexpr const char* caption = "setintparam";
    const int index = intParameterIndex(whichparam);
    ProblemRecord* problem = nullptr;
    if (!isProcessParameter(index)) {
        problem = checkHandle(caption, lp);
        if (problem == nullptr) {
            return 1;
        }
        if (index < 0) {
            return fail(caption, 1, unknownParameter);
        }
    }
    const IntParameterInfo& info = IntParameters[index];
    if (newvalue < info.minimum || newvalue > info.maximum) {
        return fail(caption, 2, "newvalue is out of range");
    }
    if (problem == nullptr) {
        setProcessParameter(index, newvalue);
    } else {
        problem->control.parameters.ints[index] = newvalue;
    }
    return 0;
}

int getintparam(HPROBLEM lp, int whichparam, int* value_p) {
    constexpr const char* caption = "getintparam";
    const int index = intParameterIndex(whichparam);
    if (isProcessParameter(index)) {
        writeIfGiven(value_p, processParameter(index));
        return 0;
    }
    ProblemRecord* problem = checkHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    if (index < 0) {
        return fail(caption, 1, unknownParameter);
    }
    writeIfGiven(value_p, problem->control.parameters.ints[index]);
    return 0;
}

int setdblparam(HPROBLEM lp, int whichparam, double newvalue) {
    constexpr const char* caption = "setdblparam";
    ProblemRecord* problem = checkHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    const int index = realParameterIndex(whichparam);
    if (index < 0) {
        return fail(caption, 1, unknownParameter);
    }
    const RealParameterInfo& info = RealParameters[index];
    if (!(newvalue >= info.minimum && newvalue <= info.maximum)) {
        return fail(caption, 2, "newvalue is out of range");
    }
    problem->control.parameters.reals[index] = newvalue;
    return 0;
}

int getdblparam(HPROBLEM lp, int whichparam, double* value_p) {
    constexpr const char* caption = "getdblparam";
    ProblemRecord* problem = checkHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    const int index = realParameterIndex(whichparam);
    if (index < 0) {
        return fail(caption, 1, unknownParameter);
    }
    writeIfGiven(value_p, problem->control.parameters.reals[index]);
    return 0;
}

int setdefaults(HPROBLEM lp) {
    if (isAllProblems(lp)) {
        for (int index = 0; index < ProcessParameterCount; ++index) {
            setProcessParameter(index, IntParameters[index].defaultValue);
        }
        return 0;
    }
    ProblemRecord* problem = findProblem(lp);
    if (problem == nullptr) {
        return fail("setdefaults", 1, "lp pointer is invalid");
    }
    problem->control.parameters.setDefaults();
    return 0;
}

int setlpcallbackfunc(HPROBLEM lp, LindralCallback callback) {
    ProblemRecord* problem = checkHandle("setlpcallbackfunc", lp);
    if (problem == nullptr) {
        return 1;
    }
    problem->control.lpCallback = callback;
    return 0;
}

int setmipcallbackfunc(HPROBLEM lp, LindralCallback callback) {
    ProblemRecord* problem = checkHandle("setmipcallbackfunc", lp);
    if (problem == nullptr) {
        return 1;
    }
    problem->control.mipCallback = callback;
    return 0;
}

int getlpcallbackfunc(HPROBLEM lp, LindralCallback* callback_p) {
    ProblemRecord* problem = checkHandle("getlpcallbackfunc", lp);
    if (problem == nullptr) {
        return 1;
    }
    writeIfGiven(callback_p, problem->control.lpCallback);
    return 0;
}

int getmipcallbackfunc(HPROBLEM lp, LindralCallback* callback_p) {
    ProblemRecord* problem = checkHandle("getmipcallbackfunc", lp);
    if (problem == nullptr) {
        return 1;
    }
    writeIfGiven(callback_p, problem->control.mipCallback);
    return 0;
}

int getcallbackinfo(HPROBLEM lp, int whichinfo, void* result_p) {
    constexpr const char* caption = "getcallbackinfo";
    ProblemRecord* problem = checkHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    const ProgressBlock& progress = problem->progress;
    double* real = static_cast<double*>(result_p);
    int* integer = static_cast<int*>(result_p);
    switch (whichinfo) {
    case 1:
        writeIfGiven(real, progress.objective);
        return 0;
    case 3:
        writeIfGiven(real, progress.infeasibility);
        return 0;
    case 5:
        writeIfGiven(
            integer,
            progress.infeasibility <= problem->control.parameters.realValue(param::LinearTolerance) ? 1 : 0);
        return 0;
    case 7:
        writeIfGiven(integer, progress.iterations);
        return 0;
    case 8:
        writeIfGiven(real, progress.bestValue);
        return 0;
    case 10:
        writeIfGiven(integer, progress.nodes);
        return 0;
    case 12:
        writeIfGiven(integer, progress.totalIterations);
        return 0;
    default:
        return fail(caption, 1, "whichinfo is out of range");
    }
}

} // namespace lindral
