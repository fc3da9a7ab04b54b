#include "solver/nonlinear/reducedGradient.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <cmath>

namespace lindral::reducedgradient {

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
bool ReducedGradient::nlpnewton(SearchPoint& point, int target, double targetBound, int& iterations) {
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

Trial ReducedGradient::nlpstep(double alpha, SearchPoint& into, int target, double targetBound) {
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
    } else if (!nlpnewton(into, target, targetBound, iterations)) {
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
bool ReducedGradient::nlplinesearch() {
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
        Trial landing = nlpstep(cut, landed, target, bound);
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
        outcome = nlpstep(alpha, tried, -1, 0.0);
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
        outcome = nlpstep(next, tried, -1, 0.0);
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
                Trial attempt = nlpstep(minimum, interpolated, -1, 0.0);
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
    fullStep_ = best.alpha >= maximum;
    x_ = best.x;
    f_ = best.f;
    for (int j = 0; j < n_; ++j) {
        if (std::fabs(x_[j]) < Tiny) {
            x_[j] = 0.0;
        }
    }
    return true;
}

} // namespace lindral::reducedgradient
