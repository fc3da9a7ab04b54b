// The exported functions: each sets up the floating-point unit where it computes, and keeps every
// exception inside the library.
#include "solver/api.h"
#include "solver/messages.h"

#include <new>
#include <type_traits>
#if defined(__SSE2__)
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

namespace {

// Round to nearest with every exception masked for the entry point's duration; the caller's
// environment, with its exception flags, comes back afterwards.
class FloatingPointSetup {
public:
    FloatingPointSetup(const FloatingPointSetup&) = delete;
    FloatingPointSetup& operator=(const FloatingPointSetup&) = delete;
#if defined(__SSE2__)
    // Doubles are computed in the SSE unit alone, so its control and status register is the whole
    // environment; reading and writing it costs far less than the full environment calls.
    FloatingPointSetup() : saved_(_mm_getcsr()) {
        constexpr unsigned int allMasks = 0x1f80;
        constexpr unsigned int rounding = 0x6000;
        constexpr unsigned int flags = 0x3f;
        _mm_setcsr((saved_ | allMasks) & ~(rounding | flags));
    }
    ~FloatingPointSetup() {
        _mm_setcsr(saved_);
    }

private:
    unsigned int saved_;
#else
    FloatingPointSetup() {
        std::feholdexcept(&saved_);
        std::fesetround(FE_TONEAREST);
    }
    ~FloatingPointSetup() {
        std::fesetenv(&saved_);
    }

private:
    std::fenv_t saved_;
#endif
};

template <typename Body> auto contained(const char* caption, Body body) -> decltype(body()) {
    using Result = decltype(body());
    const auto failure = [caption](const char* text) {
        if constexpr (std::is_same_v<Result, HPROBLEM>) {
            lindral::fail(caption, 0, text);
            return static_cast<HPROBLEM>(nullptr);
        } else {
            return lindral::fail(caption, 1, text);
        }
    };
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return failure("out of memory");
    } catch (...) {
        return failure("internal error");
    }
}

template <typename Body> auto computing(const char* caption, Body body) -> decltype(body()) {
    const FloatingPointSetup setup;
    return contained(caption, body);
}

} // namespace

extern "C" {

HPROBLEM loadlp(const char* probname, int numcols, int numrows, int objsen, double* obj, double* rhs,
                char* sense, int* matbeg, int* matcnt, int* matind, double* matval, double* lb, double* ub,
                double* rngval, int colspace, int rowspace, int nzspace) {
    return computing("loadlp", [&] {
        return lindral::loadlp(probname, numcols, numrows, objsen, obj, rhs, sense, matbeg, matcnt, matind,
                               matval, lb, ub, rngval, colspace, rowspace, nzspace);
    });
}

HPROBLEM loadnlp(const char* probname, int numcols, int numrows, int objsen, double* obj, double* rhs,
                 char* sense, int* matbeg, int* matcnt, int* matind, double* matval, double* var, double* lb,
                 double* ub, double* rngval, int nzspace, LindralFuncEval funceval,
                 LindralJacobian jacobian) {
    return computing("loadnlp", [&] {
        return lindral::loadnlp(probname, numcols, numrows, objsen, obj, rhs, sense, matbeg, matcnt, matind,
                                matval, var, lb, ub, rngval, nzspace, funceval, jacobian);
    });
}

int loadctype(HPROBLEM lp, char* ctype) {
    return computing("loadctype", [&] { return lindral::loadctype(lp, ctype); });
}

int loadquad(HPROBLEM, int*, int*, int*, double*, int, double*) {
    return contained("loadquad", [] { return lindral::loadquad(); });
}

int loadnltype(HPROBLEM lp, char* objtype, char* matvaltype) {
    return computing("loadnltype", [&] { return lindral::loadnltype(lp, objtype, matvaltype); });
}

int testnltype(HPROBLEM lp, int numtests, double* testvals, int* nonlinear_p, char* objtype,
               char* matvaltype) {
    return computing("testnltype", [&] {
        return lindral::testnltype(lp, numtests, testvals, nonlinear_p, objtype, matvaltype);
    });
}

int unloadprob(HPROBLEM* lp_p) {
    return contained("unloadprob", [&] { return lindral::unloadprob(lp_p); });
}

int getproblimits(void*, int type, int* numcols_p, int* numrows_p, int* numints_p) {
    return computing("getproblimits",
                     [&] { return lindral::getproblimits(type, numcols_p, numrows_p, numints_p); });
}

int optimize(HPROBLEM lp) {
    return computing("optimize", [&] { return lindral::optimize(lp); });
}

int mipoptimize(HPROBLEM lp) {
    return computing("mipoptimize", [&] { return lindral::mipoptimize(lp); });
}

int solution(HPROBLEM lp, int* lpstat_p, double* objval_p, double* x, double* pi, double* slack, double* dj) {
    return computing("solution", [&] { return lindral::solution(lp, lpstat_p, objval_p, x, pi, slack, dj); });
}

int objsa(HPROBLEM lp, int begin, int end, double* lower, double* upper) {
    return computing("objsa", [&] { return lindral::objsa(lp, begin, end, lower, upper); });
}

int rhssa(HPROBLEM lp, int begin, int end, double* lower, double* upper) {
    return computing("rhssa", [&] { return lindral::rhssa(lp, begin, end, lower, upper); });
}

int varstat(HPROBLEM lp, int begin, int end, double* mid, double* disp, double* lower, double* upper) {
    return computing("varstat", [&] { return lindral::varstat(lp, begin, end, mid, disp, lower, upper); });
}

int constat(HPROBLEM lp, int begin, int end, double* mid, double* disp, double* lower, double* upper) {
    return computing("constat", [&] { return lindral::constat(lp, begin, end, mid, disp, lower, upper); });
}

int infointparam(HPROBLEM, int whichparam, int* defvalue_p, int* minvalue_p, int* maxvalue_p) {
    return contained("infointparam",
                     [&] { return lindral::infointparam(whichparam, defvalue_p, minvalue_p, maxvalue_p); });
}

int infodblparam(HPROBLEM, int whichparam, double* defvalue_p, double* minvalue_p, double* maxvalue_p) {
    return contained("infodblparam",
                     [&] { return lindral::infodblparam(whichparam, defvalue_p, minvalue_p, maxvalue_p); });
}

int setintparam(HPROBLEM lp, int whichparam, int newvalue) {
    return contained("setintparam", [&] { return lindral::setintparam(lp, whichparam, newvalue); });
}

int getintparam(HPROBLEM lp, int whichparam, int* value_p) {
    return contained("getintparam", [&] { return lindral::getintparam(lp, whichparam, value_p); });
}

int setdblparam(HPROBLEM lp, int whichparam, double newvalue) {
    return contained("setdblparam", [&] { return lindral::setdblparam(lp, whichparam, newvalue); });
}

int getdblparam(HPROBLEM lp, int whichparam, double* value_p) {
    return contained("getdblparam", [&] { return lindral::getdblparam(lp, whichparam, value_p); });
}

int setdefaults(HPROBLEM lp) {
    return contained("setdefaults", [&] { return lindral::setdefaults(lp); });
}

int setlpcallbackfunc(HPROBLEM lp, LindralCallback callback) {
    return contained("setlpcallbackfunc", [&] { return lindral::setlpcallbackfunc(lp, callback); });
}

int setmipcallbackfunc(HPROBLEM lp, LindralCallback callback) {
    return contained("setmipcallbackfunc", [&] { return lindral::setmipcallbackfunc(lp, callback); });
}

int getlpcallbackfunc(HPROBLEM lp, LindralCallback* callback_p) {
    return contained("getlpcallbackfunc", [&] { return lindral::getlpcallbackfunc(lp, callback_p); });
}

int getmipcallbackfunc(HPROBLEM lp, LindralCallback* callback_p) {
    return contained("getmipcallbackfunc", [&] { return lindral::getmipcallbackfunc(lp, callback_p); });
}

int getcallbackinfo(HPROBLEM lp, void*, int whichinfo, void* result_p) {
    return contained("getcallbackinfo", [&] { return lindral::getcallbackinfo(lp, whichinfo, result_p); });
}

int findiis(HPROBLEM lp, int* iisnumrows_p, int* iisnumcols_p) {
    return computing("findiis", [&] { return lindral::findiis(lp, iisnumrows_p, iisnumcols_p); });
}

int getiis(HPROBLEM lp, int* iisstat_p, int* rowind, int* rowbdstat, int* iisnumrows_p, int* colind,
           int* colbdstat, int* iisnumcols_p) {
    return computing("getiis", [&] {
        return lindral::getiis(lp, iisstat_p, rowind, rowbdstat, iisnumrows_p, colind, colbdstat,
                               iisnumcols_p);
    });
}

int iiswrite(HPROBLEM lp, const char* filename) {
    return computing("iiswrite", [&] { return lindral::iiswrite(lp, filename); });
}

int lpwrite(HPROBLEM lp, const char* filename) {
    return contained("lpwrite", [&] { return lindral::lpwrite(lp, filename); });
}

int lprewrite(HPROBLEM lp, const char* filename) {
    return contained("lprewrite", [&] { return lindral::lprewrite(lp, filename); });
}

int lpread(HPROBLEM lp, const char* filename, int* objsen_p, int* numcols_p, int* numrows_p, int* numints_p,
           int* matcnt, int* qmatcnt) {
    return computing("lpread", [&] {
        return lindral::lpread(lp, filename, objsen_p, numcols_p, numrows_p, numints_p, matcnt, qmatcnt);
    });
}

void setmessagehandler(LindralMessageHandler handler, void* context) {
    lindral::setMessageHandler(handler, context);
}

} // extern "C"
