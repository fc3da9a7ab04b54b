#include "solver/api.h"
#include "solver/arrayMode.h"
#include "solver/handles.h"
#include "solver/messages.h"
#include "solver/problemTypes.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace lindral {
namespace {

// The caller's arrays of a load, as they are checked and stored.
struct LoadArrays {
    double* obj;
    double* rhs;
    char* sense;
    int* matbeg;
    int* matcnt;
    int* matind;
    double* matval;
    double* var;
    double* lb;
    double* ub;
};

bool isDenseMarker(const int* array) {
    return array != nullptr && array[0] == -1;
}

// Array-mode checks of both loads, in the order of their arguments; the message of the first failure, or
// null. Without rows (a nonlinear problem may have none) rhs, sense and matval are not looked at; var is
// checked when the load has one.
const char* takeLoadArrays(LoadArrays& a, int numcols, int numrows, int nzspace) {
    const bool rows = numrows > 0;
    if (!takeArray(a.obj, numcols, Presence::Required)) {
        return "obj is not a valid OLE array";
    }
    if (rows && !takeArray(a.rhs, numrows, Presence::Required)) {
        return "rhs is not a valid OLE array";
    }
    if (rows && !takeArray(a.sense, numrows, Presence::Required)) {
        return "sense is not a valid OLE array";
    }
    if (!takeArray(a.matbeg, numcols, Presence::Optional)) {
        return "matbeg is not a valid OLE array";
    }
    if (!takeArray(a.matcnt, numcols, Presence::Optional)) {
        return "matcnt is not a valid OLE array";
    }
    if (!takeArray(a.matind, nzspace, Presence::Optional)) {
        return "matind is not a valid OLE array";
    }
    if (rows && !takeArray(a.matval, nzspace, Presence::Required)) {
        return "matval is not a valid OLE array";
    }
    if (a.var != nullptr && !takeArray(a.var, numcols, Presence::Required)) {
        return "var is not a valid OLE array";
    }
    if (!takeArray(a.lb, numcols, Presence::Required)) {
        return "lb is not a valid OLE array";
    }
    if (!takeArray(a.ub, numcols, Presence::Required)) {
        return "ub is not a valid OLE array";
    }
    return nullptr;
}

// The checks shared by both loads once the arrays are in hand: senses, then the matrix positions.
// Drops the positions of a dense matrix. The message of the first failure, or null.
const char* checkMatrix(LoadArrays& a, int numcols, int numrows, int nzspace, bool ranged) {
    for (int i = 0; i < numrows; ++i) {
        const char s = a.sense[i];
        if (s != 'E' && s != 'L' && s != 'G' && !(ranged && s == 'R')) {
            return "sense element not E, L, G or R";
        }
    }
    const int present = (a.matbeg != nullptr) + (a.matcnt != nullptr) + (a.matind != nullptr);
    if (present != 0 && present != 3) {
        return "matbeg, matcnt, matind are not all valid arrays";
    }
    if (present == 0 || (isDenseMarker(a.matbeg) && isDenseMarker(a.matcnt) && isDenseMarker(a.matind))) {
        a.matbeg = a.matcnt = a.matind = nullptr;
        return nullptr;
    }
    const std::int64_t cells = static_cast<std::int64_t>(numcols) * numrows;
    std::int64_t previousEnd = 0;
    for (int j = 0; j < numcols; ++j) {
        const std::int64_t begin = a.matbeg[j];
        const std::int64_t count = a.matcnt[j];
        if (begin < previousEnd || begin > cells) {
            return "matbeg element is invalid";
        }
        if (count < 0 || count > numrows) {
            return "matcnt element is invalid";
        }
        // The caller's arrays hold nzspace entries: a column must not run past them (none has room when
        // nzspace is 0 or less).
        if (begin + count > nzspace) {
            return "matbeg element is invalid";
        }
        for (std::int64_t k = begin; k < begin + count; ++k) {
            if (a.matind[k] < 0 || a.matind[k] >= numrows) {
                return "matind element is invalid";
            }
        }
        previousEnd = begin + count;
    }
    return nullptr;
}

bool allFinite(const double* values, std::int64_t count) {
    for (std::int64_t k = 0; k < count; ++k) {
        if (!std::isfinite(values[k])) {
            return false;
        }
    }
    return true;
}

// The values the engines compute with: a NaN or an infinite cost, matrix value or right-hand side has no
// meaning (1e30 is the library's infinity), and neither has a NaN bound (an infinite one means no bound).
// The message of the first failure, or null. Runs after checkMatrix, so the matrix positions are valid.
const char* checkValues(const LoadArrays& a, int numcols, int numrows, bool coefficients) {
    if (coefficients && !allFinite(a.obj, numcols)) {
        return "obj element is not finite";
    }
    if (numrows > 0 && !allFinite(a.rhs, numrows)) {
        return "rhs element is not finite";
    }
    if (coefficients) {
        if (a.matbeg == nullptr) {
            if (!allFinite(a.matval, static_cast<std::int64_t>(numcols) * numrows)) {
                return "matval element is not finite";
            }
        } else {
            for (int j = 0; j < numcols; ++j) {
                if (!allFinite(a.matval + a.matbeg[j], a.matcnt[j])) {
                    return "matval element is not finite";
                }
            }
        }
    }
    for (int j = 0; j < numcols; ++j) {
        if (std::isnan(a.lb[j]) || std::isnan(a.ub[j])) {
            return "lb or ub element is NaN";
        }
    }
    return nullptr;
}

std::unique_ptr<ProblemRecord> newProblem(const char* probname, int type, int numcols, int numrows,
                                          int objsen, const LoadArrays& a) {
    auto problem = std::make_unique<ProblemRecord>();
    problem->name = probname != nullptr ? probname : "";
    problem->type = type;
    problem->numcols = numcols;
    problem->numrows = numrows;
    problem->objsen = objsen;
    problem->obj = a.obj;
    problem->rhs = a.rhs;
    problem->sense = a.sense;
    problem->matbeg = a.matbeg;
    problem->matcnt = a.matcnt;
    problem->matind = a.matind;
    problem->matval = a.matval;
    problem->var = a.var;
    problem->lb = a.lb;
    problem->ub = a.ub;
    problem->lastColumn = numcols - 1;
    problem->lastRow = numrows - 1;
    problem->control.parameters.setDefaults();
    return problem;
}

HPROBLEM failLoad(const char* caption, const char* text) {
    fail(caption, 0, text);
    return nullptr;
}

} // namespace

HPROBLEM loadlp(const char* probname, int numcols, int numrows, int objsen, double* obj, double* rhs,
                char* sense, int* matbeg, int* matcnt, int* matind, double* matval, double* lb, double* ub,
                double* rngval, int colspace, int rowspace, int nzspace) {
    constexpr const char* caption = "loadlp";
    if (numcols <= 0 || numrows <= 0) {
        return failLoad(caption, "numcols or numrows <= 0");
    }
    if (numcols > 1000 || numrows > 8192) {
        return failLoad(caption, "numcols or numrows is too large");
    }
    if (objsen != 1 && objsen != -1) {
        return failLoad(caption, "objsen is not -1 or 1");
    }
    if (obj == nullptr || rhs == nullptr) {
        return failLoad(caption, "obj or rhs is not a valid array");
    }
    if (sense == nullptr) {
        return failLoad(caption, "sense is not a valid array");
    }
    if (matval == nullptr) {
        return failLoad(caption, "matval is not a valid array");
    }
    if (lb == nullptr || ub == nullptr) {
        return failLoad(caption, "lb or ub is not a valid array");
    }
    LoadArrays a{obj, rhs, sense, matbeg, matcnt, matind, matval, nullptr, lb, ub};
    if (arrayModeOn()) {
        if (const char* text = takeLoadArrays(a, numcols, numrows, nzspace)) {
            return failLoad(caption, text);
        }
    }
    if (const char* text = checkMatrix(a, numcols, numrows, nzspace, false)) {
        return failLoad(caption, text);
    }
    if (const char* text = checkValues(a, numcols, numrows, true)) {
        return failLoad(caption, text);
    }
    auto problem = newProblem(probname, TypeLp, numcols, numrows, objsen, a);
    problem->rngval = rngval;
    problem->colspace = colspace;
    problem->rowspace = rowspace;
    problem->nzspace = nzspace;
    return registerProblem(std::move(problem));
}

HPROBLEM loadnlp(const char* probname, int numcols, int numrows, int objsen, double* obj, double* rhs,
                 char* sense, int* matbeg, int* matcnt, int* matind, double* matval, double* var, double* lb,
                 double* ub, double* rngval, int nzspace, LindralFuncEval funceval,
                 LindralJacobian jacobian) {
    constexpr const char* caption = "loadnlp";
    if (numcols <= 0) {
        return failLoad(caption, "numcols <= 0");
    }
    if (numrows < 0) {
        return failLoad(caption, "numrows < 0");
    }
    if (numcols > 400 || numrows > 200) {
        return failLoad(caption, "numcols or numrows is too large");
    }
    if (objsen != 1 && objsen != -1) {
        return failLoad(caption, "objsen is not -1 or 1");
    }
    if (obj == nullptr) {
        return failLoad(caption, "obj is not a valid array");
    }
    const bool rows = numrows > 0;
    if (rows && rhs == nullptr) {
        return failLoad(caption, "rhs is not a valid array");
    }
    if (rows && sense == nullptr) {
        return failLoad(caption, "sense is not a valid array");
    }
    if (rows && matval == nullptr) {
        return failLoad(caption, "matval is not a valid array");
    }
    if (var == nullptr) {
        return failLoad(caption, "var is not a valid array");
    }
    if (lb == nullptr || ub == nullptr) {
        return failLoad(caption, "lb or ub is not a valid array");
    }
    if (funceval == nullptr) {
        return failLoad(caption, "funceval is not a valid callback");
    }
    LoadArrays a{obj, rhs, sense, matbeg, matcnt, matind, matval, var, lb, ub};
    if (arrayModeOn()) {
        if (const char* text = takeLoadArrays(a, numcols, numrows, nzspace)) {
            return failLoad(caption, text);
        }
    }
    if (const char* text = checkMatrix(a, numcols, numrows, nzspace, true)) {
        return failLoad(caption, text);
    }
    // Costs and matrix values of a nonlinear problem are measured slopes or placeholders that the jacobian
    // callback fills: only the right-hand sides and bounds are checked.
    if (const char* text = checkValues(a, numcols, numrows, false)) {
        return failLoad(caption, text);
    }
    auto problem = newProblem(probname, TypeNlp, numcols, numrows, objsen, a);
    problem->rngval = rngval;
    problem->nzspace = nzspace;
    problem->funceval = funceval;
    problem->jacobian = jacobian;
    return registerProblem(std::move(problem));
}

int loadctype(HPROBLEM lp, char* ctype) {
    constexpr const char* caption = "loadctype";
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    if (ctype == nullptr) {
        return fail(caption, 2, "ctype is not a valid array");
    }
    if (arrayModeOn() && !takeArray(ctype, problem->numcols, Presence::Required)) {
        return fail(caption, 2, "ctype is not a valid OLE array");
    }
    // Validate before the type changes, so a refused array leaves the problem as it was.
    for (int j = 0; j < problem->numcols; ++j) {
        if (ctype[j] != 'C' && ctype[j] != 'I' && ctype[j] != 'B') {
            return fail(caption, 2, "ctype element is not C, I or B");
        }
    }
    switch (problem->type) {
    case TypeLp:
        problem->type = TypeMip;
        break;
    case TypeQp:
        problem->type = TypeMiqp;
        break;
    case TypeNlp:
        problem->type = TypeMinlp;
        break;
    case TypeNsp:
        problem->type = TypeMinsp;
        break;
    default:
        break;
    }
    problem->ctype = ctype;
    return 0;
}

int loadquad() {
    return fail("loadquad", 1, "This DLL does not support loadquad");
}

int loadnltype(HPROBLEM lp, char* objtype, char* matvaltype) {
    constexpr const char* caption = "loadnltype";
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    if (arrayModeOn()) {
        if (!takeArray(objtype, problem->numcols, Presence::Optional)) {
            return fail(caption, 2, "objtype is not a valid OLE array");
        }
        if (!takeArray(matvaltype, problem->nzspace, Presence::Optional)) {
            return fail(caption, 3, "matvaltype is not a valid OLE array");
        }
    }
    problem->objtype = objtype;
    problem->matvaltype = matvaltype;
    const auto smooth = [](const char* codes, int count) {
        for (int k = 0; k < count; ++k) {
            if (codes[k] != 'L' && codes[k] != 'N') {
                return false;
            }
        }
        return true;
    };
    if (objtype != nullptr && matvaltype != nullptr && smooth(objtype, problem->numcols) &&
        smooth(matvaltype, problem->nzspace)) {
        return 0;
    }
    if (problem->type == TypeLp || problem->type == TypeMip) {
        return fail(caption, 1, "loadnltype cannot be used with loadlp");
    }
    if (problem->type == TypeNlp) {
        problem->type = TypeNsp;
    } else if (problem->type == TypeMinlp) {
        problem->type = TypeMinsp;
    }
    return 0;
}

int unloadprob(HPROBLEM* lp_p) {
    constexpr const char* caption = "unloadprob";
    if (lp_p == nullptr) {
        return fail(caption, 1, "lp_p is not valid");
    }
    ProblemRecord* problem = checkHandle(caption, *lp_p);
    if (problem == nullptr) {
        return 1;
    }
    // Unloading from a callback of the problem's own run would free the record under the solver's feet.
    if (problem->busy != 0) {
        return fail(caption, 2, "problem is being optimized; unload it after optimize returns");
    }
    problem->dropResults();
    releaseProblem(*lp_p);
    return 0;
}

int getproblimits(int type, int* numcols_p, int* numrows_p, int* numints_p) {
    constexpr const char* caption = "getproblimits";
    if (numcols_p == nullptr) {
        return fail(caption, 2, "numcols_p is NULL");
    }
    if (numrows_p == nullptr) {
        return fail(caption, 3, "numrows_p is NULL");
    }
    if (numints_p == nullptr) {
        return fail(caption, 4, "numints_p is NULL");
    }
    ProblemLimits limits{};
    if (!problemLimits(type, limits)) {
        return fail(caption, 1, "problem type is invalid");
    }
    *numcols_p = limits.columns;
    *numrows_p = limits.rows;
    *numints_p = limits.integers;
    return 0;
}

} // namespace lindral
