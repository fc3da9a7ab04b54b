// The exact stage's integer sums of doubles times integers against the same sums taken term by term in
// rational arithmetic, over doubles of every size a problem can store, subnormal ones included.
#include "solver/linear/dyadicSum.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(DyadicSum, EqualsTheRationalSumOverAnyDenominator) {
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> exponent(-1070, 1000);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<long> small(-1000000, 1000000);
    for (int trial = 0; trial < 200; ++trial) {
        lindral::DyadicSum sum;
        mpq_class expected;
        const int terms = 1 + trial % 12;
        for (int t = 0; t < terms; ++t) {
            // Every third term a subnormal or the least one; the rest anywhere in the doubles' range.
            const double value =
                t % 3 == 2 ? std::numeric_limits<double>::denorm_min() * static_cast<double>(small(random))
                           : std::ldexp(unit(random), exponent(random));
            mpz_class factor(small(random));
            factor *= factor * factor;
            sum.add(value, factor);
            expected += mpq_class(value) * factor;
        }
        mpz_class denominator(std::abs(small(random)) + 1);
        denominator *= denominator;
        mpq_class read;
        sum.over(denominator, read);
        EXPECT_EQ(read, expected / denominator) << "trial " << trial;
    }
}

TEST(DyadicSum, EmptyAndCancellingSumsAreZero) {
    lindral::DyadicSum sum;
    mpq_class read(7);
    sum.over(mpz_class(3), read);
    EXPECT_EQ(read, 0);
    EXPECT_TRUE(sum.empty());
    sum.add(1e-300, mpz_class(5));
    sum.add(-5e-300, mpz_class(1));
    sum.add(0.0, mpz_class(9));
    sum.add(2.0, mpz_class(0));
    sum.over(mpz_class(3), read);
    EXPECT_EQ(read, (mpq_class(1e-300) * 5 - mpq_class(5e-300)) / 3);
}

TEST(DyadicSum, CommonDenominatorIsTheLeastAndKeepsEveryValue) {
    const std::vector<mpq_class> values{mpq_class(1, 6), mpq_class(-5, 4), mpq_class(0), mpq_class(7, 9),
                                        mpq_class(2)};
    std::vector<mpz_class> numerators;
    mpz_class denominator;
    lindral::overCommonDenominator(values, numerators, denominator);
    EXPECT_EQ(denominator, 36);
    ASSERT_EQ(numerators.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        mpq_class value(numerators[i], denominator);
        value.canonicalize();
        EXPECT_EQ(value, values[i]);
    }
}

} // namespace
