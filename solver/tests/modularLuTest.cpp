// The exact solves of a basis by lifting: every answer checked by multiplying it back in rationals, on
// matrices whose entries are doubles of every size, and singular ones told apart.
#include "solver/linear/modularLu.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace lindral {
namespace {

using Columns = std::vector<std::vector<ModularLu::Entry>>;

// A k x k matrix with a few entries a column of random doubles spread over the given decades either way,
// and a diagonal so that it is nonsingular but for bad luck.
Columns randomColumns(int k, int perColumn, double decades, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.5, 2.0);
    std::uniform_real_distribution<double> exponent(-decades, decades);
    std::uniform_int_distribution<int> row(0, k - 1);
    Columns columns(k);
    for (int c = 0; c < k; ++c) {
        std::vector<char> used(k, 0);
        const auto add = [&](int r) {
            if (!used[r]) {
                used[r] = 1;
                const double sign = (random() & 1) != 0 ? -1.0 : 1.0;
                columns[c].emplace_back(r, mpq_class(sign * unit(random) * std::pow(10.0, exponent(random))));
            }
        };
        add(c);
        for (int e = 1; e < perColumn; ++e) {
            add(row(random));
        }
    }
    return columns;
}

std::vector<mpq_class> randomVector(int k, std::mt19937_64& random) {
    std::uniform_real_distribution<double> value(-1e3, 1e3);
    std::vector<mpq_class> v(k);
    for (auto& entry : v) {
        entry = mpq_class(value(random)) / 3;
    }
    return v;
}

struct LiftCase {
    int k;
    int perColumn;
    double decades;
    std::uint64_t seed;
};

class ModularLuSolves : public ::testing::TestWithParam<LiftCase> {};

TEST_P(ModularLuSolves, MeetTheSystemExactly) {
    const LiftCase& c = GetParam();
    std::mt19937_64 random(c.seed);
    const Columns columns = randomColumns(c.k, c.perColumn, c.decades, random);
    ModularLu lu;
    ASSERT_TRUE(lu.factor(c.k, columns));
    const std::vector<mpq_class> b = randomVector(c.k, random);
    std::vector<mpq_class> in = b;
    std::vector<mpq_class> x;
    lu.solve(in, x);
    std::vector<mpq_class> product(c.k);
    for (int j = 0; j < c.k; ++j) {
        for (const auto& [row, value] : columns[j]) {
            product[row] += value * x[j];
        }
    }
    EXPECT_EQ(product, b);
    std::vector<mpq_class> cost = randomVector(c.k, random);
    const std::vector<mpq_class> kept = cost;
    std::vector<mpq_class> y;
    lu.solveTransposed(cost, y);
    for (int j = 0; j < c.k; ++j) {
        mpq_class sum;
        for (const auto& [row, value] : columns[j]) {
            sum += value * y[row];
        }
        EXPECT_EQ(sum, kept[j]) << "column " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Bases, ModularLuSolves,
                         ::testing::Values(LiftCase{1, 1, 0.0, 1}, LiftCase{3, 3, 0.0, 2},
                                           LiftCase{12, 4, 3.0, 3}, LiftCase{40, 6, 6.0, 4},
                                           LiftCase{80, 3, 150.0, 5}, LiftCase{150, 12, 6.0, 6}),
                         [](const auto& info) {
                             return std::to_string(info.param.k) + "Columns" +
                                    std::to_string(info.param.seed);
                         });

// A column that repeats another, and a zero right-hand side.
TEST(ModularLu, TellsASingularMatrixAndSolvesZero) {
    Columns columns(3);
    columns[0] = {{0, mpq_class(0.1)}, {1, mpq_class(3)}};
    columns[1] = {{1, mpq_class(1e-300)}, {2, mpq_class(7)}};
    columns[2] = {{0, mpq_class(0.2)}, {1, mpq_class(6)}};
    ModularLu lu;
    EXPECT_FALSE(lu.factor(3, columns));
    EXPECT_EQ(lu.deficientColumns().size(), 1u);
    EXPECT_EQ(lu.uncoveredRows().size(), 1u);
    columns[2] = {{0, mpq_class(1e300)}};
    ASSERT_TRUE(lu.factor(3, columns));
    std::vector<mpq_class> zero(3);
    std::vector<mpq_class> x;
    lu.solve(zero, x);
    EXPECT_EQ(x, std::vector<mpq_class>(3));
}

// x1 = 1e12 and x2 = 0.1: over the common denominator of the right-hand side (2^55, from 0.1) the first
// component's numerator has 95 bits and its denominator one, far from the square root of the modulus that
// the digits Hadamard's bound asks for give.
TEST(ModularLu, ReadsBackALargeNumeratorOverASmallDenominator) {
    Columns columns(2);
    columns[0] = {{0, mpq_class(1)}};
    columns[1] = {{1, mpq_class(1)}};
    ModularLu lu;
    ASSERT_TRUE(lu.factor(2, columns));
    std::vector<mpq_class> b{mpq_class(1e12), mpq_class(0.1)};
    const std::vector<mpq_class> kept = b;
    std::vector<mpq_class> x;
    lu.solve(b, x);
    EXPECT_EQ(x, kept);
    std::vector<mpq_class> y;
    lu.solveTransposed(b, y);
    EXPECT_EQ(y, kept);
}

} // namespace
} // namespace lindral
