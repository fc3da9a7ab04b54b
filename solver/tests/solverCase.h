#pragma once

#include "solver/tests/lindralTest.h"

#include <string>

// A linear program kept as a JSON case file: n, m, objsen, obj, sense (one letter a row), rhs, lb, ub and
// cols (per column a pair of row indices and values).
LpArrays readSolverCase(const std::string& path);

// The case file of that name in the test data's cases folder.
LpArrays solverCase(const std::string& name);
