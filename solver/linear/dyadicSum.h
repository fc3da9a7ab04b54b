#pragma once

#include <gmpxx.h>
#include <span>
#include <vector>

// Exact sums of doubles times integers for the exact stage: each double is m 2^e with an integer m, and the
// sum is held as one integer times 2 to the least exponent met, so that a sum of many terms costs integer
// products and shifts and is reduced to lowest terms once, not at every term.
namespace lindral {

class DyadicSum {
public:
    void add(double value, const mpz_class& factor);
    bool empty() const { return !any_; }
    // The sum is integer() 2^exponent().
    const mpz_class& integer() const { return sum_; }
    long exponent() const { return exponent_; }
    // The sum over `denominator`, in lowest terms.
    void over(const mpz_class& denominator, mpq_class& out) const;

private:
    mpz_class sum_;
    mpz_class term_;
    long exponent_ = 0;
    bool any_ = false;
};

// The values as integer numerators over their least common denominator.
void overCommonDenominator(std::span<const mpq_class> values, std::vector<mpz_class>& numerators,
                           mpz_class& denominator);

} // namespace lindral
