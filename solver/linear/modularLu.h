#pragma once

#include <cstdint>
#include <functional>
#include <gmpxx.h>
#include <utility>
#include <vector>

// The exact solves of the exact check of a basis (the basic columns' values, the duals, the entering
// column), by p-adic lifting: the basis is factored once modulo a prime near 2^62, and each solve lifts
// that factorisation's answers digit by digit in base p until the rationals they stand for can be read back
// and are checked against the system exactly. Rational elimination would do the same in one pass, but its
// numbers grow with every step of it and a basis of a few hundred columns takes minutes.
namespace lindral {

class ModularLu {
public:
    // One entry of a column: its row (0-based) and value.
    using Entry = std::pair<int, mpq_class>;

    // Factors the k x k matrix given by its columns. False when it is singular: then deficientColumns()
    // holds the columns that found no pivot and uncoveredRows() the rows that none took, as many of each.
    // Singular modulo two primes counts as singular: the basis then changes, which is sound either way.
    bool factor(int k, const std::vector<std::vector<Entry>>& columns);
    // Called between stretches of the factorisation and the solves, none longer than a few milliseconds on
    // a basis of a thousand columns: the caller's limits and reports; it may throw to end the work.
    void setPoll(std::function<void()> poll) { poll_ = std::move(poll); }
    const std::vector<int>& deficientColumns() const { return deficientColumns_; }
    const std::vector<int>& uncoveredRows() const { return uncoveredRows_; }

    // M x = b: b indexed by row in, x indexed by column out.
    void solve(std::vector<mpq_class>& b, std::vector<mpq_class>& x) const;
    // M^T y = c: c indexed by column in, y indexed by row out.
    void solveTransposed(std::vector<mpq_class>& c, std::vector<mpq_class>& y) const;

private:
    // Arithmetic modulo a prime of 62 bits.
    struct Field {
        std::uint64_t prime = 0;
        // floor(2^124 / prime), for Barrett's reduction.
        std::uint64_t mu = 0;
        Field() = default;
        explicit Field(std::uint64_t p);
        std::uint64_t multiply(std::uint64_t a, std::uint64_t b) const;
        std::uint64_t inverse(std::uint64_t a) const;
    };
    // A factor's entry: a row (L) or a column (U), and its value modulo the prime.
    using FactorEntry = std::pair<int, std::uint64_t>;

    bool factorModulo(std::uint64_t prime);
    // The factorisation's solve modulo the prime, in place: rows in, columns out (or the transposed one).
    void solveModulo(std::vector<std::uint64_t>& v, bool transposed) const;
    // The solution times the scales (where given) over the divisor.
    void lift(std::vector<mpz_class>& rhs, bool transposed, const std::vector<mpz_class>* scales,
              const mpz_class& divisor, std::vector<mpq_class>& out) const;
    void poll() const {
        if (poll_) {
            poll_();
        }
    }

    int k_ = 0;
    Field field_;
    // The matrix with each column multiplied by the least common multiple of its denominators
    // (columnScale_), in integers, by column.
    std::vector<std::vector<std::pair<int, mpz_class>>> integers_;
    std::vector<mpz_class> columnScale_;
    // Per column and per row the bits of its Euclidean norm, for the Hadamard bound of how many digits
    // a solve needs.
    double columnBits_ = 0.0;
    double rowBits_ = 0.0;
    // After the factorisation modulo the prime, per step: its pivot row and column, the pivot's inverse,
    // the multipliers of the rows pivoted later (L, by row) and the pivot row's entries in the columns
    // pivoted later (U, by column), each step's entries from lowerStart_ / upperStart_ on.
    std::vector<int> pivotRow_;
    std::vector<int> pivotColumn_;
    std::vector<std::uint64_t> pivotInverse_;
    std::vector<std::size_t> lowerStart_;
    std::vector<FactorEntry> lower_;
    std::vector<std::size_t> upperStart_;
    std::vector<FactorEntry> upper_;
    std::vector<int> deficientColumns_;
    std::vector<int> uncoveredRows_;
    std::function<void()> poll_;
    // The digits the last solve needed, where the next one starts.
    mutable std::size_t lastDigits_ = 0;
};

} // namespace lindral
