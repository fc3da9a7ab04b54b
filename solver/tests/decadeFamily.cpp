#include "solver/tests/decadeFamily.h"

#include <cmath>
#include <random>
#include <sstream>

namespace {

// Uniform in [low, high), from the generator's bits alone.
double uniform(std::mt19937_64& engine, double low, double high) {
    return low + (high - low) * static_cast<double>(engine() >> 11) * 0x1p-53;
}

} // namespace

DecadeFamilyMember decadeFamilyMember(std::uint64_t index) {
    std::mt19937_64 engine(0x5eed0000 + index);
    const int decades = static_cast<int>(index / 5 % 10);
    KnownOptimumShape shape;
    shape.columns = 6 + static_cast<int>(uniform(engine, 0.0, 35.0));
    shape.rows = 4 + static_cast<int>(uniform(engine, 0.0, 27.0));
    shape.seed = engine();
    // Rows and columns times 10^u, u uniform in [-decades / 2, decades / 2].
    shape.decades = decades / 2.0;
    shape.objsen = uniform(engine, 0.0, 1.0) < 0.5 ? 1 : -1;
    shape.exact = true;
    DecadeFamilyMember member;
    std::string kind;
    switch (index % 5) {
    case 0:
        member.lp = infeasibleLp(shape);
        member.status = LINDRAL_INFEASIBLE;
        kind = "infeasible";
        break;
    case 1:
        member.lp = unboundedLp(shape);
        member.status = LINDRAL_UNBOUNDED;
        kind = "unbounded";
        break;
    case 2: {
        // Rates from 1e-2 down to 1e-12 of the stopping row's other terms.
        const double rate = std::pow(10.0, -uniform(engine, 2.0, 12.0));
        member.lp = nearRayLp(shape, rate);
        member.status = LINDRAL_OPTIMAL;
        std::ostringstream text;
        text << "near-ray rate " << rate;
        kind = text.str();
        break;
    }
    case 3:
        // As many tight rows as basic columns, columns of unit size.
        shape.tightRatio = 1.0;
        shape.columnDecades = 0.0;
        member.lp = optimalLp(shape);
        member.status = LINDRAL_OPTIMAL;
        kind = "tight";
        break;
    default:
        // Two and a half tight rows per basic column: a highly degenerate vertex.
        shape.tightRatio = 2.5;
        member.lp = optimalLp(shape);
        member.status = LINDRAL_OPTIMAL;
        kind = "degenerate";
        break;
    }
    member.name = "member " + std::to_string(index) + " (" + kind + ", " +
                  std::to_string(member.lp.arrays.numcols) + " x " +
                  std::to_string(member.lp.arrays.numrows) + ", " + std::to_string(decades) + " decades, " +
                  (shape.objsen > 0 ? "min" : "max") + ")";
    return member;
}
