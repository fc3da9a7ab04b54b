#include "solver/linear/exactBasis.h"

#include "solver/linear/dyadicSum.h"
#include "solver/linear/exactReports.h"

#include <algorithm>
#include <cmath>

namespace lindral {

ExactBasis::ExactBasis(ExactProblem lp, std::vector<At> at, ExactReports& reports)
    : reports_(reports), lp_(std::move(lp)), at_(std::move(at)), z_(lp_.variables()), y_(lp_.m),
      dualNumerators_(lp_.m), dualDenominator_(1) {
    lu_.setPoll([&reports] { reports.poll(); });
}

void ExactBasis::poll() const {
    reports_.poll();
}

void ExactBasis::partition() {
    basicColumns_.clear();
    basicRows_.clear();
    factorRows_.clear();
    factorPlace_.assign(lp_.m, -1);
    for (int j = 0; j < lp_.n; ++j) {
        if (at_[j] == At::Basic) {
            basicColumns_.push_back(j);
        }
    }
    for (int i = 0; i < lp_.m; ++i) {
        if (at_[lp_.n + i] == At::Basic) {
            basicRows_.push_back(i);
        } else {
            factorPlace_[i] = static_cast<int>(factorRows_.size());
            factorRows_.push_back(i);
        }
    }
}

bool ExactBasis::factor() {
    partition();
    const int k = static_cast<int>(basicColumns_.size());
    if (k != static_cast<int>(factorRows_.size())) {
        return false;
    }
    std::vector<std::vector<ModularLu::Entry>> matrix(k);
    for (int c = 0; c < k; ++c) {
        poll();
        std::vector<ModularLu::Entry>& column = matrix[c];
        for (const auto& [row, value] : lp_.columns[basicColumns_[c]]) {
            const int place = factorPlace_[row];
            if (place < 0) {
                continue;
            }
            // A row's repeated entries lie side by side.
            if (!column.empty() && column.back().first == place) {
                column.back().second += value;
            } else {
                column.emplace_back(place, mpq_class(value));
            }
        }
    }
    if (lu_.factor(k, matrix)) {
        return true;
    }
    for (const int c : lu_.deficientColumns()) {
        const int v = basicColumns_[c];
        at_[v] = nearestBound(lp_, v, lp_.start[v]);
    }
    for (const int r : lu_.uncoveredRows()) {
        at_[lp_.n + factorRows_[r]] = At::Basic;
    }
    changed_ = true;
    valuesHeld_ = false;
    return false;
}

void ExactBasis::place(int v, At at) {
    at_[v] = at;
    if (at != At::Basic && z_[v] != valueAt(lp_, v, at)) {
        valuesHeld_ = false;
    }
}

void ExactBasis::move(int direction, const mpq_class& step) {
    mpq_class change;
    for (int v = 0; v < lp_.variables(); ++v) {
        if (sgn(rate_[v]) != 0) {
            change = step * rate_[v];
            if (direction > 0) {
                z_[v] += change;
            } else {
                z_[v] -= change;
            }
        }
    }
}

void ExactBasis::values() {
    if (valuesHeld_) {
        return;
    }
    valuesHeld_ = true;
    const int n = lp_.n;
    for (int v = 0; v < lp_.variables(); ++v) {
        if (at_[v] != At::Basic) {
            z_[v] = valueAt(lp_, v, at_[v]);
        }
    }
    const int k = static_cast<int>(basicColumns_.size());
    std::vector<mpq_class> rhs(k);
    for (int r = 0; r < k; ++r) {
        rhs[r] = z_[n + factorRows_[r]];
    }
    mpq_class product;
    for (int j = 0; j < n; ++j) {
        poll();
        if (at_[j] == At::Basic || sgn(z_[j]) == 0) {
            continue;
        }
        for (const auto& [row, value] : lp_.columns[j]) {
            if (const int place = factorPlace_[row]; place >= 0) {
                product = value * z_[j];
                rhs[place] -= product;
            }
        }
    }
    std::vector<mpq_class> solved;
    lu_.solve(rhs, solved);
    for (int c = 0; c < k; ++c) {
        z_[basicColumns_[c]] = solved[c];
    }
    rowSums(z_);
}

void ExactBasis::rowSums(std::vector<mpq_class>& of) const {
    const int n = lp_.n;
    if (basicRows_.empty()) {
        return;
    }
    std::vector<mpz_class> numerators;
    mpz_class denominator;
    overCommonDenominator(std::span<const mpq_class>(of.data(), n), numerators, denominator);
    std::vector<DyadicSum> sums(lp_.m);
    for (int j = 0; j < n; ++j) {
        poll();
        if (sgn(numerators[j]) == 0) {
            continue;
        }
        for (const auto& [row, value] : lp_.columns[j]) {
            if (at_[n + row] == At::Basic) {
                sums[row].add(value, numerators[j]);
            }
        }
    }
    for (const int i : basicRows_) {
        sums[i].over(denominator, of[n + i]);
    }
}

int ExactBasis::outside(int v) const {
    if (finiteBound(lp_.lower[v]) && z_[v] < mpq_class(lp_.lower[v])) {
        return -1;
    }
    if (finiteBound(lp_.upper[v]) && z_[v] > mpq_class(lp_.upper[v])) {
        return 1;
    }
    return 0;
}

// A basic row variable's column is minus its unit column, so its row's dual is minus its cost; the basic
// columns give the other rows' duals.
void ExactBasis::duals(const std::function<mpq_class(int)>& basicCost) {
    const int n = lp_.n;
    for (int i = 0; i < lp_.m; ++i) {
        y_[i] = at_[n + i] == At::Basic ? mpq_class(-basicCost(n + i)) : mpq_class();
    }
    const int k = static_cast<int>(basicColumns_.size());
    std::vector<mpq_class> c(k);
    mpq_class product;
    for (int place = 0; place < k; ++place) {
        poll();
        const int j = basicColumns_[place];
        c[place] = basicCost(j);
        for (const auto& [row, value] : lp_.columns[j]) {
            if (at_[n + row] == At::Basic && sgn(y_[row]) != 0) {
                product = value * y_[row];
                c[place] -= product;
            }
        }
    }
    std::vector<mpq_class> solved;
    lu_.solveTransposed(c, solved);
    for (int r = 0; r < k; ++r) {
        y_[factorRows_[r]] = solved[r];
    }
    overCommonDenominator(y_, dualNumerators_, dualDenominator_);
}

void ExactBasis::reducedCost(int v, bool withCost, mpq_class& d) const {
    if (v >= lp_.n) {
        d = y_[v - lp_.n];
        return;
    }
    d = withCost ? lp_.cost[v] : mpq_class();
    DyadicSum sum;
    for (const auto& [row, value] : lp_.columns[v]) {
        sum.add(value, dualNumerators_[row]);
    }
    if (sum.empty()) {
        return;
    }
    mpq_class product;
    sum.over(dualDenominator_, product);
    d -= product;
}

namespace {

double log2Of(const mpz_class& z) {
    long exponent = 0;
    const double mantissa = mpz_get_d_2exp(&exponent, z.get_mpz_t());
    return std::log2(std::fabs(mantissa)) + static_cast<double>(exponent);
}

} // namespace

// d = c - s 2^e / D over the cost c = a / b: its sign is that of a D 2^-e - s b (e < 0) or of a D - s b 2^e,
// both denominators positive.
int ExactBasis::reducedCostSign(int v, bool withCost, double& log2Size) const {
    if (v >= lp_.n) {
        const mpq_class& y = y_[v - lp_.n];
        log2Size = sgn(y) == 0 ? 0.0 : log2Of(y.get_num()) - log2Of(y.get_den());
        return sgn(y);
    }
    DyadicSum sum;
    for (const auto& [row, value] : lp_.columns[v]) {
        sum.add(value, dualNumerators_[row]);
    }
    const mpq_class cost = withCost ? lp_.cost[v] : mpq_class();
    if (sum.empty()) {
        log2Size = sgn(cost) == 0 ? 0.0 : log2Of(cost.get_num()) - log2Of(cost.get_den());
        return sgn(cost);
    }
    const long e = sum.exponent();
    mpz_class left = cost.get_num() * dualDenominator_;
    mpz_class right = sum.integer() * cost.get_den();
    if (e < 0) {
        mpz_mul_2exp(left.get_mpz_t(), left.get_mpz_t(), static_cast<mp_bitcnt_t>(-e));
    } else {
        mpz_mul_2exp(right.get_mpz_t(), right.get_mpz_t(), static_cast<mp_bitcnt_t>(e));
    }
    left -= right;
    const int sign = sgn(left);
    log2Size = sign == 0 ? 0.0
                         : log2Of(left) - log2Of(cost.get_den()) - log2Of(dualDenominator_) +
                               static_cast<double>(std::min(e, 0L));
    return sign;
}

void ExactBasis::enteringColumn(int q) {
    const int n = lp_.n;
    const int k = static_cast<int>(basicColumns_.size());
    std::vector<mpq_class> b(k);
    if (q < n) {
        for (const auto& [row, value] : lp_.columns[q]) {
            if (const int place = factorPlace_[row]; place >= 0) {
                b[place] += value;
            }
        }
    } else {
        b[factorPlace_[q - n]] = -1;
    }
    std::vector<mpq_class> alpha;
    lu_.solve(b, alpha);
    // Moving q up by one moves the basic columns by -alpha; a basic row variable follows its row's value.
    rate_.assign(lp_.variables(), mpq_class());
    rate_[q] = 1;
    for (int c = 0; c < k; ++c) {
        rate_[basicColumns_[c]] = -alpha[c];
    }
    rowSums(rate_);
}

void ExactBasis::readBack(ExactOutcome& outcome, bool point, bool optimal) const {
    outcome.basisChanged = changed_;
    outcome.basic.assign(lp_.variables() + 1, 0);
    for (int v = 0; v < lp_.variables(); ++v) {
        outcome.basic[v + 1] = at_[v] == At::Basic ? 1 : 0;
    }
    if (point) {
        outcome.x.assign(lp_.n + 1, 0.0);
        for (int j = 0; j < lp_.n; ++j) {
            outcome.x[j + 1] = nearest(z_[j]);
        }
    }
    if (!optimal) {
        return;
    }
    mpq_class product;
    mpq_class objective;
    for (int j = 0; j < lp_.n; ++j) {
        product = lp_.cost[j] * z_[j];
        objective += product;
    }
    outcome.objective = nearest(objective);
    outcome.duals.assign(lp_.m + 1, 0.0);
    for (int i = 0; i < lp_.m; ++i) {
        outcome.duals[i + 1] = nearest(y_[i]);
    }
    outcome.reducedCosts.assign(lp_.n + 1, 0.0);
    mpq_class d;
    for (int j = 0; j < lp_.n; ++j) {
        poll();
        reducedCost(j, true, d);
        outcome.reducedCosts[j + 1] = nearest(d);
    }
}

} // namespace lindral
