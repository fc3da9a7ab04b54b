#pragma once

#include "model/lp/lpLayout.h"

#include <array>
#include <cstdint>

namespace model {

// The step's program as the solver library reads it: fixed-size arrays that the open scenario holds
// for its whole life, so that their addresses stay put while a loaded problem points at them. The
// matrix is stored column by column, only non-zero coefficients, within a column in solver row order.
struct TLpWorkingArrays {
    static constexpr int kMatrixSpace = kLpMaxColumns * kLpMaxRows + 1;

    std::array<double, kLpMaxColumns> LpLowerBounds{};
    std::array<double, kLpMaxColumns> LpUpperBounds{};
    std::array<double, kLpMaxColumns> LpSolution{};
    std::array<double, kLpMaxColumns> LpObjective{};
    std::array<double, kLpMaxRows> LpRhs{};
    std::array<char, kLpMaxRows> LpSense{};
    std::array<std::int32_t, kLpMaxColumns + 1> LpMatBeg{};
    std::array<std::int32_t, kLpMaxColumns + 1> LpMatCnt{};
    std::array<std::int32_t, kMatrixSpace> LpMatInd{};
    std::array<double, kMatrixSpace> LpMatVal{};
};

} // namespace model
