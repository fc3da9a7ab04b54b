#include "solver/hessianFactor.h"
#include "solver/nlpWorkspace.h"
#include "solver/problemAccess.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lindral {
namespace {

constexpr double Tiny = 1e-15;
constexpr double PivotTolerance = 1e-4;
constexpr int NewtonLimit = 10;
constexpr int SmallChangeLimit = 5;
constexpr int HessianLimit = 100;
constexpr int DoublingLimit = 30;
constexpr int Retries = 6;
constexpr double LargeBound = 1e20;

int resultOfStop(int stop) {
    switch (stop) {
    case StopIterationLimit:
        return ResultIterationLimit;
    case StopTimeLimit:
        return ResultTimeLimit;
    default:
        return ResultCallbackStop;
    }
}

// How a trial step ended.
struct Trial {
    bool converged = false;
    double value = 0.0; // the objective, or the sum of violations in phase 1
    int newtonIterations = 0;
    bool crossed = false;  // cut back to a bound crossing
    bool feasible = false; // no row violated
};

// A point of the line search: step, every variable and the function values.
struct SearchPoint {
    double alpha = 0.0;
    std::vector<double> x;
    std::vector<double> f;
    double value = 0.0;
};

class ReducedGradient {
public:
    explicit ReducedGradient(EngineRun& run)
        : run_(run), w_(nlpworkspace(run)), n_(w_.n), m_(w_.m), objective_(w_.m) {}
    int solve();

private:
    // Variables of the basis tableau: columns 0..n-1, then the value variable of each binding row.
    int global(int local) const { return local < n_ ? local : n_ + binding_[local - n_]; }
    int locals() const { return n_ + static_cast<int>(binding_.size()); }
    double& tableau(int slot, int local) {
        return tableau_[static_cast<std::size_t>(slot) * locals() + local];
    }
    double tableau(int slot, int local) const {
        return tableau_[static_cast<std::size_t>(slot) * locals() + local];
    }
    // The basis inverse entry (row r, binding row k): the value variable columns hold its negation.
    double inverse(int r, int k) const { return -tableau(r, n_ + k); }
    bool fixedVariable(int v) const { return w_.lower[v] == w_.upper[v]; }
    int boundMark(int v, double value) const;
    double distance(int v) const;

    bool construct();
    void classify();
    void measurePhase();
    void pivot(int slot, int local);
    void reducedGradient();
    bool optimal();
    bool smallChange();
    void reconcileHessian(const std::vector<int>& superbasics);
    bool direction();
    void basicDirection();
    // The slot of the basic variable to leave when the step is degenerate, else -1.
    int degenerateSlot() const;
    bool changeBasis(int slot);
    bool lineSearch();
    Trial trial(double alpha, SearchPoint& into, int target, double targetBound);
    // The first guess of basic variable `slot` at a step: the tangent from the last accepted point, or
    // with quadratic estimates a parabola through the accepted points of this search.
    double estimate(std::size_t slot, double alpha) const;
    void remember(const SearchPoint& point);
    bool newton(SearchPoint& point, int target, double targetBound, int& iterations);
    double phaseValue(const std::vector<double>& f) const;
    int crossing(const SearchPoint& from, const SearchPoint& to, double& bound, double& fraction) const;
    void keepResults();

    EngineRun& run_;
    NlpWorkspace& w_;
    const int n_;
    const int m_;
    const int objective_;

    std::vector<double> x_; // every variable (n + m + 1)
    std::vector<double> f_; // function values at x_
    double value_ = 0.0;    // objective or sum of violations at x_
    std::vector<int> binding_;
    std::vector<int> previousBinding_;
    std::vector<int> basic_;         // local variable of each slot
    std::vector<int> previousBasic_; // global variables
    std::vector<double> tableau_;
    std::vector<char> violated_;
    int violatedCount_ = 0;
    bool phaseOne_ = false;

    std::vector<double> gradient_; // of the phase objective, per column
    std::vector<double> u_;
    std::vector<double> g_;        // per local variable (nonbasic ones only)
    std::vector<int> superbasics_; // global variables
    std::vector<double> d_;        // per superbasic
    std::vector<double> dBasic_;   // per slot

    HessianFactor hessian_;
    std::vector<int> hessianVariables_;
    std::vector<int> previousSuperbasics_;
    std::vector<double> previousG_;
    std::vector<double> previousD_;
    double lastAlpha_ = 0.0;
    bool restart_ = true;
    bool basisChanged_ = false;
    bool lastSearchGood_ = false;
    bool leaveMarked_ = false;
    bool unbounded_ = false;
    int conjugateSteps_ = 0;
    int basisChanges_ = 0;
    int smallChanges_ = 0;
    double reference_ = 1e30;
    double passStart_ = 0.0;
    std::vector<double> lastTest_;
    // Steps and basic values of the points accepted in the current line search, the last three.
    std::vector<std::pair<double, std::vector<double>>> accepted_;
};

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
bool ReducedGradient::construct() {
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
    return true;
}

void ReducedGradient::reducedGradient() {
    gradient_.assign(n_, 0.0);
    if (phaseOne_) {
        for (int i = 0; i < m_; ++i) {
            if (!violated_[i]) {
                continue;
            }
            const double sign = f_[i] < w_.lower[n_ + i] ? -1.0 : 1.0;
            for (int j = 0; j < n_; ++j) {
                gradient_[j] += sign * w_.entry(i, j);
            }
        }
    } else {
        for (int j = 0; j < n_; ++j) {
            gradient_[j] = w_.entry(objective_, j);
        }
    }
    const int rows = static_cast<int>(binding_.size());
    const auto cost = [&](int local) { return local < n_ ? gradient_[local] : 0.0; };
    u_.assign(rows, 0.0);
    for (int k = 0; k < rows; ++k) {
        for (int r = 0; r < rows; ++r) {
            u_[k] += inverse(r, k) * cost(basic_[r]);
        }
    }
    g_.assign(locals(), 0.0);
    std::vector<char> isBasic(locals(), 0);
    for (int local : basic_) {
        isBasic[local] = 1;
    }
    for (int v = 0; v < locals(); ++v) {
        if (isBasic[v]) {
            continue;
        }
        double sum = cost(v);
        for (int r = 0; r < rows; ++r) {
            sum -= cost(basic_[r]) * tableau(r, v);
        }
        g_[v] = sum;
    }
    keepResults();
}

void ReducedGradient::keepResults() {
    std::fill(w_.reducedCosts.begin(), w_.reducedCosts.end(), 0.0);
    std::fill(w_.duals.begin(), w_.duals.end(), 0.0);
    std::vector<char> isBasic(locals(), 0);
    for (int local : basic_) {
        isBasic[local] = 1;
    }
    for (int j = 0; j < n_; ++j) {
        if (!isBasic[j] && boundMark(j, x_[j]) != 0) {
            w_.reducedCosts[j] = g_[j];
        }
    }
    for (std::size_t k = 0; k < binding_.size(); ++k) {
        w_.duals[binding_[k]] = u_[k];
    }
}

bool ReducedGradient::optimal() {
    if (phaseOne_) {
        return false;
    }
    double largestX = 0.0;
    double moved = 0.0;
    for (int j = 0; j < n_; ++j) {
        largestX = std::max(largestX, std::fabs(x_[j]));
        moved = std::max(moved, std::fabs(x_[j] - lastTest_[j]));
    }
    std::copy(x_.begin(), x_.begin() + n_, lastTest_.begin());
    if (moved >= std::sqrt(w_.eps) * (largestX + 1.0)) {
        return false;
    }
    double largestGradient = 0.0;
    for (double value : gradient_) {
        largestGradient = std::max(largestGradient, std::fabs(value));
    }
    if (largestGradient <= w_.eps) {
        return true;
    }
    const double t = largestGradient * std::sqrt(w_.eps);
    std::vector<char> isBasic(locals(), 0);
    for (int local : basic_) {
        isBasic[local] = 1;
    }
    for (int local = 0; local < locals(); ++local) {
        const int v = global(local);
        if (isBasic[local] || (local < n_ && w_.fixed[local])) {
            continue;
        }
        if (local >= n_ && w_.kind[v - n_] == RowEquality) {
            continue;
        }
        const int mark = boundMark(v, x_[v]);
        const double gv = g_[local];
        if ((mark < 0 && gv < -t) || (mark > 0 && gv > t) || (mark == 0 && std::fabs(gv) > t)) {
            return false;
        }
    }
    return true;
}

bool ReducedGradient::smallChange() {
    const double f = value_;
    if (std::fabs((reference_ - passStart_) * w_.fractionalTolerance) >= std::fabs(f - reference_)) {
        return ++smallChanges_ >= SmallChangeLimit;
    }
    reference_ = f;
    smallChanges_ = 0;
    return false;
}

// Brings the Hessian factor in line with a new superbasic list, keeping the rows of those that stay.
void ReducedGradient::reconcileHessian(const std::vector<int>& superbasics) {
    for (int k = static_cast<int>(hessianVariables_.size()) - 1; k >= 0; --k) {
        if (std::find(superbasics.begin(), superbasics.end(), hessianVariables_[k]) == superbasics.end()) {
            hessian_.remove(k);
            hessianVariables_.erase(hessianVariables_.begin() + k);
        }
    }
    for (int v : superbasics) {
        if (std::find(hessianVariables_.begin(), hessianVariables_.end(), v) == hessianVariables_.end()) {
            hessian_.append();
            hessianVariables_.push_back(v);
        }
    }
}

bool ReducedGradient::direction() {
    std::vector<int> localOf(n_ + m_ + 1, -1);
    for (int local = 0; local < locals(); ++local) {
        localOf[global(local)] = local;
    }
    std::vector<char> isBasic(locals(), 0);
    for (int local : basic_) {
        isBasic[local] = 1;
    }
    // Superbasics: the nonbasic variables off their bounds, in the factor's order first.
    std::vector<int> between;
    for (int local = 0; local < locals(); ++local) {
        const int v = global(local);
        if (!isBasic[local] && !fixedVariable(v) && boundMark(v, x_[v]) == 0) {
            between.push_back(v);
        }
    }
    superbasics_.clear();
    for (int v : hessianVariables_) {
        if (std::find(between.begin(), between.end(), v) != between.end()) {
            superbasics_.push_back(v);
        }
    }
    for (int v : between) {
        if (std::find(superbasics_.begin(), superbasics_.end(), v) == superbasics_.end()) {
            superbasics_.push_back(v);
        }
    }
    const int count = static_cast<int>(superbasics_.size());
    std::vector<double> g(count);
    for (int k = 0; k < count; ++k) {
        g[k] = g_[localOf[superbasics_[k]]];
    }
    const bool quasiNewton = !w_.conjugateAlways && count <= std::min(n_, HessianLimit);
    const bool sameSet = superbasics_ == previousSuperbasics_;
    const auto dot = [](const std::vector<double>& a, const std::vector<double>& b) {
        return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
    };
    std::vector<double> d(count);
    const auto steepest = [&] {
        for (int k = 0; k < count; ++k) {
            d[k] = -g[k];
        }
    };
    if (restart_) {
        steepest();
        hessian_.reset(count);
        hessianVariables_ = superbasics_;
        conjugateSteps_ = 0;
    } else if (quasiNewton) {
        reconcileHessian(superbasics_);
        if (sameSet && lastAlpha_ > Tiny && !basisChanged_ && !previousG_.empty()) {
            const double dg = dot(previousD_, g);
            const double dgPrevious = dot(previousD_, previousG_);
            if (dg > 0.99 * dgPrevious) {
                std::vector<double> y(count);
                for (int k = 0; k < count; ++k) {
                    y[k] = g[k] - previousG_[k];
                }
                const double dy = dg - dgPrevious;
                std::vector<double> up(count);
                std::vector<double> down(count);
                for (int k = 0; k < count; ++k) {
                    up[k] = y[k] / std::sqrt(lastAlpha_ * dy);
                    down[k] = previousG_[k] / std::sqrt(-dgPrevious);
                }
                hessian_.update(up);
                hessian_.downdate(down);
            }
        }
        d = hessian_.descent(g);
        if (count > 0 && (hessian_.smallestDiagonal() < Tiny || dot(g, d) >= -Tiny)) {
            hessian_.reset(count);
            hessianVariables_ = superbasics_;
            steepest();
        }
    } else {
        const double previousNorm = previousG_.empty() ? 0.0 : dot(previousG_, previousG_);
        if (!sameSet || ++conjugateSteps_ > count || previousNorm <= Tiny) {
            steepest();
            conjugateSteps_ = 0;
        } else {
            const double beta = dot(g, g) / previousNorm;
            for (int k = 0; k < count; ++k) {
                d[k] = -g[k] + beta * previousD_[k];
            }
            if (dot(g, d) >= -Tiny) {
                steepest();
                conjugateSteps_ = 0;
            }
        }
    }
    previousSuperbasics_ = superbasics_;
    previousG_ = g;
    previousD_ = d;

    // Superbasics at a bound whose direction leaves the box stop being superbasic.
    for (int k = count - 1; k >= 0; --k) {
        const int v = superbasics_[k];
        const int mark = boundMark(v, x_[v]);
        if ((mark < 0 && d[k] < 0.0) || (mark > 0 && d[k] > 0.0)) {
            superbasics_.erase(superbasics_.begin() + k);
            d.erase(d.begin() + k);
        }
    }
    double squares = 0.0;
    int significant = 0;
    if (!restart_) {
        for (int v : superbasics_) {
            const double gv = g_[localOf[v]];
            if (std::fabs(gv) > w_.eps) {
                squares += gv * gv;
                ++significant;
            }
        }
    }
    const double mean = significant > 0 ? std::sqrt(squares) / significant : 0.0;
    for (int local = 0; local < locals(); ++local) {
        const int v = global(local);
        if (isBasic[local] || fixedVariable(v) ||
            std::find(superbasics_.begin(), superbasics_.end(), v) != superbasics_.end()) {
            continue;
        }
        const int mark = boundMark(v, x_[v]);
        const double gv = g_[local];
        const bool inwards = (mark < 0 && gv < 0.0) || (mark > 0 && gv > 0.0);
        const double needed = local >= n_ ? 100.0 * mean : mean;
        if (mark != 0 && inwards && std::fabs(gv) >= needed && std::fabs(gv) > Tiny) {
            superbasics_.push_back(v);
            d.push_back(-gv);
        }
    }
    d_ = d;
    restart_ = false;
    if (quasiNewton) {
        reconcileHessian(superbasics_);
    }
    for (double value : d_) {
        if (std::fabs(value) >= Tiny) {
            return true;
        }
    }
    return false;
}

void ReducedGradient::basicDirection() {
    const int rows = static_cast<int>(binding_.size());
    std::vector<int> localOf(n_ + m_ + 1, -1);
    for (int local = 0; local < locals(); ++local) {
        localOf[global(local)] = local;
    }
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

bool ReducedGradient::changeBasis(int slot) {
    double largest = 0.0;
    std::vector<int> localOf(n_ + m_ + 1, -1);
    for (int local = 0; local < locals(); ++local) {
        localOf[global(local)] = local;
    }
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
    pivot(slot, localOf[entering]);
    previousBasic_.clear();
    for (int local : basic_) {
        previousBasic_.push_back(global(local));
    }
    basisChanged_ = true;
    return true;
}

int ReducedGradient::crossing(const SearchPoint& from, const SearchPoint& to, double& bound,
                              double& fraction) const {
    int target = -1;
    fraction = 1.0;
    const auto consider = [&](int v, double before, double after) {
        const double lo = w_.lower[v];
        const double up = w_.upper[v];
        double limit;
        if (after < lo - w_.eps && before >= lo - w_.eps) {
            limit = lo;
        } else if (after > up + w_.eps && before <= up + w_.eps) {
            limit = up;
        } else if (phaseOne_ && v >= n_ && before < lo - w_.eps && after > lo + w_.eps) {
            // A violated row that reaches its bound stops there rather than overshooting.
            limit = lo;
        } else if (phaseOne_ && v >= n_ && before > up + w_.eps && after < up - w_.eps) {
            limit = up;
        } else {
            return;
        }
        const double theta = (limit - before) / (after - before);
        if (theta < fraction) {
            fraction = theta;
            target = v;
            bound = limit;
        }
    };
    for (int local : basic_) {
        const int v = global(local);
        consider(v, from.x[v], to.x[v]);
    }
    for (int i = 0; i < m_; ++i) {
        const bool isBinding = std::find(binding_.begin(), binding_.end(), i) != binding_.end();
        if (!isBinding && w_.kind[i] != RowFree) {
            consider(n_ + i, from.f[i], to.f[i]);
        }
    }
    return target;
}

// Newton on the binding rows at the point's step; with a target, the step is an unknown too and the
// target variable (a basic column or a row value) ends on targetBound.
bool ReducedGradient::newton(SearchPoint& point, int target, double targetBound, int& iterations) {
    const int rows = static_cast<int>(binding_.size());
    ++w_.newtonRuns;
    double previous = 1e30;
    std::vector<double> residual(rows);
    double targetSlope = 0.0;
    int targetSlot = -1;
    if (target >= 0 && target < n_) {
        for (int r = 0; r < rows; ++r) {
            if (global(basic_[r]) == target) {
                targetSlot = r;
                targetSlope = dBasic_[r];
            }
        }
    } else if (target >= n_) {
        const int row = target - n_;
        for (std::size_t k = 0; k < superbasics_.size(); ++k) {
            const int v = superbasics_[k];
            targetSlope += v < n_ ? w_.entry(row, v) * d_[k] : 0.0;
        }
        for (int r = 0; r < rows; ++r) {
            const int v = global(basic_[r]);
            targetSlope += v < n_ ? w_.entry(row, v) * dBasic_[r] : 0.0;
        }
    }
    for (iterations = 1; iterations <= NewtonLimit; ++iterations) {
        if (!nlpevaluate(run_, point.x.data(), point.f.data())) {
            return false;
        }
        double largest = 0.0;
        for (int r = 0; r < rows; ++r) {
            const int i = binding_[r];
            residual[r] = point.f[i] - point.x[n_ + i];
            largest = std::max(largest, std::fabs(residual[r]));
        }
        double targetResidual = 0.0;
        if (target >= 0) {
            targetResidual = (target < n_ ? point.x[target] : point.f[target - n_]) - targetBound;
            largest = std::max(largest, std::fabs(targetResidual));
        }
        if (largest < w_.eps) {
            for (int i = 0; i < m_; ++i) {
                if (std::find(binding_.begin(), binding_.end(), i) == binding_.end()) {
                    point.x[n_ + i] = point.f[i];
                }
            }
            return true;
        }
        if (largest > previous || iterations == NewtonLimit) {
            break;
        }
        previous = largest;
        for (int r = 0; r < rows; ++r) {
            double change = 0.0;
            for (int k = 0; k < rows; ++k) {
                change += inverse(r, k) * residual[k];
            }
            point.x[global(basic_[r])] -= change;
        }
        if (target >= 0 && std::fabs(targetSlope) > Tiny) {
            const double current = targetSlot >= 0 ? point.x[target] - targetBound : targetResidual;
            const double shift = -current / targetSlope;
            point.alpha += shift;
            for (std::size_t k = 0; k < superbasics_.size(); ++k) {
                point.x[superbasics_[k]] += shift * d_[k];
            }
            for (int r = 0; r < rows; ++r) {
                point.x[global(basic_[r])] += shift * dBasic_[r];
            }
        }
    }
    ++w_.newtonFailures;
    return false;
}

void ReducedGradient::remember(const SearchPoint& point) {
    std::vector<double> basics;
    for (int local : basic_) {
        basics.push_back(point.x[global(local)]);
    }
    accepted_.emplace_back(point.alpha, std::move(basics));
    if (accepted_.size() > 3) {
        accepted_.erase(accepted_.begin());
    }
}

double ReducedGradient::estimate(std::size_t slot, double alpha) const {
    const auto& [lastAlpha, lastValues] = accepted_.back();
    const double tangent = lastValues[slot] + (alpha - lastAlpha) * dBasic_[slot];
    if (!w_.quadraticEstimates || accepted_.size() < 2) {
        return tangent;
    }
    if (accepted_.size() == 2) {
        // The parabola with the origin's value and slope through the last point.
        const auto& [a0, v0] = accepted_.front();
        const double h = lastAlpha - a0;
        if (h == 0.0) {
            return tangent;
        }
        const double c = (lastValues[slot] - v0[slot] - h * dBasic_[slot]) / (h * h);
        const double t = alpha - a0;
        return v0[slot] + t * dBasic_[slot] + c * t * t;
    }
    // Lagrange's parabola through the three points.
    double value = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        double weight = 1.0;
        for (std::size_t k = 0; k < 3; ++k) {
            if (k != i) {
                const double gap = accepted_[i].first - accepted_[k].first;
                if (gap == 0.0) {
                    return tangent;
                }
                weight *= (alpha - accepted_[k].first) / gap;
            }
        }
        value += weight * accepted_[i].second[slot];
    }
    return value;
}

Trial ReducedGradient::trial(double alpha, SearchPoint& into, int target, double targetBound) {
    Trial result;
    into.alpha = alpha;
    into.x = x_;
    into.f.assign(m_ + 1, 0.0);
    for (std::size_t k = 0; k < superbasics_.size(); ++k) {
        into.x[superbasics_[k]] = x_[superbasics_[k]] + alpha * d_[k];
    }
    for (std::size_t r = 0; r < basic_.size(); ++r) {
        into.x[global(basic_[r])] = estimate(r, alpha);
    }
    int iterations = 1;
    if (binding_.empty() && target < 0) {
        if (!nlpevaluate(run_, into.x.data(), into.f.data())) {
            return result;
        }
        for (int i = 0; i < m_; ++i) {
            into.x[n_ + i] = into.f[i];
        }
    } else if (!newton(into, target, targetBound, iterations)) {
        return result;
    }
    result.converged = true;
    result.newtonIterations = iterations;
    result.value = into.value = phaseValue(into.f);
    result.feasible = true;
    for (int i = 0; i < m_; ++i) {
        if (into.f[i] < w_.lower[n_ + i] - w_.eps || into.f[i] > w_.upper[n_ + i] + w_.eps) {
            result.feasible = false;
        }
    }
    return result;
}

// Moves x along the direction; false when no step improved.
bool ReducedGradient::lineSearch() {
    double largestD = 0.0;
    double maximum = Infinity;
    double first = Infinity;
    for (std::size_t k = 0; k < superbasics_.size(); ++k) {
        const double dk = d_[k];
        if (std::fabs(dk) < Tiny) {
            continue;
        }
        const int v = superbasics_[k];
        largestD = std::max(largestD, std::fabs(dk));
        const double bound = std::clamp(dk > 0.0 ? w_.upper[v] : w_.lower[v], -LargeBound, LargeBound);
        maximum = std::min(maximum, std::max(0.0, (bound - x_[v]) / dk));
        first = std::min(first, 0.05 * std::max(std::fabs(x_[v]), 1.0) / std::fabs(dk));
    }
    if (largestD == 0.0) {
        return false;
    }
    if (lastSearchGood_) {
        const double previous = std::max(lastAlpha_, w_.eps / largestD);
        if (previous <= first) {
            first = previous;
        }
    }
    double alpha = std::min(first, maximum);
    SearchPoint origin{0.0, x_, f_, value_};
    accepted_.clear();
    remember(origin);
    SearchPoint best;
    SearchPoint tried;
    Trial outcome;
    const auto cutAtCrossing = [&](SearchPoint& from, SearchPoint& to) {
        double bound = 0.0;
        double fraction = 1.0;
        const int target = crossing(from, to, bound, fraction);
        if (target < 0) {
            return false;
        }
        const double cut = from.alpha + fraction * (to.alpha - from.alpha);
        SearchPoint landed;
        Trial landing = trial(cut, landed, target, bound);
        if (landing.converged) {
            to = landed;
            outcome = landing;
            outcome.crossed = true;
            if (target < n_) {
                leaveMarked_ = true;
            }
        } else {
            outcome.converged = false;
        }
        return true;
    };
    bool accepted = false;
    for (int k = 0; k <= Retries && !accepted; ++k) {
        if (k > 0) {
            alpha /= std::ldexp(1.0, k);
        }
        outcome = trial(alpha, tried, -1, 0.0);
        if (outcome.converged) {
            cutAtCrossing(origin, tried);
        }
        if (outcome.converged && outcome.value < origin.value - Tiny) {
            accepted = true;
        }
    }
    if (!accepted || w_.error != 0) {
        return false;
    }
    best = tried;
    remember(best);
    SearchPoint beforeBest = origin;
    int doublings = 0;
    bool stop = outcome.crossed || (phaseOne_ && outcome.feasible) || best.alpha >= maximum;
    while (!stop) {
        const int allowed = w_.quadraticEstimates ? 4 : 5;
        if (outcome.newtonIterations >= allowed) {
            break;
        }
        if (++doublings > DoublingLimit) {
            unbounded_ = true;
            break;
        }
        const double next = std::min(2.0 * best.alpha, maximum);
        outcome = trial(next, tried, -1, 0.0);
        if (!outcome.converged) {
            break;
        }
        cutAtCrossing(best, tried);
        if (!outcome.converged) {
            break;
        }
        if (outcome.value < best.value - (phaseOne_ ? 0.0 : Tiny)) {
            beforeBest = best;
            best = tried;
            remember(best);
            stop = outcome.crossed || (phaseOne_ && outcome.feasible) || best.alpha >= maximum;
            continue;
        }
        // Worse: one parabola through the last three points.
        const double a0 = beforeBest.alpha, f0 = beforeBest.value;
        const double a1 = best.alpha, f1 = best.value;
        const double a2 = tried.alpha, f2 = tried.value;
        const double numerator = (a1 - a0) * (a1 - a0) * (f1 - f2) - (a1 - a2) * (a1 - a2) * (f1 - f0);
        const double denominator = (a1 - a0) * (f1 - f2) - (a1 - a2) * (f1 - f0);
        if (denominator != 0.0) {
            const double minimum = a1 - 0.5 * numerator / denominator;
            if (minimum > a0 && minimum < a2) {
                SearchPoint interpolated;
                Trial attempt = trial(minimum, interpolated, -1, 0.0);
                double bound = 0.0;
                double fraction = 1.0;
                if (attempt.converged && crossing(best, interpolated, bound, fraction) < 0 &&
                    attempt.value < best.value) {
                    best = interpolated;
                }
            }
        }
        break;
    }
    if (w_.error != 0) {
        return false;
    }
    lastAlpha_ = best.alpha;
    x_ = best.x;
    f_ = best.f;
    for (int j = 0; j < n_; ++j) {
        if (std::fabs(x_[j]) < Tiny) {
            x_[j] = 0.0;
        }
    }
    return true;
}

int ReducedGradient::solve() {
    x_.assign(n_ + m_ + 1, 0.0);
    std::copy(w_.x.begin(), w_.x.end(), x_.begin());
    f_.assign(m_ + 1, 0.0);
    if (!nlpevaluate(run_, x_.data(), f_.data())) {
        return ResultEvaluationFailed;
    }
    for (int i = 0; i <= m_; ++i) {
        x_[n_ + i] = f_[i];
    }
    lastTest_.assign(x_.begin(), x_.begin() + n_);
    bool wasPhaseOne = false;
    bool failedBefore = false;
    int result = ResultSolved;
    const auto finish = [&](int code) {
        std::copy(x_.begin(), x_.begin() + n_, w_.x.begin());
        w_.values = f_;
        measurePhase();
        return violatedCount_ > 0 && code != ResultEvaluationFailed ? ResultInfeasible : code;
    };
    for (bool firstIteration = true;; firstIteration = false) {
        if (!construct()) {
            return finish(w_.error);
        }
        measurePhase();
        if (firstIteration) {
            restart_ = true;
        }
        if (firstIteration || wasPhaseOne != phaseOne_) {
            reference_ = 1e30;
            smallChanges_ = 0;
            passStart_ = value_;
            wasPhaseOne = phaseOne_;
        }
        basisChanges_ = 0;
        for (;;) {
            reducedGradient();
            if (const int stop = reportprogress(*run_.control, 0x20, 0, 0.0); stop != StopNone) {
                return finish(resultOfStop(stop));
            }
            if (optimal()) {
                return finish(ResultSolved);
            }
            if (!basisChanged_ && smallChange()) {
                return finish(ResultConverged);
            }
            basisChanged_ = false;
            if (!direction()) {
                return finish(result);
            }
            basicDirection();
            const int leaving = binding_.empty() ? -1 : degenerateSlot();
            if (leaving >= 0) {
                if (const int stop = nlpreport(run_, phaseOne_, value_); stop != StopNone) {
                    return finish(resultOfStop(stop));
                }
                if (changeBasis(leaving)) {
                    if (++basisChanges_ > std::max((n_ + 1) / 2, 15)) {
                        return finish(ResultStalled);
                    }
                    continue;
                }
            }
            break;
        }
        if (const int stop = nlpreport(run_, phaseOne_, value_); stop != StopNone) {
            return finish(resultOfStop(stop));
        }
        const bool moved = lineSearch();
        if (w_.error != 0) {
            return finish(w_.error);
        }
        if (moved) {
            ++w_.iterations;
            lastSearchGood_ = true;
            failedBefore = false;
        } else {
            lastSearchGood_ = false;
            if (failedBefore) {
                return finish(ResultStalled);
            }
            failedBefore = true;
            restart_ = true;
        }
        if (unbounded_) {
            return finish(ResultUnbounded);
        }
    }
}

} // namespace

int nlpmethod(EngineRun& run) {
    ReducedGradient method(run);
    return method.solve();
}

} // namespace lindral
