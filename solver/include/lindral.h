/*
 * lindral: a solver library for linear, mixed-integer and nonlinear programs behind a flat C interface.
 *
 * A caller describes a problem in arrays of its own, gets back an opaque handle, optimises, reads the
 * solution and finally unloads the handle. The library keeps pointers to the caller's arrays and never
 * copies them: they must stay alive and unchanged until unloadprob. Every entry point returns an integer
 * code (0 = success; the load functions return a null handle instead) and never throws.
 *
 * Conventions: integers are 32-bit, reals doubles, characters single bytes. Any real of magnitude 1e30 or
 * more is infinite. An output array whose first element is exactly -1.0 (or an absent pointer) is not
 * wanted. With integer parameter 995 set to 1 every array argument is instead the address of a
 * LindralArray pointer (cast to the argument's type).
 */
#ifndef LINDRAL_H
#define LINDRAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LINDRAL_API __attribute__((visibility("default")))

/* Problem handle. The value -1 (LINDRAL_ALL_PROBLEMS) addresses the process-wide parameters. */
typedef struct LindralProblem* HPROBLEM;
#define LINDRAL_ALL_PROBLEMS ((HPROBLEM)(intptr_t)-1)

/* Progress callback: wherefrom is 1 for an iteration report, 101 for a node report; nonzero stops. */
typedef int (*LindralCallback)(HPROBLEM lp, int wherefrom);

/* Nonlinear problems: evaluate every row into lhs and the objective into *objval at var. */
typedef int (*LindralFuncEval)(HPROBLEM lp, int numcols, int numrows, double* objval, double* lhs,
                               double* var, int varone, int vartwo);
typedef int (*LindralJacobian)(HPROBLEM lp, int numcols, int numrows, int nzspace, double* objval,
                               double* obj, int* matbeg, int* matcnt, int* matind, double* matval,
                               double* var, char* objtype, char* matvaltype);

/* Message boxes (integer parameter 990 = 1). buttons: LINDRAL_MB_OK or LINDRAL_MB_OKCANCEL; the handler
 * returns LINDRAL_IDOK or LINDRAL_IDCANCEL. */
#define LINDRAL_MB_OK 0
#define LINDRAL_MB_OKCANCEL 1
#define LINDRAL_IDOK 1
#define LINDRAL_IDCANCEL 2
typedef int (*LindralMessageHandler)(void* context, const char* caption, const char* text, int buttons);

/* One-dimensional array descriptor of the array mode (integer parameter 995 = 1). */
typedef struct LindralArray {
    uint16_t dimensions;
    uint32_t elementSize;
    int32_t lowerBound;
    uint32_t count;
    void* data;
} LindralArray;

/* Solution status values of solution(). */
#define LINDRAL_OPTIMAL 1
#define LINDRAL_INFEASIBLE 2
#define LINDRAL_UNBOUNDED 3
#define LINDRAL_FEASIBLE_ITERATION_LIMIT 5
#define LINDRAL_INFEASIBLE_ITERATION_LIMIT 6
#define LINDRAL_FEASIBLE_TIME_LIMIT 7
#define LINDRAL_INFEASIBLE_TIME_LIMIT 8
#define LINDRAL_FEASIBLE_USER_STOP 12
#define LINDRAL_INFEASIBLE_USER_STOP 13

/* Problems. */
LINDRAL_API HPROBLEM loadlp(const char* probname, int numcols, int numrows, int objsen, double* obj,
                            double* rhs, char* sense, int* matbeg, int* matcnt, int* matind, double* matval,
                            double* lb, double* ub, double* rngval, int colspace, int rowspace, int nzspace);
LINDRAL_API HPROBLEM loadnlp(const char* probname, int numcols, int numrows, int objsen, double* obj,
                             double* rhs, char* sense, int* matbeg, int* matcnt, int* matind, double* matval,
                             double* var, double* lb, double* ub, double* rngval, int nzspace,
                             LindralFuncEval funceval, LindralJacobian jacobian);
LINDRAL_API int loadctype(HPROBLEM lp, char* ctype);
LINDRAL_API int loadquad(HPROBLEM lp, int* qmatbeg, int* qmatcnt, int* qmatind, double* qmatval, int qnzspace,
                         double* var);
LINDRAL_API int loadnltype(HPROBLEM lp, char* objtype, char* matvaltype);
LINDRAL_API int testnltype(HPROBLEM lp, int numtests, double* testvals, int* nonlinear_p, char* objtype,
                           char* matvaltype);
LINDRAL_API int unloadprob(HPROBLEM* lp_p);
LINDRAL_API int getproblimits(void* reserved, int type, int* numcols_p, int* numrows_p, int* numints_p);

/* Solving and results. */
LINDRAL_API int optimize(HPROBLEM lp);
LINDRAL_API int mipoptimize(HPROBLEM lp);
LINDRAL_API int solution(HPROBLEM lp, int* lpstat_p, double* objval_p, double* x, double* pi, double* slack,
                         double* dj);
LINDRAL_API int objsa(HPROBLEM lp, int begin, int end, double* lower, double* upper);
LINDRAL_API int rhssa(HPROBLEM lp, int begin, int end, double* lower, double* upper);
LINDRAL_API int varstat(HPROBLEM lp, int begin, int end, double* mid, double* disp, double* lower,
                        double* upper);
LINDRAL_API int constat(HPROBLEM lp, int begin, int end, double* mid, double* disp, double* lower,
                        double* upper);

/* Parameters. */
LINDRAL_API int infointparam(HPROBLEM lp, int whichparam, int* defvalue_p, int* minvalue_p, int* maxvalue_p);
LINDRAL_API int infodblparam(HPROBLEM lp, int whichparam, double* defvalue_p, double* minvalue_p,
                             double* maxvalue_p);
LINDRAL_API int setintparam(HPROBLEM lp, int whichparam, int newvalue);
LINDRAL_API int getintparam(HPROBLEM lp, int whichparam, int* value_p);
LINDRAL_API int setdblparam(HPROBLEM lp, int whichparam, double newvalue);
LINDRAL_API int getdblparam(HPROBLEM lp, int whichparam, double* value_p);
LINDRAL_API int setdefaults(HPROBLEM lp);

/* Callbacks. getcallbackinfo writes a double or an int by whichinfo (1, 3, 8: double; 5, 7, 10, 12: int). */
LINDRAL_API int setlpcallbackfunc(HPROBLEM lp, LindralCallback callback);
LINDRAL_API int setmipcallbackfunc(HPROBLEM lp, LindralCallback callback);
LINDRAL_API int getlpcallbackfunc(HPROBLEM lp, LindralCallback* callback_p);
LINDRAL_API int getmipcallbackfunc(HPROBLEM lp, LindralCallback* callback_p);
LINDRAL_API int getcallbackinfo(HPROBLEM lp, void* cbdata, int whichinfo, void* result_p);

/* Where message boxes go. A null handler restores the default, which writes "caption: message" to
 * standard error and answers LINDRAL_IDOK. */
LINDRAL_API void setmessagehandler(LindralMessageHandler handler, void* context);

#ifdef __cplusplus
}
#endif

#endif
