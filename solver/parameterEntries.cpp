#include "solver/api.h"
#include "solver/handles.h"
#include "solver/messages.h"

#include <type_traits>

namespace lindral {
namespace {

template <typename T> void writeIfGiven(T* pointer, T value) {
    if (pointer != nullptr) {
        *pointer = value;
    }
}

constexpr const char* unknownParameter = "whichparam is out of range";

// What sets the integer and the real entry points apart: their table, where a problem keeps their values,
// and (integers only) the process-wide parameters, which need no handle.
template <typename Value> struct ParameterKind;

template <> struct ParameterKind<int> {
    static constexpr const auto& table = IntParameters;
    static auto& values(ProblemRecord& problem) { return problem.control.parameters.ints; }
    static bool processWide(int index) { return isProcessParameter(index); }
};

template <> struct ParameterKind<double> {
    static constexpr const auto& table = RealParameters;
    static auto& values(ProblemRecord& problem) { return problem.control.parameters.reals; }
    static bool processWide(int) { return false; }
};

template <typename Value>
int describe(const char* caption, int whichparam, Value* def, Value* min, Value* max) {
    const int index = parameterIndex(ParameterKind<Value>::table, whichparam);
    if (index < 0) {
        return fail(caption, 1, unknownParameter);
    }
    const auto& info = ParameterKind<Value>::table[index];
    writeIfGiven(def, info.defaultValue);
    writeIfGiven(min, info.minimum);
    writeIfGiven(max, info.maximum);
    return 0;
}

// The table index of the addressed parameter and the problem that holds it (null for a process-wide
// one); false, after the report, when the handle or the id is refused.
template <typename Value>
bool locate(const char* caption, HPROBLEM lp, int whichparam, int& index, ProblemRecord*& problem) {
    index = parameterIndex(ParameterKind<Value>::table, whichparam);
    problem = nullptr;
    if (ParameterKind<Value>::processWide(index)) {
        return true;
    }
    problem = checkHandle(caption, lp);
    if (problem == nullptr) {
        return false;
    }
    if (index < 0) {
        fail(caption, 1, unknownParameter);
        return false;
    }
    return true;
}

template <typename Value> int setParameter(const char* caption, HPROBLEM lp, int whichparam, Value newvalue) {
    int index = 0;
    ProblemRecord* problem = nullptr;
    if (!locate<Value>(caption, lp, whichparam, index, problem)) {
        return 1;
    }
    const auto& info = ParameterKind<Value>::table[index];
    if (!info.admits(newvalue)) {
        return fail(caption, 2, "newvalue is out of range");
    }
    if (problem != nullptr) {
        ParameterKind<Value>::values(*problem)[index] = newvalue;
    } else if constexpr (std::is_same_v<Value, int>) {
        setProcessParameter(index, newvalue);
    }
    return 0;
}

template <typename Value> int getParameter(const char* caption, HPROBLEM lp, int whichparam, Value* value_p) {
    int index = 0;
    ProblemRecord* problem = nullptr;
    if (!locate<Value>(caption, lp, whichparam, index, problem)) {
        return 1;
    }
    if (problem != nullptr) {
        writeIfGiven(value_p, ParameterKind<Value>::values(*problem)[index]);
    } else if constexpr (std::is_same_v<Value, int>) {
        writeIfGiven(value_p, processParameter(index));
    }
    return 0;
}

using CallbackSlot = LindralCallback SolverControl::*;

int setCallback(const char* caption, HPROBLEM lp, CallbackSlot slot, LindralCallback callback) {
    ProblemRecord* problem = checkHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    problem->control.*slot = callback;
    return 0;
}

int getCallback(const char* caption, HPROBLEM lp, CallbackSlot slot, LindralCallback* callback_p) {
    ProblemRecord* problem = checkHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    writeIfGiven(callback_p, problem->control.*slot);
    return 0;
}

} // namespace

int infointparam(int whichparam, int* defvalue_p, int* minvalue_p, int* maxvalue_p) {
    return describe("infointparam", whichparam, defvalue_p, minvalue_p, maxvalue_p);
}

int infodblparam(int whichparam, double* defvalue_p, double* minvalue_p, double* maxvalue_p) {
    return describe("infodblparam", whichparam, defvalue_p, minvalue_p, maxvalue_p);
}

int setintparam(HPROBLEM lp, int whichparam, int newvalue) {
    return setParameter("setintparam", lp, whichparam, newvalue);
}

int getintparam(HPROBLEM lp, int whichparam, int* value_p) {
    return getParameter("getintparam", lp, whichparam, value_p);
}

int setdblparam(HPROBLEM lp, int whichparam, double newvalue) {
    return setParameter("setdblparam", lp, whichparam, newvalue);
}

int getdblparam(HPROBLEM lp, int whichparam, double* value_p) {
    return getParameter("getdblparam", lp, whichparam, value_p);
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
    return setCallback("setlpcallbackfunc", lp, &SolverControl::lpCallback, callback);
}

int setmipcallbackfunc(HPROBLEM lp, LindralCallback callback) {
    return setCallback("setmipcallbackfunc", lp, &SolverControl::mipCallback, callback);
}

int getlpcallbackfunc(HPROBLEM lp, LindralCallback* callback_p) {
    return getCallback("getlpcallbackfunc", lp, &SolverControl::lpCallback, callback_p);
}

int getmipcallbackfunc(HPROBLEM lp, LindralCallback* callback_p) {
    return getCallback("getmipcallbackfunc", lp, &SolverControl::mipCallback, callback_p);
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
