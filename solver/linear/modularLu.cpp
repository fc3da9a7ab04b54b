#include "solver/linear/modularLu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace lindral {
namespace {

static_assert(sizeof(unsigned long) == sizeof(std::uint64_t), "GMP's digit operations take the prime");

using Digit = std::uint64_t;

Digit mulMod(Digit a, Digit b, Digit p) {
    return static_cast<Digit>(static_cast<unsigned __int128>(a) * b % p);
}

Digit subMod(Digit a, Digit b, Digit p) {
    return a >= b ? a - b : a + (p - b);
}

Digit inverseMod(Digit a, Digit p) {
    Digit result = 1;
    for (Digit e = p - 2; e != 0; e >>= 1) {
        if (e & 1) {
            result = mulMod(result, a, p);
        }
        a = mulMod(a, a, p);
    }
    return result;
}

Digit residue(const mpz_class& value, Digit p) {
    return mpz_fdiv_ui(value.get_mpz_t(), p);
}

// Two primes below 2^62, so that a sum of two residues stays below 2^63. GMP's next prime is exact below
// 2^64.
Digit prime(int which) {
    static const std::array<Digit, 2> primes = [] {
        mpz_class p = (mpz_class(1) << 62) - (mpz_class(1) << 40);
        mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
        mpz_class q;
        mpz_nextprime(q.get_mpz_t(), p.get_mpz_t());
        return std::array<Digit, 2>{p.get_ui(), q.get_ui()};
    }();
    return primes[which];
}

// An upper bound of the bits of a Euclidean norm from its entries' largest bit count and their number.
double normBits(std::size_t largestBits, std::size_t count) {
    return static_cast<double>(largestBits) +
           0.5 * std::log2(static_cast<double>(std::max<std::size_t>(count, 1)));
}

// The rational n/d with |n| <= numeratorBound, 0 < d <= denominatorBound and n = d u modulo m, by the
// extended Euclidean algorithm; false where there is none. It is the only one where 2 numeratorBound
// denominatorBound < m.
bool reconstruct(const mpz_class& u, const mpz_class& m, const mpz_class& numeratorBound,
                 const mpz_class& denominatorBound, mpz_class& n, mpz_class& d) {
    mpz_class r0 = m;
    mpz_class r1 = u;
    mpz_class t0 = 0;
    mpz_class t1 = 1;
    mpz_class q;
    mpz_class next;
    while (r1 > numeratorBound) {
        mpz_fdiv_q(q.get_mpz_t(), r0.get_mpz_t(), r1.get_mpz_t());
        next = r0 - q * r1;
        r0.swap(r1);
        r1.swap(next);
        next = t0 - q * t1;
        t0.swap(t1);
        t1.swap(next);
    }
    if (sgn(t1) == 0) {
        return false;
    }
    n = sgn(t1) < 0 ? mpz_class(-r1) : r1;
    d = abs(t1);
    return d <= denominatorBound;
}

mpz_class denominatorLcm(const std::vector<mpq_class>& values) {
    mpz_class lcm = 1;
    for (const mpq_class& v : values) {
        mpz_lcm(lcm.get_mpz_t(), lcm.get_mpz_t(), v.get_den_mpz_t());
    }
    return lcm;
}

} // namespace

void ModularLu::FactorLines::clear() {
    start.assign(1, 0);
    entries.clear();
}

// Each product is below p^2 < 2^124, so that fifteen of them and a residue add up below 2^128: one
// reduction of the sum per fifteen products, where a reduction per product costs a tenth of a solve.
Digit ModularLu::FactorLines::sum(int t, const std::vector<Digit>& values, Digit p) const {
    constexpr int ProductsPerReduction = 15;
    unsigned __int128 total = 0;
    int pending = 0;
    for (std::size_t e = start[t]; e < start[t + 1]; ++e) {
        total += static_cast<unsigned __int128>(entries[e].second) * values[entries[e].first];
        if (++pending == ProductsPerReduction) {
            total %= p;
            pending = 0;
        }
    }
    return static_cast<Digit>(total % p);
}

bool ModularLu::factor(int k, const std::vector<std::vector<Entry>>& columns) {
    k_ = k;
    integers_.assign(k, {});
    columnScale_.assign(k, mpz_class(1));
    std::vector<std::size_t> rowLargest(k, 0);
    std::vector<std::size_t> rowCount(k, 0);
    columnBits_ = 0.0;
    for (int c = 0; c < k; ++c) {
        poll();
        mpz_class& scale = columnScale_[c];
        for (const auto& entry : columns[c]) {
            mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), entry.second.get_den_mpz_t());
        }
        std::size_t largest = 0;
        for (const auto& [row, value] : columns[c]) {
            mpz_class integer = value.get_num() * (scale / value.get_den());
            const std::size_t bits = mpz_sizeinbase(integer.get_mpz_t(), 2);
            largest = std::max(largest, bits);
            rowLargest[row] = std::max(rowLargest[row], bits);
            ++rowCount[row];
            integers_[c].emplace_back(row, std::move(integer));
        }
        columnBits_ += normBits(largest, columns[c].size());
    }
    rowBits_ = 0.0;
    for (int i = 0; i < k; ++i) {
        rowBits_ += normBits(rowLargest[i], rowCount[i]);
    }
    return factorModulo(prime(0)) || factorModulo(prime(1));
}

bool ModularLu::factorModulo(Digit p) {
    const int k = k_;
    prime_ = p;
    // The elimination runs on the dense matrix; only the factors' nonzeros are kept for the solves.
    std::vector<Digit> entries(static_cast<std::size_t>(k) * k, 0);
    const auto at = [&](int row, int column) -> Digit& {
        return entries[static_cast<std::size_t>(row) * k + column];
    };
    std::vector<int> rowCount(k, 0);
    std::vector<int> columnCount(k, 0);
    for (int c = 0; c < k; ++c) {
        for (const auto& [row, value] : integers_[c]) {
            if ((at(row, c) = residue(value, p)) != 0) {
                ++rowCount[row];
                ++columnCount[c];
            }
        }
    }
    // Columns with few entries first, and in each the pivot row with the fewest: a static Markowitz order,
    // which keeps the fill of a sparse basis small. A residue needs no pivot of any size.
    std::vector<int> order(k);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return columnCount[a] < columnCount[b]; });
    std::vector<int> stepOfRow(k, -1);
    pivotRow_.clear();
    pivotColumn_.clear();
    pivotInverse_.clear();
    deficientColumns_.clear();
    uncoveredRows_.clear();
    std::vector<int> remainingColumns;
    for (int step = 0; step < k; ++step) {
        poll();
        const int c = order[step];
        int pivot = -1;
        for (int i = 0; i < k; ++i) {
            if (stepOfRow[i] < 0 && at(i, c) != 0 && (pivot < 0 || rowCount[i] < rowCount[pivot])) {
                pivot = i;
            }
        }
        if (pivot < 0) {
            deficientColumns_.push_back(c);
            continue;
        }
        stepOfRow[pivot] = static_cast<int>(pivotRow_.size());
        pivotRow_.push_back(pivot);
        pivotColumn_.push_back(c);
        const Digit inverse = inverseMod(at(pivot, c), p);
        pivotInverse_.push_back(inverse);
        remainingColumns.clear();
        for (int s = step + 1; s < k; ++s) {
            if (at(pivot, order[s]) != 0) {
                remainingColumns.push_back(order[s]);
            }
        }
        for (int i = 0; i < k; ++i) {
            if (stepOfRow[i] >= 0 || at(i, c) == 0) {
                continue;
            }
            const Digit multiplier = mulMod(at(i, c), inverse, p);
            at(i, c) = multiplier;
            for (const int column : remainingColumns) {
                at(i, column) = subMod(at(i, column), mulMod(multiplier, at(pivot, column), p), p);
            }
        }
    }
    for (int i = 0; i < k; ++i) {
        if (stepOfRow[i] < 0) {
            uncoveredRows_.push_back(i);
        }
    }
    if (!deficientColumns_.empty()) {
        return false;
    }
    for (FactorLines* lines : {&lowerRows_, &lowerColumns_, &upperRows_, &upperColumns_}) {
        lines->clear();
    }
    for (int t = 0; t < k; ++t) {
        poll();
        const int row = pivotRow_[t];
        const int column = pivotColumn_[t];
        for (int s = 0; s < k; ++s) {
            if (s < t) {
                if (const Digit l = at(row, pivotColumn_[s]); l != 0) {
                    lowerRows_.entries.emplace_back(pivotRow_[s], l);
                }
                if (const Digit u = at(pivotRow_[s], column); u != 0) {
                    upperColumns_.entries.emplace_back(pivotRow_[s], u);
                }
            } else if (s > t) {
                if (const Digit l = at(pivotRow_[s], column); l != 0) {
                    lowerColumns_.entries.emplace_back(pivotRow_[s], l);
                }
                if (const Digit u = at(row, pivotColumn_[s]); u != 0) {
                    upperRows_.entries.emplace_back(pivotColumn_[s], u);
                }
            }
        }
        for (FactorLines* lines : {&lowerRows_, &lowerColumns_, &upperRows_, &upperColumns_}) {
            lines->endLine();
        }
    }
    return true;
}

void ModularLu::solveModulo(std::vector<Digit>& v, bool transposed) const {
    const Digit p = prime_;
    const int steps = static_cast<int>(pivotRow_.size());
    std::vector<Digit> out(k_, 0);
    if (!transposed) {
        // L z = v row by row, z in place of v; then U x = z from the last row.
        for (int t = 0; t < steps; ++t) {
            Digit& value = v[pivotRow_[t]];
            value = subMod(value, lowerRows_.sum(t, v, p), p);
        }
        for (int t = steps - 1; t >= 0; --t) {
            const Digit sum = subMod(v[pivotRow_[t]], upperRows_.sum(t, out, p), p);
            out[pivotColumn_[t]] = mulMod(sum, pivotInverse_[t], p);
        }
    } else {
        // z U = c column by column; then y = z E, the eliminations taken back from the last.
        for (int t = 0; t < steps; ++t) {
            const Digit sum = subMod(v[pivotColumn_[t]], upperColumns_.sum(t, out, p), p);
            out[pivotRow_[t]] = mulMod(sum, pivotInverse_[t], p);
        }
        for (int t = steps - 1; t >= 0; --t) {
            Digit& target = out[pivotRow_[t]];
            target = subMod(target, lowerColumns_.sum(t, out, p), p);
        }
    }
    v.swap(out);
}

// The solution of the integer system (or its transpose) for an integer right-hand side: digits lifted in
// base p until the rationals they stand for can be read back and meet the system exactly. Hadamard's bound
// says how many digits suffice; fewer are tried first, since it is far above what most systems need.
void ModularLu::lift(std::vector<mpz_class>& rhs, bool transposed, const std::vector<mpz_class>* scales,
                     const mpz_class& divisor, std::vector<mpq_class>& out) const {
    const Digit p = prime_;
    const int k = k_;
    out.assign(k, mpq_class());
    std::size_t rhsBits = 0;
    for (const mpz_class& value : rhs) {
        rhsBits = std::max(rhsBits, mpz_sizeinbase(value.get_mpz_t(), 2));
    }
    if (std::all_of(rhs.begin(), rhs.end(), [](const mpz_class& v) { return sgn(v) == 0; })) {
        return;
    }
    // By Cramer's rule every component is a numerator det(M with a column replaced by the right-hand side)
    // over det(M): Hadamard bounds the first by the other columns' norms (the rows' for the transpose)
    // times the right-hand side's, the second by the product of either's norms. Reduced over the common
    // denominator read so far, a component keeps within both bounds.
    const double denominatorBits = std::min(rowBits_, columnBits_);
    const double numeratorBits = (transposed ? rowBits_ : columnBits_) + normBits(rhsBits, rhs.size());
    const double neededBits = numeratorBits + denominatorBits + 66.0;
    mpz_class denominatorCeiling = 1;
    denominatorCeiling <<= static_cast<mp_bitcnt_t>(std::ceil(denominatorBits));
    const std::size_t enough =
        static_cast<std::size_t>(std::ceil(neededBits / std::log2(static_cast<double>(p))));
    // Most solves of one basis and its neighbours need about as many digits as the last one.
    std::size_t target = std::min<std::size_t>(enough, std::max<std::size_t>(8, lastDigits_));
    std::vector<mpz_class> residual = rhs;
    std::vector<std::vector<Digit>> digits;
    std::vector<Digit> v(k);
    std::vector<mpz_class> numerators(k);
    mpz_class modulus;
    mpz_class numeratorBound;
    mpz_class denominatorBound;
    mpz_class value;
    mpz_class n;
    mpz_class d;
    std::vector<mpz_class> product(k);
    std::vector<mpz_class> powers;
    std::vector<mpz_class> joined;
    for (;;) {
        while (digits.size() < target) {
            poll();
            for (int i = 0; i < k; ++i) {
                v[i] = residue(residual[i], p);
            }
            solveModulo(v, transposed);
            // residual = (residual - M v) / p, exact by construction.
            for (int c = 0; c < k; ++c) {
                for (const auto& [row, a] : integers_[c]) {
                    if (!transposed && v[c] != 0) {
                        mpz_submul_ui(residual[row].get_mpz_t(), a.get_mpz_t(), v[c]);
                    } else if (transposed && v[row] != 0) {
                        mpz_submul_ui(residual[c].get_mpz_t(), a.get_mpz_t(), v[row]);
                    }
                }
            }
            for (mpz_class& r : residual) {
                mpz_divexact_ui(r.get_mpz_t(), r.get_mpz_t(), p);
            }
            digits.push_back(v);
        }
        mpz_ui_pow_ui(modulus.get_mpz_t(), p, digits.size());
        // p^(2^l), to join the digits pairwise: far fewer operations on long numbers than digit by digit.
        powers.assign(1, mpz_class(p));
        for (std::size_t span = 2; span < digits.size(); span *= 2) {
            powers.push_back(powers.back() * powers.back());
        }
        // Any bounds with 2 N D < modulus read back one rational at most. With the digits that Hadamard's
        // bound asks for, D is his bound of the denominator and N takes the rest; fewer digits share the
        // modulus evenly until D reaches that bound.
        denominatorBound = (modulus - 1) / 2;
        mpz_sqrt(denominatorBound.get_mpz_t(), denominatorBound.get_mpz_t());
        if (denominatorBound > denominatorCeiling) {
            denominatorBound = denominatorCeiling;
        }
        numeratorBound = (modulus - 1) / (2 * denominatorBound);
        // Read back over one common denominator, which most components already share.
        mpz_class common = 1;
        bool read = true;
        for (int i = 0; i < k && read; ++i) {
            poll();
            joined.resize(digits.size());
            for (std::size_t t = 0; t < digits.size(); ++t) {
                joined[t] = digits[t][i];
            }
            for (std::size_t level = 0; joined.size() > 1; ++level) {
                const std::size_t pairs = joined.size() / 2;
                for (std::size_t j = 0; j < pairs; ++j) {
                    mpz_addmul(joined[2 * j].get_mpz_t(), joined[2 * j + 1].get_mpz_t(),
                               powers[level].get_mpz_t());
                    joined[j].swap(joined[2 * j]);
                }
                if (joined.size() % 2 != 0) {
                    joined[pairs].swap(joined.back());
                }
                joined.resize(joined.size() - pairs);
            }
            value = joined[0] * common % modulus;
            if (value <= numeratorBound) {
                numerators[i] = value;
            } else if (modulus - value <= numeratorBound) {
                numerators[i] = value - modulus;
            } else if (reconstruct(value, modulus, numeratorBound, denominatorBound, n, d)) {
                for (int j = 0; j < i; ++j) {
                    numerators[j] *= d;
                }
                numerators[i] = n;
                common *= d;
            } else {
                read = false;
            }
        }
        bool meets = read;
        if (meets) {
            for (mpz_class& entry : product) {
                entry = 0;
            }
            for (int c = 0; c < k; ++c) {
                poll();
                for (const auto& [row, a] : integers_[c]) {
                    const int into = transposed ? c : row;
                    const int from = transposed ? row : c;
                    mpz_addmul(product[into].get_mpz_t(), a.get_mpz_t(), numerators[from].get_mpz_t());
                }
            }
            for (int i = 0; i < k && meets; ++i) {
                meets = product[i] == common * rhs[i];
            }
        }
        if (meets) {
            lastDigits_ = digits.size();
            const mpz_class denominator = common * divisor;
            for (int i = 0; i < k; ++i) {
                poll();
                out[i] = mpq_class(
                    scales != nullptr ? mpz_class(numerators[i] * (*scales)[i]) : numerators[i], denominator);
                out[i].canonicalize();
            }
            return;
        }
        if (target >= enough) {
            throw std::logic_error("the exact solve met no rational within Hadamard's bound");
        }
        target = std::min(enough, 2 * target);
    }
}

void ModularLu::solve(std::vector<mpq_class>& b, std::vector<mpq_class>& x) const {
    const mpz_class lcm = denominatorLcm(b);
    std::vector<mpz_class> rhs(k_);
    for (int i = 0; i < k_; ++i) {
        rhs[i] = b[i].get_num() * (lcm / b[i].get_den());
    }
    // M = A S with S the columns' scales: x = S A^-1 b.
    lift(rhs, false, &columnScale_, lcm, x);
}

void ModularLu::solveTransposed(std::vector<mpq_class>& c, std::vector<mpq_class>& y) const {
    for (int i = 0; i < k_; ++i) {
        c[i] *= columnScale_[i];
    }
    const mpz_class lcm = denominatorLcm(c);
    std::vector<mpz_class> rhs(k_);
    for (int i = 0; i < k_; ++i) {
        rhs[i] = c[i].get_num() * (lcm / c[i].get_den());
    }
    lift(rhs, true, nullptr, lcm, y);
}

} // namespace lindral
