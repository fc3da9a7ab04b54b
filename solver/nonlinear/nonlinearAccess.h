#pragma once

#include "solver/problemRecord.h"

// The access operations that only the nonlinear engines use: the caller's derivatives.
namespace lindral {

// Flags of evaljacobian.
inline constexpr int JacobianWithObjective = 0x1;
inline constexpr int JacobianMinimisingForm = 0x4;

// Takes one entry of the caller's derivatives (the objective is row numrows). Returns 0 when the entry
// disagrees with what the engine expects, and then writes that value into `expected`.
using JacobianStore = int (*)(SolverControl& control, void* context, int row, int column, double value,
                              double& expected);

// Calls the problem's jacobian callback at x and hands every nonzero entry to the store; with the
// objective flag also the nonzero objective gradient. In IIS mode the elastic columns' entries follow
// (+1 or -1 in their rows, and 1 in the objective in place of its gradient). A disagreeing entry is
// shown, under parameter 5011 = 3 with message boxes on, for the user to accept (OK) or refuse
// (Cancel). Returns 0 when there is no callback, the callback failed or an entry was refused, else 1.
int evaljacobian(SolverControl& control, void* context, JacobianStore store, const double* x, int flags);

// The nonlinear counterpart of enumnonzeros: the structure is not enumerated, the engines measure it.
int enumnonzerosnl(SolverControl& control, void* context, JacobianStore store);

// A value as the check messages write it: "-infinity", "+infinity", or the integer part, a point and the
// fraction to six digits without trailing zeros beyond the first.
std::string formatcheckvalue(double value);

} // namespace lindral
