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

/* Solution status values of solution(). A linear problem's status holds as follows. Infeasible and unbounded
 * hold exactly, for the problem as stored (its doubles taken as exact numbers): infeasible with a combination
 * of rows that its bounds cannot meet, unbounded with a point that meets every row and bound and a ray that
 * keeps them and lowers the objective, each proved in exact arithmetic. Optimal: the point meets every row
 * and bound within the feasibility tolerance (real parameter 1016), and its objective is not worse than the
 * exact optimum by more than 1e-9 of max(1, |objective|), proved by the duals' rigorous bound of the optimum
 * or, where floating point cannot settle that, by the exact basic solution, which the point then is,
 * rounded to the nearest doubles. 201 is a status that nothing proved: a limit (iterations or time) ended
 * the exact stage, and a message says which. */
#define LINDRAL_OPTIMAL 1
#define LINDRAL_INFEASIBLE 2
#define LINDRAL_UNBOUNDED 3
#define LINDRAL_FEASIBLE_ITERATION_LIMIT 5
#define LINDRAL_INFEASIBLE_ITERATION_LIMIT 6
#define LINDRAL_FEASIBLE_TIME_LIMIT 7
#define LINDRAL_INFEASIBLE_TIME_LIMIT 8
#define LINDRAL_FEASIBLE_USER_STOP 12
#define LINDRAL_INFEASIBLE_USER_STOP 13

/* Problems. loadlp refuses (null handle, message with caption "loadlp") costs, matrix values and
 * right-hand sides that are NaN or infinite ("obj element is not finite", "matval element is not finite",
 * "rhs element is not finite") and NaN bounds ("lb or ub element is NaN"); an infinite bound means no bound,
 * as 1e30 does. loadnlp refuses non-finite right-hand sides and NaN bounds the same way.
 * unloadprob refuses (code 2) a problem whose optimize, findiis or testnltype is still running, as when a
 * progress callback tries to unload it: unload it after optimize returns. optimize on such a problem
 * returns 1. */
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

/* Solving and results. The iteration limit (integer parameter 1020) and the time limit (real parameter 1038,
 * whole seconds) are compared at every progress report. The linear engine counts the iterations of a solve
 * and the pivots of its exact stage, when floating point cannot settle the status, as one: the limit bounds
 * them together, and the count that getcallbackinfo gives during a solve never falls back. A non-smooth
 * problem's run ends with the statistics of its population (varstat, constat) over its feasible members, or
 * over all of them when none is feasible, each member evaluated once more for its rows: the time limit bounds
 * the search, not those statistics, which take one evaluation per member after it (a million for a population
 * of a million). */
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

/* Irreducible infeasible subsets of an infeasible problem: a set of rows and column bounds that is
 * infeasible while every proper subset of it is feasible.
 * findiis searches for one (integer parameter 999: 0 filters rows and column bounds, 1 rows only) and writes
 * the numbers of its rows and columns; the problem's status becomes that of the search (1 or 101 when it
 * completed). A feasible problem has none: both counts are 0 and getiis reports IIS status 2. A search that
 * does not complete also returns 0, with IIS status 2 and the set as far as it got: stopped by the time
 * limit, or ended by the engine's failure, as for a linear problem whose columns and elastic columns (one
 * per row, two per equality row) pass 2000: its status becomes 201, and the set holds no row and every
 * column with a finite bound. Earlier results (x, slacks, duals) stay as they were. Codes: 1 no
 * constraints or a failed handle check, 2 iisnumrows_p NULL, 3 iisnumcols_p NULL.
 * getiis writes whatever is given: the IIS status (1 complete, 2 not), the 0-based row indices with their
 * bound statuses (0 below the upper bound, 1 at an equality, 2 above the lower bound), the row count, the
 * column indices with their bound statuses (0 lower bound only finite, 1 both, 2 upper only) and the column
 * count. Code 1 before any findiis ("findiis or iiswrite not called").
 * iiswrite writes only the set as an LP text file (rows of the set, bounds of its columns, no Integers),
 * running findiis first when none was recorded. Not for NLPs. */
LINDRAL_API int findiis(HPROBLEM lp, int* iisnumrows_p, int* iisnumcols_p);
LINDRAL_API int getiis(HPROBLEM lp, int* iisstat_p, int* rowind, int* rowbdstat, int* iisnumrows_p,
                       int* colind, int* colbdstat, int* iisnumcols_p);
LINDRAL_API int iiswrite(HPROBLEM lp, const char* filename);

/* LP text files. Columns are named x1, x2, ... and rows c1, c2, ... (1-based); the sections are a header
 * line ("Minimize LP", "Maximize LP/MIP", ...), the objective ("  obj: ..."), "Subject To" with one row a
 * line, "Bounds" with one "lower <= xj <= upper" line per column, "Integers" for a problem with column
 * types, and "End". Numbers are written exactly (the shortest text that reads back to the same double);
 * infinite values as -infinity and +infinity. Lines end with CR LF.
 * lpwrite (and lprewrite, the same) writes a loaded linear problem: 1 for NLP/NSPs, 2 for a NULL filename,
 * a file that cannot be opened or a failed write.
 * lpread reads in two passes. With lp NULL (or -1) it only counts: *objsen_p, *numcols_p (highest column
 * number), *numrows_p (highest row number), *numints_p, and per column the constraint coefficients
 * (matcnt) and quadratic terms (qmatcnt), each array with room for every column. With a handle of a
 * problem loaded with arrays of those sizes it fills the problem's objective, senses, right-hand sides,
 * matrix slots, bounds and (with a ctype array) column types. Column or row numbers beyond the problem,
 * non-finite numbers and quadratic sections in the filling pass are refused. Codes: 1 handle or NLP, 2
 * every file or format error (the message names the section), 7 and 8 invalid matcnt / qmatcnt arrays
 * in array mode. */
LINDRAL_API int lpwrite(HPROBLEM lp, const char* filename);
LINDRAL_API int lprewrite(HPROBLEM lp, const char* filename);
LINDRAL_API int lpread(HPROBLEM lp, const char* filename, int* objsen_p, int* numcols_p, int* numrows_p,
                       int* numints_p, int* matcnt, int* qmatcnt);

/* Where message boxes go. A null handler restores the default, which writes "caption: message" to
 * standard error and answers LINDRAL_IDOK. */
LINDRAL_API void setmessagehandler(LindralMessageHandler handler, void* context);

#ifdef __cplusplus
}
#endif

#endif
