// The bounds of the evidence's sums against exact sums: whatever the terms, the value read back lies within
// the bound of the exact sum, plain or compensated, also where large terms cancel to almost nothing.
#include "solver/linear/proofSums.h"

#include "solver/linear/exactSum.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using lindral::ExactSum;

namespace {

using lindral::Accuracy;
using lindral::CompensatedSum;
using lindral::SumTable;

struct Terms {
    std::vector<double> a;
    std::vector<double> b;
};

// Products over many decades whose sum cancels: each pair of terms adds a product and nearly its negative.
Terms cancellingTerms(unsigned seed, int count) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    std::uniform_int_distribution<int> decade(-12, 12);
    Terms t;
    for (int k = 0; k < count; ++k) {
        const double a = unit(random) * std::pow(10.0, decade(random));
        const double b = unit(random) * std::pow(10.0, decade(random));
        t.a.push_back(a);
        t.b.push_back(b);
        t.a.push_back(-a * (1.0 + 1e-15 * unit(random)));
        t.b.push_back(b);
    }
    return t;
}

// |value - exact| <= bound, decided exactly.
bool within(double value, const ExactSum& exact, double bound) {
    ExactSum above = exact.negated();
    above.add(value);
    above.add(-bound);
    ExactSum below = exact.negated();
    below.add(value);
    below.add(bound);
    return above.sign() <= 0 && below.sign() >= 0;
}

TEST(ProofSums, EveryBoundHoldsTheExactSum) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const Terms t = cancellingTerms(seed, 1 + static_cast<int>(seed % 40));
        ExactSum exact;
        CompensatedSum compensated;
        SumTable plain;
        SumTable table;
        plain.reset(1, Accuracy::Plain, static_cast<double>(t.a.size()));
        table.reset(1, Accuracy::Compensated, static_cast<double>(t.a.size()));
        for (std::size_t k = 0; k < t.a.size(); ++k) {
            exact.addProduct(t.a[k], t.b[k]);
            compensated.addProduct(t.a[k], t.b[k]);
            plain.addProduct(0, t.a[k], t.b[k]);
            table.addProduct(0, t.a[k], t.b[k]);
        }
        plain.finish();
        table.finish();
        EXPECT_TRUE(within(compensated.value(), exact, compensated.errorBound())) << "seed " << seed;
        EXPECT_TRUE(within(plain.value(0), exact, plain.bound(0))) << "seed " << seed;
        EXPECT_TRUE(within(table.value(0), exact, table.bound(0))) << "seed " << seed;
        // Carried in twice the precision, the bound is far below the plain one's.
        EXPECT_LE(table.bound(0), plain.bound(0)) << "seed " << seed;
    }
}

TEST(ProofSums, ACancellationThatPlainSumsLoseIsKept) {
    // 1e16 + 1 - 1e16: the plain sum reads 0 within a bound that covers 1; twice the precision reads 1.
    SumTable plain;
    SumTable table;
    for (SumTable* sums : {&plain, &table}) {
        sums->reset(1, sums == &plain ? Accuracy::Plain : Accuracy::Compensated, 3.0);
        sums->addProduct(0, 1e16, 1.0);
        sums->addProduct(0, 1.0, 1.0);
        sums->addProduct(0, -1e16, 1.0);
        sums->finish();
    }
    EXPECT_EQ(plain.value(0), 0.0);
    EXPECT_GE(plain.bound(0), 1.0);
    EXPECT_EQ(table.value(0), 1.0);
    EXPECT_LT(table.bound(0), 1e-10);
}

TEST(ProofSums, ExactZerosHaveNoRounding) {
    SumTable table;
    table.reset(2, Accuracy::Plain, 4.0);
    table.addProduct(0, 0.0, 5.0);
    table.finish();
    EXPECT_EQ(table.bound(0), 0.0);
    EXPECT_EQ(table.bound(1), 0.0);
    EXPECT_EQ(CompensatedSum().errorBound(), 0.0);
}

// 1e-200 x 1e-200 is 1e-400 exactly, which rounds to 0: the sum's bound must still cover it, plainly and
// compensated, or a proof would take the sum for an exact zero.
TEST(ProofSums, AnUnderflowedProductIsNoExactZero) {
    for (const Accuracy accuracy : {Accuracy::Plain, Accuracy::Compensated}) {
        SumTable table;
        table.reset(1, accuracy, 1.0);
        table.addProduct(0, 1e-200, -1e-200);
        table.finish();
        EXPECT_EQ(table.value(0), 0.0);
        EXPECT_GT(table.bound(0), 0.0);
    }
    CompensatedSum sum;
    sum.addProduct(1e-200, 1e-200);
    EXPECT_EQ(sum.value(), 0.0);
    EXPECT_GT(sum.errorBound(), 0.0);
}

} // namespace
