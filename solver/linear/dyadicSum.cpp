#include "solver/linear/dyadicSum.h"

#include <cmath>

namespace lindral {

void DyadicSum::add(double value, const mpz_class& factor) {
    if (value == 0.0 || sgn(factor) == 0) {
        return;
    }
    int e = 0;
    // A double's significand has 53 bits: scaled by 2^53 it is an integer, subnormal ones included.
    const auto mantissa = static_cast<long>(std::ldexp(std::frexp(value, &e), 53));
    const long exponent = static_cast<long>(e) - 53;
    mpz_mul_si(term_.get_mpz_t(), factor.get_mpz_t(), mantissa);
    if (!any_) {
        sum_ = term_;
        exponent_ = exponent;
        any_ = true;
    } else if (exponent >= exponent_) {
        mpz_mul_2exp(term_.get_mpz_t(), term_.get_mpz_t(), static_cast<mp_bitcnt_t>(exponent - exponent_));
        sum_ += term_;
    } else {
        mpz_mul_2exp(sum_.get_mpz_t(), sum_.get_mpz_t(), static_cast<mp_bitcnt_t>(exponent_ - exponent));
        exponent_ = exponent;
        sum_ += term_;
    }
}

void DyadicSum::over(const mpz_class& denominator, mpq_class& out) const {
    if (!any_) {
        out = 0;
        return;
    }
    out.get_num() = sum_;
    out.get_den() = denominator;
    if (exponent_ >= 0) {
        mpz_mul_2exp(out.get_num_mpz_t(), out.get_num_mpz_t(), static_cast<mp_bitcnt_t>(exponent_));
    } else {
        mpz_mul_2exp(out.get_den_mpz_t(), out.get_den_mpz_t(), static_cast<mp_bitcnt_t>(-exponent_));
    }
    out.canonicalize();
}

// The solves read their components back over one denominator, so that the least common multiple is most
// often that one and each numerator an exact division.
void overCommonDenominator(std::span<const mpq_class> values, std::vector<mpz_class>& numerators,
                           mpz_class& denominator) {
    denominator = 1;
    for (const mpq_class& v : values) {
        if (sgn(v) != 0 && !mpz_divisible_p(denominator.get_mpz_t(), v.get_den_mpz_t())) {
            mpz_lcm(denominator.get_mpz_t(), denominator.get_mpz_t(), v.get_den_mpz_t());
        }
    }
    numerators.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        mpz_divexact(numerators[i].get_mpz_t(), denominator.get_mpz_t(), values[i].get_den_mpz_t());
        numerators[i] *= values[i].get_num();
    }
}

} // namespace lindral
