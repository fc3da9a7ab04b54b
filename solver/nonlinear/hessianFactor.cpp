#include "solver/nonlinear/hessianFactor.h"

#include <algorithm>
#include <cmath>

namespace lindral {

void HessianFactor::reset(int order) {
    order_ = order;
    r_.assign(static_cast<std::size_t>(order) * order, 0.0);
    for (int k = 0; k < order; ++k) {
        at(k, k) = 1.0;
    }
}

void HessianFactor::append() {
    const int old = order_;
    std::vector<double> grown(static_cast<std::size_t>(old + 1) * (old + 1), 0.0);
    for (int i = 0; i < old; ++i) {
        std::copy_n(r_.begin() + static_cast<std::ptrdiff_t>(i) * old, old,
                    grown.begin() + static_cast<std::ptrdiff_t>(i) * (old + 1));
    }
    r_ = std::move(grown);
    order_ = old + 1;
    at(old, old) = 1.0;
}

void HessianFactor::remove(int k) {
    const int old = order_;
    // Without column k the rows below k carry one entry under the diagonal; rotate it away.
    std::vector<double> shifted(static_cast<std::size_t>(old) * (old - 1), 0.0);
    for (int i = 0; i < old; ++i) {
        for (int j = 0, to = 0; j < old; ++j) {
            if (j != k) {
                shifted[static_cast<std::size_t>(i) * (old - 1) + to++] = at(i, j);
            }
        }
    }
    const auto cell = [&](int i, int j) -> double& {
        return shifted[static_cast<std::size_t>(i) * (old - 1) + j];
    };
    for (int j = k; j < old - 1; ++j) {
        const double a = cell(j, j);
        const double b = cell(j + 1, j);
        const double h = std::hypot(a, b);
        if (h == 0.0) {
            continue;
        }
        const double c = a / h;
        const double s = b / h;
        for (int col = j; col < old - 1; ++col) {
            const double top = cell(j, col);
            const double bottom = cell(j + 1, col);
            cell(j, col) = c * top + s * bottom;
            cell(j + 1, col) = -s * top + c * bottom;
        }
    }
    shifted.resize(static_cast<std::size_t>(old - 1) * (old - 1));
    r_ = std::move(shifted);
    order_ = old - 1;
}

void HessianFactor::update(std::vector<double> v) {
    for (int k = 0; k < order_; ++k) {
        const double rkk = at(k, k);
        const double r = std::hypot(rkk, v[k]);
        const double c = r / rkk;
        const double s = v[k] / rkk;
        at(k, k) = r;
        for (int i = k + 1; i < order_; ++i) {
            at(k, i) = (at(k, i) + s * v[i]) / c;
            v[i] = c * v[i] - s * at(k, i);
        }
    }
}

bool HessianFactor::downdate(std::vector<double> v) {
    std::vector<double> kept = r_;
    for (int k = 0; k < order_; ++k) {
        const double rkk = at(k, k);
        const double square = rkk * rkk - v[k] * v[k];
        if (!(square > 1e-30 * rkk * rkk)) {
            r_ = std::move(kept);
            return false;
        }
        const double r = std::sqrt(square);
        const double c = r / rkk;
        const double s = v[k] / rkk;
        at(k, k) = r;
        for (int i = k + 1; i < order_; ++i) {
            at(k, i) = (at(k, i) - s * v[i]) / c;
            v[i] = c * v[i] - s * at(k, i);
        }
    }
    return true;
}

std::vector<double> HessianFactor::descent(const std::vector<double>& g) const {
    // R^T y = -g, then R d = y.
    std::vector<double> y(order_);
    for (int i = 0; i < order_; ++i) {
        double sum = -g[i];
        for (int k = 0; k < i; ++k) {
            sum -= at(k, i) * y[k];
        }
        y[i] = sum / at(i, i);
    }
    for (int i = order_ - 1; i >= 0; --i) {
        double sum = y[i];
        for (int k = i + 1; k < order_; ++k) {
            sum -= at(i, k) * y[k];
        }
        y[i] = sum / at(i, i);
    }
    return y;
}

double HessianFactor::smallestDiagonal() const {
    double smallest = order_ > 0 ? std::fabs(at(0, 0)) : 0.0;
    for (int k = 1; k < order_; ++k) {
        smallest = std::min(smallest, std::fabs(at(k, k)));
    }
    return smallest;
}

} // namespace lindral
