#include "solver/linear/basisEnclosure.h"

#include "solver/linear/proofSums.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace lindral {
bool BasisEnclosure::decompose(int k, const std::vector<Entry>& entries) {
    const std::size_t size = static_cast<std::size_t>(k);
    lu_.assign(size * size, 0.0);
    for (const Entry& e : entries) {
        lu_[e.row * size + e.column] += e.value;
    }
    pivots_.assign(size, 0);
    for (std::size_t c = 0; c < size; ++c) {
        poll();
        std::size_t best = c;
        for (std::size_t r = c + 1; r < size; ++r) {
            if (std::fabs(lu_[r * size + c]) > std::fabs(lu_[best * size + c])) {
                best = r;
            }
        }
        pivots_[c] = static_cast<int>(best);
        if (best != c) {
            std::swap_ranges(lu_.begin() + c * size, lu_.begin() + (c + 1) * size, lu_.begin() + best * size);
        }
        const double pivot = lu_[c * size + c];
        if (pivot == 0.0 || !std::isfinite(pivot)) {
            return false;
        }
        const double* pivotRow = lu_.data() + c * size;
        for (std::size_t r = c + 1; r < size; ++r) {
            double* row = lu_.data() + r * size;
            if (row[c] == 0.0) {
                continue;
            }
            const double factor = row[c] / pivot;
            row[c] = factor;
            for (std::size_t j = c + 1; j < size; ++j) {
                row[j] -= factor * pivotRow[j];
            }
        }
    }
    return true;
}

void BasisEnclosure::solveFactored(std::vector<double>& v) const {
    const std::size_t size = static_cast<std::size_t>(k_);
    for (std::size_t c = 0; c < size; ++c) {
        std::swap(v[c], v[pivots_[c]]);
    }
    for (std::size_t r = 1; r < size; ++r) {
        const double* row = lu_.data() + r * size;
        double sum = v[r];
        for (std::size_t j = 0; j < r; ++j) {
            sum -= row[j] * v[j];
        }
        v[r] = sum;
    }
    for (std::size_t r = size; r-- > 0;) {
        const double* row = lu_.data() + r * size;
        double sum = v[r];
        for (std::size_t j = r + 1; j < size; ++j) {
            sum -= row[j] * v[j];
        }
        v[r] = sum / row[r];
    }
}

bool BasisEnclosure::factor(int k, const std::vector<Entry>& entries) {
    k_ = k;
    rowContraction_.clear();
    columnContraction_.clear();
    if (k == 0) {
        inverse_.clear();
        return true;
    }
    if (!decompose(k, entries)) {
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(k);
    inverse_.assign(size * size, 0.0);
    std::vector<double> unit(size);
    for (std::size_t l = 0; l < size; ++l) {
        poll();
        std::fill(unit.begin(), unit.end(), 0.0);
        unit[l] = 1.0;
        solveFactored(unit);
        for (const double value : unit) {
            if (!std::isfinite(value)) {
                return false;
            }
        }
        std::copy(unit.begin(), unit.end(), inverse_.begin() + l * size);
    }
    lu_.clear();
    // G = R B, a column of B's entries at a time, each product rounded and summed plainly; per column of B
    // how many entries its sums take, and per row of B and per column of R the sums of magnitudes that bound
    // the rounding of G.
    std::vector<double> product(size * size, 0.0);
    std::vector<int> columnEntries(size, 0);
    std::vector<double> rowMagnitude(size, 0.0);
    for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        if (entry % size == 0) {
            poll();
        }
        const Entry& e = entries[entry];
        const double* from = inverse_.data() + e.row * size;
        double* to = product.data() + e.column * size;
        for (std::size_t i = 0; i < size; ++i) {
            to[i] += e.value * from[i];
        }
        ++columnEntries[e.column];
        rowMagnitude[e.row] += std::fabs(e.value);
    }
    const int mostEntries = *std::max_element(columnEntries.begin(), columnEntries.end());
    const double productGrowth = roundingGrowth(mostEntries + 1.0);
    // |R| times the rows' magnitudes of B: the rows' sums of |R| |B|; per column of R its magnitude.
    std::vector<double> rowRounding(size, 0.0);
    std::vector<double> inverseMagnitude(size, 0.0);
    poll();
    for (std::size_t l = 0; l < size; ++l) {
        const double* column = inverse_.data() + l * size;
        double magnitude = 0.0;
        for (std::size_t i = 0; i < size; ++i) {
            rowRounding[i] += termSize(column[i], rowMagnitude[l]);
            magnitude += std::fabs(column[i]);
        }
        inverseMagnitude[l] = raisedPastRounding(magnitude, static_cast<double>(size));
    }
    std::vector<double> columnRounding(size, 0.0);
    for (const Entry& e : entries) {
        columnRounding[e.column] += termSize(inverseMagnitude[e.row], e.value);
    }
    const double terms = static_cast<double>(size) + 1.0;
    rowContraction_.assign(size, 0.0);
    columnContraction_.assign(size, 0.0);
    poll();
    for (std::size_t j = 0; j < size; ++j) {
        const double* column = product.data() + j * size;
        double sum = 0.0;
        for (std::size_t i = 0; i < size; ++i) {
            // |F_ij| of F = I - G, G as rounded; the bound of its rounding is added below.
            const double contractionEntry = std::fabs((i == j ? 1.0 : 0.0) - column[i]);
            sum += contractionEntry;
            rowContraction_[i] += contractionEntry;
        }
        columnContraction_[j] = raisedPastRounding(
            raisedPastRounding(sum, terms) + productGrowth * raisedPastRounding(columnRounding[j], terms),
            2.0);
    }
    for (std::size_t i = 0; i < size; ++i) {
        rowContraction_[i] =
            raisedPastRounding(raisedPastRounding(rowContraction_[i], terms) +
                                   productGrowth * raisedPastRounding(rowRounding[i], terms * terms),
                               2.0);
    }
    const auto contracts = [](const std::vector<double>& sums) {
        return std::all_of(sums.begin(), sums.end(), [](double s) { return s < MaxContraction; });
    };
    return contracts(rowContraction_) && contracts(columnContraction_);
}

std::vector<double> BasisEnclosure::apply(const std::vector<double>& v) const {
    const std::size_t size = static_cast<std::size_t>(k_);
    std::vector<double> result(size, 0.0);
    for (std::size_t l = 0; l < size; ++l) {
        if (v[l] == 0.0) {
            continue;
        }
        const double* column = inverse_.data() + l * size;
        for (std::size_t i = 0; i < size; ++i) {
            result[i] += column[i] * v[l];
        }
    }
    return result;
}

std::vector<double> BasisEnclosure::applyTransposed(const std::vector<double>& v) const {
    const std::size_t size = static_cast<std::size_t>(k_);
    std::vector<double> result(size, 0.0);
    for (std::size_t j = 0; j < size; ++j) {
        const double* column = inverse_.data() + j * size;
        double sum = 0.0;
        for (std::size_t i = 0; i < size; ++i) {
            sum += column[i] * v[i];
        }
        result[j] = sum;
    }
    return result;
}

// With F = I - R B: B^-1 = (I - F)^-1 R, so e = B^-1 r has e = R r + F e, |e|_max <= |R r|_max / (1 - |F|),
// and per component |e_i| <= (|R| |r|)_i + (|F| 1)_i |e|_max. Transposed, B^-T = R^T (I - F^T)^-1: with
// w = r + F^T w, |w|_max <= |r|_max / (1 - |F^T|) and |e| <= |R^T| (|r| + (|F^T| 1) |w|_max).
std::vector<double> BasisEnclosure::errorBound(const std::vector<double>& residual, bool transposed) const {
    const std::size_t size = static_cast<std::size_t>(k_);
    const double terms = static_cast<double>(size);
    const auto largest = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    // |e|_max <= top / (1 - s): rounded up, 1 - s is at least the exact one less a unit, and the quotient
    // is raised past its rounding.
    const auto largestError = [](double top, double contraction) {
        return raisedPastRounding(top / (1.0 - contraction - UnitRoundoff), 2.0);
    };
    std::vector<double> bound(size, 0.0);
    if (!transposed) {
        for (std::size_t l = 0; l < size; ++l) {
            const double r = residual[l];
            if (r == 0.0) {
                continue;
            }
            const double* column = inverse_.data() + l * size;
            for (std::size_t i = 0; i < size; ++i) {
                bound[i] += termSize(column[i], r);
            }
        }
        for (double& b : bound) {
            b = raisedPastRounding(b, terms);
        }
        const double errorMax = largestError(largest(bound), largest(rowContraction_));
        for (std::size_t i = 0; i < size; ++i) {
            bound[i] = raisedPastRounding(bound[i] + termSize(rowContraction_[i], errorMax), 2.0);
        }
        return bound;
    }
    const double errorMax = largestError(largest(residual), largest(columnContraction_));
    // |r| + (|F^T| 1) |w|_max, per component.
    std::vector<double> widened(size);
    for (std::size_t i = 0; i < size; ++i) {
        widened[i] = raisedPastRounding(residual[i] + termSize(columnContraction_[i], errorMax), 2.0);
    }
    for (std::size_t j = 0; j < size; ++j) {
        const double* column = inverse_.data() + j * size;
        double sum = 0.0;
        for (std::size_t i = 0; i < size; ++i) {
            sum += termSize(column[i], widened[i]);
        }
        bound[j] = raisedPastRounding(sum, terms);
    }
    return bound;
}

} // namespace lindral
