#pragma once

#include <lindral.h>

// The entry points behind the exported functions. Entry points call each other through these, never
// through the exported symbols.
namespace lindral {

HPROBLEM loadlp(const char* probname, int numcols, int numrows, int objsen, double* obj, double* rhs,
                char* sense, int* matbeg, int* matcnt, int* matind, double* matval, double* lb, double* ub,
                double* rngval, int colspace, int rowspace, int nzspace);
HPROBLEM loadnlp(const char* probname, int numcols, int numrows, int objsen, double* obj, double* rhs,
                 char* sense, int* matbeg, int* matcnt, int* matind, double* matval, double* var, double* lb,
                 double* ub, double* rngval, int nzspace, LindralFuncEval funceval, LindralJacobian jacobian);
int loadctype(HPROBLEM lp, char* ctype);
int loadquad();
int loadnltype(HPROBLEM lp, char* objtype, char* matvaltype);
int testnltype(HPROBLEM lp, int numtests, double* testvals, int* nonlinear_p, char* objtype,
               char* matvaltype);
int unloadprob(HPROBLEM* lp_p);
int getproblimits(int type, int* numcols_p, int* numrows_p, int* numints_p);

int optimize(HPROBLEM lp);
int mipoptimize(HPROBLEM lp);
int solution(HPROBLEM lp, int* lpstat_p, double* objval_p, double* x, double* pi, double* slack, double* dj);
int objsa(HPROBLEM lp, int begin, int end, double* lower, double* upper);
int rhssa(HPROBLEM lp, int begin, int end, double* lower, double* upper);
int varstat(HPROBLEM lp, int begin, int end, double* mid, double* disp, double* lower, double* upper);
int constat(HPROBLEM lp, int begin, int end, double* mid, double* disp, double* lower, double* upper);

int infointparam(int whichparam, int* defvalue_p, int* minvalue_p, int* maxvalue_p);
int infodblparam(int whichparam, double* defvalue_p, double* minvalue_p, double* maxvalue_p);
int setintparam(HPROBLEM lp, int whichparam, int newvalue);
int getintparam(HPROBLEM lp, int whichparam, int* value_p);
int setdblparam(HPROBLEM lp, int whichparam, double newvalue);
int getdblparam(HPROBLEM lp, int whichparam, double* value_p);
int setdefaults(HPROBLEM lp);

int setlpcallbackfunc(HPROBLEM lp, LindralCallback callback);
int setmipcallbackfunc(HPROBLEM lp, LindralCallback callback);
int getlpcallbackfunc(HPROBLEM lp, LindralCallback* callback_p);
int getmipcallbackfunc(HPROBLEM lp, LindralCallback* callback_p);
int getcallbackinfo(HPROBLEM lp, int whichinfo, void* result_p);

// Irreducible infeasible subsets and LP text files.
int findiis(HPROBLEM lp, int* iisnumrows_p, int* iisnumcols_p);
int getiis(HPROBLEM lp, int* iisstat_p, int* rowind, int* rowbdstat, int* iisnumrows_p, int* colind,
           int* colbdstat, int* iisnumcols_p);
int iiswrite(HPROBLEM lp, const char* filename);
int lpwrite(HPROBLEM lp, const char* filename);
int lprewrite(HPROBLEM lp, const char* filename);
int lpread(HPROBLEM lp, const char* filename, int* objsen_p, int* numcols_p, int* numrows_p, int* numints_p,
           int* matcnt, int* qmatcnt);

} // namespace lindral
