#include "solver/nonlinear/reducedGradient.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <cmath>

namespace lindral::reducedgradient {

int ReducedGradient::boundMark(int v, double value) const {
    if (value - w_.lower[v] <= w_.eps) {
        return -1;
    }
    if (w_.upper[v] - value <= w_.eps) {
        return 1;
    }
    return 0;
}

double ReducedGradient::distance(int v) const {
    const double nearer = std::min(x_[v] - w_.lower[v], w_.upper[v] - x_[v]);
    if (nearer <= w_.eps) {
        return 0.0;
    }
    return std::min(nearer, 1e10);
}

std::vector<char> ReducedGradient::basicMarks() const {
    std::vector<char> marks(locals(), 0);
    for (int local : basic_) {
        marks[local] = 1;
    }
    return marks;
}

std::vector<int> ReducedGradient::localIndex() const {
    std::vector<int> localOf(n_ + m_ + 1, -1);
    for (int local = 0; local < locals(); ++local) {
        localOf[global(local)] = local;
    }
    return localOf;
}

void ReducedGradient::classify() {
    binding_.clear();
    for (int i = 0; i < m_; ++i) {
        const int v = n_ + i;
        if (w_.kind[i] == RowFree) {
            continue;
        }
        const double value = f_[i];
        if (std::fabs(value - w_.lower[v]) <= w_.eps) {
            binding_.push_back(i);
            x_[v] = w_.lower[v];
        } else if (std::fabs(value - w_.upper[v]) <= w_.eps) {
            binding_.push_back(i);
            x_[v] = w_.upper[v];
        } else {
            x_[v] = value;
        }
    }
}

void ReducedGradient::measurePhase() {
    violated_.assign(m_, 0);
    violatedCount_ = 0;
    for (int i = 0; i < m_; ++i) {
        const int v = n_ + i;
        if (f_[i] < w_.lower[v] - w_.eps || f_[i] > w_.upper[v] + w_.eps) {
            violated_[i] = 1;
            ++violatedCount_;
        }
    }
    phaseOne_ = violatedCount_ > 0;
    value_ = phaseValue(f_);
}

double ReducedGradient::phaseValue(const std::vector<double>& f) const {
    if (!phaseOne_) {
        return f[objective_];
    }
    double sum = 0.0;
    for (int i = 0; i < m_; ++i) {
        const int v = n_ + i;
        if (f[i] < w_.lower[v] - w_.eps) {
            sum += w_.lower[v] - f[i];
        } else if (f[i] > w_.upper[v] + w_.eps) {
            sum += f[i] - w_.upper[v];
        }
    }
    return sum;
}

void ReducedGradient::pivot(int slot, int local) {
    const int width = locals();
    const int rows = static_cast<int>(binding_.size());
    const double p = tableau(slot, local);
    for (int k = 0; k < width; ++k) {
        tableau(slot, k) /= p;
    }
    for (int r = 0; r < rows; ++r) {
        const double factor = tableau(r, local);
        if (r == slot || factor == 0.0) {
            continue;
        }
        for (int k = 0; k < width; ++k) {
            tableau(r, k) -= factor * tableau(slot, k);
        }
    }
    basic_[slot] = local;
}

// A fresh Jacobian and a basis of the binding rows; false when the Jacobian could not be had.
bool ReducedGradient::nlpbasis() {
    classify();
    if (!nlpjacobian(run_, x_.data())) {
        return false;
    }
    const int rows = static_cast<int>(binding_.size());
    const int width = locals();
    tableau_.assign(static_cast<std::size_t>(rows) * width, 0.0);
    basic_.assign(rows, -1);
    for (int r = 0; r < rows; ++r) {
        for (int j = 0; j < n_; ++j) {
            tableau(r, j) = w_.entry(binding_[r], j);
        }
        tableau(r, n_ + r) = -1.0;
    }
    std::vector<char> pivoted(rows, 0);
    std::vector<char> used(n_, 0);
    const auto largestIn = [&](int j, int& row) {
        double largest = 0.0;
        row = -1;
        for (int r = 0; r < rows; ++r) {
            if (!pivoted[r] && std::fabs(tableau(r, j)) > largest) {
                largest = std::fabs(tableau(r, j));
                row = r;
            }
        }
        return largest;
    };
    const auto take = [&](int r, int j) {
        pivot(r, j);
        pivoted[r] = 1;
        if (j < n_) {
            used[j] = 1;
        }
    };
    double h = 0.0;
    for (int j = 0; j < n_; ++j) {
        int row;
        h = std::max(h, w_.fixed[j] ? 0.0 : largestIn(j, row));
    }
    if (binding_ == previousBinding_ && lastSearchGood_ && !leaveMarked_) {
        for (int v : previousBasic_) {
            int row;
            if (v < n_ && !used[v] && !w_.fixed[v] && largestIn(v, row) > PivotTolerance * h && row >= 0) {
                take(row, v);
            }
        }
    }
    for (int step = 0; step < rows; ++step) {
        if (std::find(pivoted.begin(), pivoted.end(), 0) == pivoted.end()) {
            break;
        }
        h = 0.0;
        for (int j = 0; j < n_; ++j) {
            int row;
            if (!used[j] && !w_.fixed[j]) {
                h = std::max(h, largestIn(j, row));
            }
        }
        if (h < 1e-10) {
            for (int r = 0; r < rows; ++r) {
                if (!pivoted[r]) {
                    take(r, n_ + r);
                }
            }
            break;
        }
        int chosen = -1;
        double chosenEntry = 0.0;
        for (int j = 0; j < n_; ++j) {
            int row;
            if (used[j] || w_.fixed[j] || distance(j) <= 10.0 * w_.eps) {
                continue;
            }
            const double entry = largestIn(j, row);
            if (entry > chosenEntry) {
                chosen = j;
                chosenEntry = entry;
            }
        }
        if (chosen < 0 || (chosenEntry < PivotTolerance && chosenEntry < PivotTolerance * h)) {
            chosen = -1;
            double farthest = -1.0;
            for (int j = 0; j < n_; ++j) {
                int row;
                if (used[j] || w_.fixed[j]) {
                    continue;
                }
                const double entry = largestIn(j, row);
                if (entry > 0.01 * h && distance(j) > farthest) {
                    chosen = j;
                    farthest = distance(j);
                }
            }
        }
        int row;
        largestIn(chosen, row);
        take(row, chosen);
    }
    previousBinding_ = binding_;
    previousBasic_.clear();
    for (int local : basic_) {
        previousBasic_.push_back(global(local));
    }
    leaveMarked_ = false;
    alignSuperbasics();
    return true;
}

// A new basis keeps the superbasics that stay nonbasic variables of the tableau; a nonbasic variable
// off its bounds, such as a column that was basic before, joins them, since only superbasics may lie
// between their bounds.
void ReducedGradient::alignSuperbasics() {
    const std::vector<char> isBasic = basicMarks();
    const std::vector<int> localOf = localIndex();
    std::erase_if(superbasics_, [&](int v) { return localOf[v] < 0 || isBasic[localOf[v]]; });
    for (int local = 0; local < locals(); ++local) {
        const int v = global(local);
        if (!isBasic[local] && !fixedVariable(v) && boundMark(v, x_[v]) == 0 &&
            std::find(superbasics_.begin(), superbasics_.end(), v) == superbasics_.end()) {
            superbasics_.push_back(v);
        }
    }
}

// After a step as long as the superbasics' bounds allow, those that reached a bound leave the set.
void ReducedGradient::leaveBoundsReached() {
    std::erase_if(superbasics_, [&](int v) { return boundMark(v, x_[v]) != 0; });
}

void ReducedGradient::basicDirection() {
    const int rows = static_cast<int>(binding_.size());
    const std::vector<int> localOf = localIndex();
    dBasic_.assign(rows, 0.0);
    for (int r = 0; r < rows; ++r) {
        double sum = 0.0;
        for (std::size_t k = 0; k < superbasics_.size(); ++k) {
            sum += tableau(r, localOf[superbasics_[k]]) * d_[k];
        }
        dBasic_[r] = -sum;
    }
}

int ReducedGradient::degenerateSlot() const {
    const int rows = static_cast<int>(binding_.size());
    double smallest = Infinity;
    int leaving = -1;
    for (int r = 0; r < rows; ++r) {
        const int v = global(basic_[r]);
        const double db = dBasic_[r];
        if (std::fabs(db) <= Tiny) {
            continue;
        }
        const double bound = db > 0.0 ? w_.upper[v] : w_.lower[v];
        if (std::fabs(bound) >= Infinity) {
            continue;
        }
        const double limit = (bound + (db > 0.0 ? w_.eps : -w_.eps) - x_[v]) / db;
        if (limit < smallest - Tiny || (leaving >= 0 && std::fabs(limit - smallest) <= Tiny &&
                                        std::fabs(db) > std::fabs(dBasic_[leaving]))) {
            smallest = limit;
            leaving = r;
        }
    }
    if (leaving < 0) {
        return -1;
    }
    const int v = global(basic_[leaving]);
    const double db = dBasic_[leaving];
    const double exact = ((db > 0.0 ? w_.upper[v] : w_.lower[v]) - x_[v]) / db;
    return exact <= 1e-6 ? leaving : -1;
}

bool ReducedGradient::nlpbasischange(int slot) {
    double largest = 0.0;
    const std::vector<int> localOf = localIndex();
    for (int v : superbasics_) {
        largest = std::max(largest, std::fabs(tableau(slot, localOf[v])));
    }
    if (largest <= Tiny) {
        return false;
    }
    int entering = -1;
    double farthest = -1.0;
    for (int v : superbasics_) {
        if (std::fabs(tableau(slot, localOf[v])) >= 0.1 * largest && distance(v) > farthest) {
            entering = v;
            farthest = distance(v);
        }
    }
    // The entering superbasic becomes basic; the leaving variable is superbasic when it is at neither
    // bound, else it stays at the bound it reached.
    const int leaving = global(basic_[slot]);
    pivot(slot, localOf[entering]);
    std::erase(superbasics_, entering);
    if (boundMark(leaving, x_[leaving]) == 0) {
        superbasics_.push_back(leaving);
    }
    previousBasic_.clear();
    for (int local : basic_) {
        previousBasic_.push_back(global(local));
    }
    basisChanged_ = true;
    return true;
}

} // namespace lindral::reducedgradient
