#include "solver/tests/rationalOracle.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

constexpr double NoBound = 1e30;

using Bound = std::optional<mpq_class>;

// A lower bound above its upper one, of a column or a row: a certificate by itself.
bool crossed(const ExactProblem& p) {
    const auto crosses = [](const Bound& lower, const Bound& upper) {
        return lower && upper && *lower > *upper;
    };
    for (int j = 0; j < p.numcols(); ++j) {
        if (crosses(p.columnLower[j], p.columnUpper[j])) {
            return true;
        }
    }
    for (int i = 0; i < p.numrows(); ++i) {
        if (crosses(p.rowLower[i], p.rowUpper[i])) {
            return true;
        }
    }
    return false;
}

// The computational form: columns, then a variable per row (r_i = A_i x, bounded by the row's bounds), then
// an artificial per row; constraint row i is A_i x - r_i + sigma_i t_i = 0. The tableau holds B^-1 times
// the whole constraint matrix, so the row variables' columns hold -B^-1.
class Simplex {
public:
    explicit Simplex(const ExactProblem& p)
        : p_(p), n_(p.numcols()), m_(p.numrows()), size_(n_ + 2 * m_), lower_(size_), upper_(size_),
          value_(size_), head_(m_), tableau_(m_, std::vector<mpq_class>(size_)) {
        for (int j = 0; j < n_; ++j) {
            lower_[j] = p.columnLower[j];
            upper_[j] = p.columnUpper[j];
            value_[j] = lower_[j] ? *lower_[j] : upper_[j] ? *upper_[j] : mpq_class(0);
        }
        for (int i = 0; i < m_; ++i) {
            const int r = n_ + i;
            const int t = n_ + m_ + i;
            lower_[r] = p.rowLower[i];
            upper_[r] = p.rowUpper[i];
            value_[r] = lower_[r] ? *lower_[r] : upper_[r] ? *upper_[r] : mpq_class(0);
            mpq_class residual = value_[r];
            for (int j = 0; j < n_; ++j) {
                residual -= p.rows[i][j] * value_[j];
            }
            const int sigma = sgn(residual) < 0 ? -1 : 1;
            for (int j = 0; j < n_; ++j) {
                tableau_[i][j] = sigma * p.rows[i][j];
            }
            tableau_[i][r] = -sigma;
            tableau_[i][t] = 1;
            lower_[t] = mpq_class(0);
            value_[t] = abs(residual);
            head_[i] = t;
        }
    }

    ExactSolution solve() {
        ExactSolution solution;
        if (crossed(p_)) {
            solution.status = LINDRAL_INFEASIBLE;
            solution.rowMultipliers.resize(m_);
            return solution;
        }
        std::vector<mpq_class> cost(size_);
        for (int i = 0; i < m_; ++i) {
            cost[n_ + m_ + i] = 1;
        }
        run(cost);
        mpq_class shortfall;
        for (int i = 0; i < m_; ++i) {
            shortfall += value_[n_ + m_ + i];
        }
        if (sgn(shortfall) > 0) {
            solution.status = LINDRAL_INFEASIBLE;
            solution.rowMultipliers = duals(cost);
            return solution;
        }
        // The artificials stay, fixed at 0: a basic one leaves at the first pivot on its row.
        for (int i = 0; i < m_; ++i) {
            upper_[n_ + m_ + i] = mpq_class(0);
        }
        std::fill(cost.begin(), cost.end(), mpq_class(0));
        for (int j = 0; j < n_; ++j) {
            cost[j] = p_.objsen * p_.cost[j];
        }
        const std::optional<int> ray = run(cost);
        solution.x.assign(value_.begin(), value_.begin() + n_);
        if (ray) {
            solution.status = LINDRAL_UNBOUNDED;
            solution.ray = direction(*ray);
            return solution;
        }
        solution.status = LINDRAL_OPTIMAL;
        for (int j = 0; j < n_; ++j) {
            solution.objective += p_.cost[j] * value_[j];
        }
        solution.rowMultipliers = duals(cost);
        return solution;
    }

private:
    static bool fixed(const Bound& lower, const Bound& upper) { return lower && upper && *lower == *upper; }

    mpq_class reducedCost(const std::vector<mpq_class>& cost, int j) const {
        mpq_class d = cost[j];
        for (int i = 0; i < m_; ++i) {
            if (sgn(cost[head_[i]]) != 0 && sgn(tableau_[i][j]) != 0) {
                d -= cost[head_[i]] * tableau_[i][j];
            }
        }
        return d;
    }

    // Bland's rule: the lowest-numbered variable whose reduced cost improves in a direction its bounds
    // allow, with its direction; none when the basis is optimal.
    std::optional<std::pair<int, int>> entering(const std::vector<mpq_class>& cost) const {
        for (int j = 0; j < size_; ++j) {
            if (basic(j) || fixed(lower_[j], upper_[j])) {
                continue;
            }
            const int d = sgn(reducedCost(cost, j));
            if (d < 0 && (!upper_[j] || value_[j] < *upper_[j])) {
                return std::pair{j, 1};
            }
            if (d > 0 && (!lower_[j] || value_[j] > *lower_[j])) {
                return std::pair{j, -1};
            }
        }
        return std::nullopt;
    }

    bool basic(int j) const {
        for (const int h : head_) {
            if (h == j) {
                return true;
            }
        }
        return false;
    }

    // Pivots until optimal; the entering variable of an unbounded direction, if one is found.
    std::optional<int> run(const std::vector<mpq_class>& cost) {
        while (true) {
            if (++iterations_ > 100000) {
                throw std::runtime_error("the exact simplex did not end");
            }
            const auto enter = entering(cost);
            if (!enter) {
                return std::nullopt;
            }
            const auto [j, dir] = *enter;
            direction_ = dir;
            std::optional<mpq_class> step;
            int leaving = -1;
            if (lower_[j] && upper_[j]) {
                step = *upper_[j] - *lower_[j];
            }
            for (int i = 0; i < m_; ++i) {
                const int rate = -dir * sgn(tableau_[i][j]);
                const int b = head_[i];
                std::optional<mpq_class> limit;
                if (rate < 0 && lower_[b]) {
                    limit = (value_[b] - *lower_[b]) / abs(tableau_[i][j]);
                } else if (rate > 0 && upper_[b]) {
                    limit = (*upper_[b] - value_[b]) / abs(tableau_[i][j]);
                }
                if (limit &&
                    (!step || *limit < *step || (*limit == *step && leaving >= 0 && b < head_[leaving]))) {
                    step = limit;
                    leaving = i;
                }
            }
            if (!step) {
                return j;
            }
            value_[j] += dir * *step;
            for (int i = 0; i < m_; ++i) {
                value_[head_[i]] -= dir * tableau_[i][j] * *step;
            }
            if (leaving >= 0) {
                pivot(leaving, j);
            }
        }
    }

    void pivot(int r, int j) {
        const mpq_class element = tableau_[r][j];
        for (mpq_class& entry : tableau_[r]) {
            entry /= element;
        }
        for (int i = 0; i < m_; ++i) {
            if (i == r || sgn(tableau_[i][j]) == 0) {
                continue;
            }
            const mpq_class factor = tableau_[i][j];
            for (int k = 0; k < size_; ++k) {
                if (sgn(tableau_[r][k]) != 0) {
                    tableau_[i][k] -= factor * tableau_[r][k];
                }
            }
        }
        head_[r] = j;
    }

    // y = c_B B^-1, read from the row variables' columns (which hold -B^-1).
    std::vector<mpq_class> duals(const std::vector<mpq_class>& cost) const {
        std::vector<mpq_class> y(m_);
        for (int k = 0; k < m_; ++k) {
            for (int i = 0; i < m_; ++i) {
                y[k] -= cost[head_[i]] * tableau_[i][n_ + k];
            }
        }
        return y;
    }

    std::vector<mpq_class> direction(int entering) const {
        std::vector<mpq_class> ray(n_);
        if (entering < n_) {
            ray[entering] = direction_;
        }
        for (int i = 0; i < m_; ++i) {
            if (head_[i] < n_) {
                ray[head_[i]] = -direction_ * tableau_[i][entering];
            }
        }
        return ray;
    }

    const ExactProblem& p_;
    int n_, m_, size_;
    std::vector<Bound> lower_, upper_;
    std::vector<mpq_class> value_;
    std::vector<int> head_;
    std::vector<std::vector<mpq_class>> tableau_;
    int direction_ = 0;
    int iterations_ = 0;
};

Bound lowerOf(double value) {
    return value <= -NoBound ? Bound{} : Bound{mpq_class(value)};
}

Bound upperOf(double value) {
    return value >= NoBound ? Bound{} : Bound{mpq_class(value)};
}

mpq_class activity(const std::vector<mpq_class>& row, const std::vector<mpq_class>& x) {
    mpq_class sum;
    for (std::size_t j = 0; j < x.size(); ++j) {
        sum += row[j] * x[j];
    }
    return sum;
}

std::string pointFault(const ExactProblem& p, const std::vector<mpq_class>& x) {
    if (static_cast<int>(x.size()) != p.numcols()) {
        return "no point";
    }
    for (int j = 0; j < p.numcols(); ++j) {
        if ((p.columnLower[j] && x[j] < *p.columnLower[j]) ||
            (p.columnUpper[j] && x[j] > *p.columnUpper[j])) {
            return "the point leaves column " + std::to_string(j) + "'s bounds";
        }
    }
    for (int i = 0; i < p.numrows(); ++i) {
        const mpq_class a = activity(p.rows[i], x);
        if ((p.rowLower[i] && a < *p.rowLower[i]) || (p.rowUpper[i] && a > *p.rowUpper[i])) {
            return "the point leaves row " + std::to_string(i) + "'s bounds";
        }
    }
    return {};
}

// The least and the greatest of sum_j g_j x_j over the bounds, none where it is unbounded that way.
std::pair<Bound, Bound> range(const std::vector<mpq_class>& g, const std::vector<Bound>& lower,
                              const std::vector<Bound>& upper) {
    Bound least = mpq_class(0), greatest = mpq_class(0);
    for (std::size_t j = 0; j < g.size(); ++j) {
        const int s = sgn(g[j]);
        if (s == 0) {
            continue;
        }
        const Bound& low = s > 0 ? lower[j] : upper[j];
        const Bound& high = s > 0 ? upper[j] : lower[j];
        least = least && low ? Bound{*least + g[j] * *low} : Bound{};
        greatest = greatest && high ? Bound{*greatest + g[j] * *high} : Bound{};
    }
    return {least, greatest};
}

std::string optimalFault(const ExactProblem& p, const ExactSolution& s) {
    const int n = p.numcols();
    const int m = p.numrows();
    if (static_cast<int>(s.rowMultipliers.size()) != m) {
        return "no duals";
    }
    mpq_class primal;
    for (int j = 0; j < n; ++j) {
        primal += p.cost[j] * s.x[j];
    }
    if (primal != s.objective) {
        return "the objective is not the point's";
    }
    // Weak duality for min c x (c = objsen cost): every feasible x has c x = y A x + d x >= the dual
    // objective.
    mpq_class dual;
    for (int i = 0; i < m; ++i) {
        const int sign = sgn(s.rowMultipliers[i]);
        const Bound& bound = sign > 0 ? p.rowLower[i] : p.rowUpper[i];
        if (sign != 0 && !bound) {
            return "row " + std::to_string(i) + "'s dual has the wrong sign";
        }
        if (sign != 0) {
            dual += s.rowMultipliers[i] * *bound;
        }
    }
    for (int j = 0; j < n; ++j) {
        mpq_class d = p.objsen * p.cost[j];
        for (int i = 0; i < m; ++i) {
            d -= s.rowMultipliers[i] * p.rows[i][j];
        }
        const Bound& bound = sgn(d) > 0 ? p.columnLower[j] : p.columnUpper[j];
        if (sgn(d) != 0 && !bound) {
            return "column " + std::to_string(j) + "'s reduced cost has the wrong sign";
        }
        if (sgn(d) != 0) {
            dual += d * *bound;
        }
    }
    if (dual != p.objsen * primal) {
        return "the dual objective differs from the primal one";
    }
    return {};
}

std::string infeasibleFault(const ExactProblem& p, const ExactSolution& s) {
    const int n = p.numcols();
    const int m = p.numrows();
    if (crossed(p)) {
        return {};
    }
    if (static_cast<int>(s.rowMultipliers.size()) != m) {
        return "no multipliers";
    }
    // y A x - y r = 0 for every x and every r = A x; over the bounds of x and of the rows it cannot be 0.
    std::vector<mpq_class> g(n + m);
    std::vector<Bound> lower(n + m), upper(n + m);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < m; ++i) {
            g[j] += s.rowMultipliers[i] * p.rows[i][j];
        }
        lower[j] = p.columnLower[j];
        upper[j] = p.columnUpper[j];
    }
    for (int i = 0; i < m; ++i) {
        g[n + i] = -s.rowMultipliers[i];
        lower[n + i] = p.rowLower[i];
        upper[n + i] = p.rowUpper[i];
    }
    const auto [least, greatest] = range(g, lower, upper);
    if ((greatest && sgn(*greatest) < 0) || (least && sgn(*least) > 0)) {
        return {};
    }
    return "the rows' combination can be met";
}

std::string unboundedFault(const ExactProblem& p, const ExactSolution& s) {
    const int n = p.numcols();
    if (static_cast<int>(s.ray.size()) != n) {
        return "no ray";
    }
    mpq_class gain;
    for (int j = 0; j < n; ++j) {
        const int sign = sgn(s.ray[j]);
        if ((sign < 0 && p.columnLower[j]) || (sign > 0 && p.columnUpper[j])) {
            return "the ray leaves column " + std::to_string(j) + "'s bounds";
        }
        gain += p.objsen * p.cost[j] * s.ray[j];
    }
    for (int i = 0; i < p.numrows(); ++i) {
        const int sign = sgn(activity(p.rows[i], s.ray));
        if ((sign < 0 && p.rowLower[i]) || (sign > 0 && p.rowUpper[i])) {
            return "the ray leaves row " + std::to_string(i) + "'s bounds";
        }
    }
    return sgn(gain) < 0 ? std::string{} : "the ray does not improve the objective";
}

} // namespace

ExactProblem exactProblem(const LpArrays& lp) {
    ExactProblem p;
    p.objsen = lp.objsen;
    p.rows.assign(lp.numrows, std::vector<mpq_class>(lp.numcols));
    for (int j = 0; j < lp.numcols; ++j) {
        p.cost.emplace_back(lp.obj[j]);
        p.columnLower.push_back(lowerOf(lp.lb[j]));
        p.columnUpper.push_back(upperOf(lp.ub[j]));
        for (int k = lp.matbeg[j]; k < lp.matbeg[j] + lp.matcnt[j]; ++k) {
            p.rows[lp.matind[k]][j] += lp.matval[k];
        }
    }
    for (int i = 0; i < lp.numrows; ++i) {
        const mpq_class rhs(lp.rhs[i]);
        p.rowLower.push_back(lp.sense[i] == 'L' ? Bound{} : Bound{rhs});
        p.rowUpper.push_back(lp.sense[i] == 'G' ? Bound{} : Bound{rhs});
    }
    return p;
}

ExactSolution solveExactly(const ExactProblem& problem) {
    return Simplex(problem).solve();
}

std::string certificateFault(const ExactProblem& problem, const ExactSolution& solution) {
    switch (solution.status) {
    case LINDRAL_OPTIMAL: {
        const std::string fault = pointFault(problem, solution.x);
        return fault.empty() ? optimalFault(problem, solution) : fault;
    }
    case LINDRAL_INFEASIBLE:
        return infeasibleFault(problem, solution);
    case LINDRAL_UNBOUNDED: {
        const std::string fault = pointFault(problem, solution.x);
        return fault.empty() ? unboundedFault(problem, solution) : fault;
    }
    default:
        return "no status";
    }
}

double nearestDouble(const mpq_class& value) {
    const double truncated = value.get_d();
    const double away = std::nextafter(truncated, sgn(value) < 0 ? -std::numeric_limits<double>::infinity()
                                                                 : std::numeric_limits<double>::infinity());
    return abs(value - mpq_class(away)) < abs(value - mpq_class(truncated)) ? away : truncated;
}
