#pragma once

#include <string>
#include <vector>

// Families of linear programs of 40 to 400 columns on which double precision alone is hard put to prove
// the status: layered penalty costs over a network, near-singular bases, real rays beside near-rays,
// degenerate transport, sliver-infeasible rows beside far optima, rows whose large fixed terms cancel,
// dense equality systems over free columns with a free ray column (or its bounded twin), equality systems
// with near-parallel rows in dyadic data, near-rays that one row blocks, and multicommodity flows through a
// cut that is exactly tight or short by a sliver. Shared by the tests, which judge them by the rational
// oracle, and the bench, which times them.
struct HardLp {
    int objsen = 1;
    std::vector<double> cost, lower, upper;
    // Dense, row-major; a bound of 1e30 or beyond is none.
    std::vector<std::vector<double>> rows;
    std::string senses;
    std::vector<double> rhs;
};

// The families' names, in order.
const std::vector<std::string>& hardFamilies();

// Member `index` of a family, the same on every run; with `shrink`, its sizes divided by that (at least 2),
// for an oracle that the full sizes would keep for minutes.
HardLp hardFamilyMember(const std::string& family, int index, int shrink = 1);

// m equality rows over m free columns and a free ray column (bounded to [0, 10] in the twin): unbounded along
// the rows' kernel, or optimal.
HardLp denseRayLp(int m, bool bounded, unsigned seed);
