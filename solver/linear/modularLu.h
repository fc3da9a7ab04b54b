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
    // A factor's entry: the place of the vector entry it multiplies, and its value modulo the prime.
    using FactorEntry = std::pair<int, std::uint64_t>;
    // Per step of the factorisation, the entries of one of its factors' rows or columns, from start[step] to
    // start[step + 1]: every solve reads them as sums of products, which take one reduction per fifteen.
    struct FactorLines {
        std::vector<std::size_t> start;
        std::vector<FactorEntry> entries;
        void clear();
        void endLine() { start.push_back(entries.size()); }
        // The sum of the products of step t's entries with the values they index, modulo p.
        std::uint64_t sum(int t, const std::vector<std::uint64_t>& values, std::uint64_t p) const;
    };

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
    std::uint64_t prime_ = 0;
    // The matrix with each column multiplied by the least common multiple of its denominators
    // (columnScale_), in integers, by column.
    std::vector<std::vector<std::pair<int, mpz_class>>> integers_;
    std::vector<mpz_class> columnScale_;
    // Per column and per row the bits of its Euclidean norm, for the Hadamard bound of how many digits
    // a solve needs.
    double columnBits_ = 0.0;
    double rowBits_ = 0.0;
    // After the factorisation modulo the prime, per step: its pivot row and column, the pivot's inverse, and
    // its lines of L (the multipliers) and U, by row and by column, so that every solve is a sequence of
    // sums: L's row of the step's pivot row over the rows pivoted before (by place in the vector), L's
    // column over the rows pivoted after, U's row over the columns pivoted after, U's column over the rows
    // pivoted before.
    std::vector<int> pivotRow_;
    std::vector<int> pivotColumn_;
    std::vector<std::uint64_t> pivotInverse_;
    FactorLines lowerRows_;
    FactorLines lowerColumns_;
    FactorLines upperRows_;
    FactorLines upperColumns_;
    std::vector<int> deficientColumns_;
    std::vector<int> uncoveredRows_;
    std::function<void()> poll_;
    // The digits the last solve needed, where the next one starts.
    mutable std::size_t lastDigits_ = 0;
};

} // namespace lindral
