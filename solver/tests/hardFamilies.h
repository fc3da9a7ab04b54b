#pragma once

#include "solver/tests/familyRandom.h"
#include "solver/tests/rowBuilder.h"

#include <string>
#include <vector>

// Families of linear programs of 40 to 400 columns on which double precision alone is hard put to prove
// the status: layered penalty costs over a network, near-singular bases, real rays beside near-rays,
// degenerate transport, sliver-infeasible rows beside far optima, rows whose large fixed terms cancel,
// dense equality systems over free columns with a free ray column (or its bounded twin), equality systems
// with near-parallel rows in dyadic data, near-rays that one row blocks, and multicommodity flows through a
// cut that is exactly tight or short by a sliver. Shared by the tests, which judge them by the rational
// oracle, and the bench, which times them.

// The families' names, in order.
const std::vector<std::string>& hardFamilies();

// Member `index` of a family, the same on every run; with `shrink`, its sizes divided by that (at least 2),
// for an oracle that the full sizes would keep for minutes.
HardLp hardFamilyMember(const std::string& family, int index, int shrink = 1);

// m equality rows over m free columns and a free ray column (bounded to [0, 10] in the twin): unbounded along
// the rows' kernel, or optimal.
HardLp denseRayLp(int m, bool bounded, unsigned seed);

// n columns of costs over five decades of either sign, each within [l, l + 1..1e4] where l is 0 or -1..-1e4;
// returns a point drawn inside that box.
std::vector<double> boxedColumnsAndPoint(RowBuilder& b, FamilyRandom& r, int n);

// Rows a x <= a x0 and a x >= a x0 + g over the columns of the point x0, a drawn over six decades of either
// sign: infeasible by a gap g of 1e-6..1e-14 of the row's terms (the next double where g rounds away), and
// by no more. Returns the second row.
int rowsShortBySliver(RowBuilder& b, FamilyRandom& r, const std::vector<double>& x0);
