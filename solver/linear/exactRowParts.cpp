#include "solver/linear/exactRowParts.h"

#include "solver/linear/exactReports.h"
#include "solver/linear/exactSimplex.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lindral {
namespace {

// The rows an infeasible basis is first tried on: those whose duals weigh at least this share of the
// heaviest one's; then at most so many rounds, each adding at most so many of the rows the last point left.
constexpr double HeavyDual = 1e-6;
constexpr int RowRounds = 60;
constexpr std::size_t RowsARound = 20;

} // namespace

ExactVerdict infeasibleOnRows(EngineRun& run, ExactReports& reports, const ExactProblem& lp,
                              const std::vector<mpq_class>& duals) {
    const int n = lp.n;
    std::vector<double> rowSize(lp.m, 0.0);
    for (int j = 0; j < n; ++j) {
        for (const auto& [row, value] : lp.columns[j]) {
            rowSize[row] = std::max(rowSize[row], std::fabs(value));
        }
    }
    std::vector<double> weight(lp.m, 0.0);
    double heaviest = 0.0;
    for (int i = 0; i < lp.m; ++i) {
        weight[i] = std::fabs(duals[i].get_d()) * rowSize[i];
        heaviest = std::max(heaviest, weight[i]);
    }
    std::vector<int> rows;
    std::vector<char> taken(lp.m, 0);
    for (int i = 0; i < lp.m; ++i) {
        if (heaviest > 0.0 && weight[i] >= HeavyDual * heaviest) {
            rows.push_back(i);
            taken[i] = 1;
        }
    }
    std::vector<double> point(lp.start.begin(), lp.start.begin() + n);
    // Where the last part left each variable; the rows added next start basic.
    std::vector<At> columnAt(n);
    for (int j = 0; j < n; ++j) {
        columnAt[j] = nearestBound(lp, j, point[j]);
    }
    std::vector<At> rowAt(lp.m, At::Basic);
    for (int round = 0; round < RowRounds && !rows.empty(); ++round) {
        ExactProblem part = rowsOf(lp, rows);
        // The last part's basis, its rows' variables as they were and the new ones basic.
        std::vector<At> at(columnAt);
        for (const int i : rows) {
            at.push_back(rowAt[i]);
        }
        ExactSimplex simplex = ExactSimplex::feasibility(run, reports, std::move(part), std::move(at));
        ExactOutcome outcome = simplex.solve();
        if (outcome.verdict != ExactVerdict::Optimal) {
            return outcome.verdict;
        }
        std::copy(outcome.x.begin() + 1, outcome.x.end(), point.begin());
        std::copy(simplex.basis().places().begin(), simplex.basis().places().begin() + n, columnAt.begin());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            rowAt[rows[r]] = simplex.basis().at(n + r);
        }
        // The rows the part's point leaves, the farthest first in units of their bounds.
        std::vector<mpq_class> activity(lp.m);
        for (int j = 0; j < n; ++j) {
            reports.poll();
            if (point[j] == 0.0) {
                continue;
            }
            const mpq_class value(point[j]);
            for (const auto& [row, coefficient] : lp.columns[j]) {
                if (!taken[row]) {
                    activity[row] += coefficient * value;
                }
            }
        }
        std::vector<std::pair<double, int>> left;
        for (int i = 0; i < lp.m; ++i) {
            const int v = n + i;
            if (taken[i]) {
                continue;
            }
            const bool below = finiteBound(lp.lower[v]) && activity[i] < mpq_class(lp.lower[v]);
            const bool above = finiteBound(lp.upper[v]) && activity[i] > mpq_class(lp.upper[v]);
            if (below || above) {
                const double bound = below ? lp.lower[v] : lp.upper[v];
                const double distance = std::fabs(activity[i].get_d() - bound) / (std::fabs(bound) + 1.0);
                left.emplace_back(distance, i);
            }
        }
        if (left.empty()) {
            return ExactVerdict::Open;
        }
        std::sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t k = 0; k < std::min<std::size_t>(left.size(), RowsARound); ++k) {
            rows.push_back(left[k].second);
            taken[left[k].second] = 1;
        }
        std::sort(rows.begin(), rows.end());
    }
    return ExactVerdict::Open;
}

} // namespace lindral
