#pragma once

#include <vector>

// Linear programs shaped like a simulation step: continuity rows of a river network ('E', right-hand
// side minus the node's inflow), a few paired-structure rows ('L', right-hand side 1), flows with
// capacities as upper bounds and layered costs, stored column by column.
struct StepProgram {
    int numcols = 0;
    int numrows = 0;
    std::vector<double> obj;
    std::vector<double> rhs;
    std::vector<char> sense;
    std::vector<int> matbeg;
    std::vector<int> matcnt;
    std::vector<int> matind;
    std::vector<double> matval;
    std::vector<double> lb;
    std::vector<double> ub;
};

// A step program of about `columns` columns; the same seed gives the same program.
StepProgram makeStepProgram(int columns, unsigned seed);
