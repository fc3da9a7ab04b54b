#pragma once

#include <string>

// The LP text format: columns x1, x2, ..., rows c1, c2, ...
namespace lindral {

// A value as the LP text writer writes it: "-infinity" at -1e30 and below, "+infinity" at 1e30 and above,
// else the shortest decimal text that reads back to the same double, with a point and at least one digit
// after it (3 gives 3.0, 0.1 gives 0.1, 2^32 gives 4294967296.0); a value whose plain decimal form would
// be long is written with an exponent (1e-07, 1.5e+25).
std::string formatNumber(double value);

} // namespace lindral
