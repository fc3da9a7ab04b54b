#pragma once

#include <cmath>
#include <random>
#include <vector>

// A dense random program of m rows a x <= b over n columns at least 0: b > 0, so that 0 is feasible, entries
// over six decades of either sign, costs of either sign. Large ones keep the engine busy for minutes. With
// `equalities` > 0, its first rows are equalities with right-hand sides of either sign, every column is free
// and the last column's cost alone is -1: the phases end after about that many pivots, on a basis whose
// exact check takes long.
struct DenseProgram {
    int m = 0;
    int n = 0;
    std::vector<double> obj, rhs, lb, ub, matval;
    std::vector<char> sense;
    std::vector<int> matbeg, matcnt, matind;
};

inline DenseProgram denseProgram(int m, int n, unsigned seed, int equalities = 0) {
    DenseProgram p;
    p.m = m;
    p.n = n;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> decade(-3.0, 3.0);
    p.lb.assign(n, 0.0);
    p.ub.assign(n, 1e30);
    p.sense.assign(m, 'L');
    p.matcnt.assign(n, m);
    for (int j = 0; j < n; ++j) {
        p.obj.push_back(unit(random));
    }
    for (int i = 0; i < m; ++i) {
        p.rhs.push_back(1.0 + 10.0 * std::fabs(unit(random)));
    }
    for (int j = 0; j < n; ++j) {
        p.matbeg.push_back(j * m);
        for (int i = 0; i < m; ++i) {
            p.matind.push_back(i);
            p.matval.push_back(unit(random) * std::pow(10.0, decade(random)));
        }
    }
    for (int i = 0; i < equalities && i < m; ++i) {
        p.sense[i] = 'E';
        p.rhs[i] = 10.0 * unit(random);
    }
    if (equalities > 0) {
        p.lb.assign(n, -1e30);
        p.obj.assign(n, 0.0);
        p.obj[n - 1] = -1.0;
    }
    return p;
}
