#include "solver/nonlinear/reducedGradient.h"
#include "solver/problemAccess.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lindral::reducedgradient {

namespace {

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

} // namespace

void ReducedGradient::nlpreducedgradient() {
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
    const std::vector<char> isBasic = basicMarks();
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
    const std::vector<char> isBasic = basicMarks();
    for (int j = 0; j < n_; ++j) {
        if (!isBasic[j] && boundMark(j, x_[j]) != 0) {
            w_.reducedCosts[j] = g_[j];
        }
    }
    for (std::size_t k = 0; k < binding_.size(); ++k) {
        w_.duals[binding_[k]] = u_[k];
    }
}

bool ReducedGradient::nlpkuhntucker() {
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
    const std::vector<char> isBasic = basicMarks();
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

bool ReducedGradient::nlpdirection() {
    const std::vector<int> localOf = localIndex();
    const std::vector<char> isBasic = basicMarks();
    const int count = static_cast<int>(superbasics_.size());
    const bool quasiNewton = !w_.conjugateAlways && count <= std::min(n_, HessianLimit);
    if (quasiNewton && !restart_) {
        // The superbasics in the factor's order, so that its rows are theirs.
        reconcileHessian(superbasics_);
        superbasics_ = hessianVariables_;
    }
    std::vector<double> g(count);
    for (int k = 0; k < count; ++k) {
        g[k] = g_[localOf[superbasics_[k]]];
    }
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
        if (!nlpbasis()) {
            return finish(w_.error);
        }
        measurePhase();
        if (firstIteration) {
            restart_ = true;
        }
        // The small-change test weighs the value this phase minimises (the sum of violations in phase 1,
        // the objective after it) against the progress made since the phase began, so the reference and
        // the start value begin again when the phase changes. Measured against the objective's start
        // value instead, a slow phase 1 under a large objective counts every step as small and ends
        // infeasible; with the reference carried over from phase 1, the objective's progress is weighed
        // against a sum of violations and a long phase 2 stops early.
        if (firstIteration || wasPhaseOne != phaseOne_) {
            reference_ = 1e30;
            smallChanges_ = 0;
            passStart_ = value_;
            wasPhaseOne = phaseOne_;
        }
        basisChanges_ = 0;
        for (;;) {
            nlpreducedgradient();
            if (const int stop = reportprogress(*run_.control, 0x20, 0, 0.0); stop != StopNone) {
                return finish(resultOfStop(stop));
            }
            if (nlpkuhntucker()) {
                return finish(ResultSolved);
            }
            if (!basisChanged_ && smallChange()) {
                return finish(ResultConverged);
            }
            basisChanged_ = false;
            if (!nlpdirection()) {
                return finish(result);
            }
            basicDirection();
            const int leaving = binding_.empty() ? -1 : degenerateSlot();
            if (leaving >= 0) {
                if (const int stop = nlpreport(run_, phaseOne_, value_); stop != StopNone) {
                    return finish(resultOfStop(stop));
                }
                if (nlpbasischange(leaving)) {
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
        const bool moved = nlplinesearch();
        if (w_.error != 0) {
            return finish(w_.error);
        }
        // A failed line search is an iteration too, so the iteration limit also bounds the retries.
        ++w_.iterations;
        if (moved) {
            if (fullStep_) {
                leaveBoundsReached();
            }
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

} // namespace lindral::reducedgradient

namespace lindral {

int nlpmethod(EngineRun& run) {
    reducedgradient::ReducedGradient method(run);
    return method.solve();
}

} // namespace lindral
