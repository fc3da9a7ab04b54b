#include "solver/linear/exactProblem.h"

#include "solver/linear/exactReports.h"
#include "solver/linear/linearWorkspace.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <cmath>

namespace lindral {
namespace {

// Entries read between two polls of the reports while the problem is taken.
constexpr int EntriesBetweenPolls = 1 << 16;

// Repeated entries of a column added up where their sum is a double (dropped where it is 0), else kept side
// by side; sorted by row.
void addUpRepeats(std::vector<ExactProblem::Entry>& column) {
    std::sort(column.begin(), column.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ExactProblem::Entry> kept;
    kept.reserve(column.size());
    for (std::size_t e = 0; e < column.size();) {
        std::size_t last = e + 1;
        mpq_class sum(column[e].second);
        while (last < column.size() && column[last].first == column[e].first) {
            sum += column[last++].second;
        }
        if (sgn(sum) != 0 && mpq_class(sum.get_d()) == sum) {
            kept.emplace_back(column[e].first, sum.get_d());
        } else if (sgn(sum) != 0) {
            kept.insert(kept.end(), column.begin() + e, column.begin() + last);
        }
        e = last;
    }
    column = std::move(kept);
}

} // namespace

bool finiteBound(double bound) {
    return std::fabs(bound) < Infinity;
}

ExactProblem exactProblem(EngineRun& run, ExactReports& reports) {
    LinearWorkspace& w = workspaceOf(run);
    ExactProblem lp;
    lp.n = w.n;
    lp.m = w.m;
    lp.columns.assign(w.n, {});
    lp.cost.assign(w.n, mpq_class());
    lp.start.assign(w.n + w.m, 0.0);
    const double costSign = w.maximise ? -1.0 : 1.0;
    int read = 0;
    bool repeats = false;
    enumnonzeros(*run.control, [&](int row, int column, double value) {
        if (++read % EntriesBetweenPolls == 0) {
            reports.poll();
        }
        if (value == 0.0) {
            return 1;
        }
        if (row == w.m) {
            lp.cost[column] += mpq_class(costSign * value);
        } else {
            std::vector<ExactProblem::Entry>& entries = lp.columns[column];
            repeats = repeats || (!entries.empty() && entries.back().first >= row);
            entries.emplace_back(row, value);
            lp.start[w.n + row] += value * w.point[column + 1];
        }
        return 1;
    });
    if (repeats) {
        for (auto& column : lp.columns) {
            reports.poll();
            addUpRepeats(column);
        }
    }
    lp.lower.resize(w.n + w.m);
    lp.upper.resize(w.n + w.m);
    lp.unit.assign(w.n + w.m, 1.0);
    lp.weight.assign(w.n + w.m, 1.0);
    lp.tolerance = w.feasibilityTolerance;
    for (int j = 0; j < w.n; ++j) {
        lp.unit[j] = std::min(1.0, w.proofFactors[j + 1]);
        lp.weight[j] = 1.0 / w.proofFactors[j + 1];
        lp.lower[j] = w.callerLower[j + 1];
        lp.upper[j] = w.callerUpper[j + 1];
        lp.start[j] = w.point[j + 1];
    }
    for (int i = 0; i < w.m; ++i) {
        lp.weight[w.n + i] = std::ldexp(1.0, -w.rowExponent(i + 1));
        lp.lower[w.n + i] = w.callerRowLower[i + 1];
        lp.upper[w.n + i] = w.callerRowUpper[i + 1];
    }
    return lp;
}

ExactProblem rowsOf(const ExactProblem& lp, const std::vector<int>& rows) {
    ExactProblem part;
    part.n = lp.n;
    part.m = static_cast<int>(rows.size());
    std::vector<int> place(lp.m, -1);
    for (int r = 0; r < part.m; ++r) {
        place[rows[r]] = r;
    }
    part.columns.assign(lp.n, {});
    for (int j = 0; j < lp.n; ++j) {
        for (const auto& [row, value] : lp.columns[j]) {
            if (place[row] >= 0) {
                part.columns[j].emplace_back(place[row], value);
            }
        }
    }
    part.cost.assign(lp.n, mpq_class());
    part.tolerance = lp.tolerance;
    const auto take = [&](int v) {
        part.lower.push_back(lp.lower[v]);
        part.upper.push_back(lp.upper[v]);
        part.start.push_back(lp.start[v]);
        part.unit.push_back(lp.unit[v]);
        part.weight.push_back(lp.weight[v]);
    };
    for (int j = 0; j < lp.n; ++j) {
        take(j);
    }
    for (const int i : rows) {
        take(lp.n + i);
    }
    return part;
}

int phasesRay(EngineRun& run) {
    const LinearWorkspace& w = workspaceOf(run);
    return run.result == ResultUnbounded && w.rayColumn > 0 ? w.colVar[w.rayColumn] - 1 : -1;
}

At nearestBound(const ExactProblem& lp, int v, double value) {
    const bool lo = finiteBound(lp.lower[v]);
    const bool up = finiteBound(lp.upper[v]);
    if (lo && up) {
        return std::fabs(value - lp.lower[v]) <= std::fabs(lp.upper[v] - value) ? At::Lower : At::Upper;
    }
    return lo ? At::Lower : up ? At::Upper : At::Zero;
}

std::vector<At> startingBasis(const LinearWorkspace& w, const ExactProblem& lp) {
    std::vector<At> at(lp.variables(), At::Lower);
    for (int v = 0; v < lp.variables(); ++v) {
        at[v] = nearestBound(lp, v, lp.start[v]);
    }
    for (int r = 1; r <= w.m; ++r) {
        at[w.rowVar[r] - 1] = At::Basic;
    }
    for (int j = 1; j <= w.n; ++j) {
        const int column = w.columnOf[j];
        if (column == w.zeroColumn()) {
            continue;
        }
        const char status = w.colStatus[column];
        const int v = j - 1;
        if (status == 'L' && finiteBound(lp.lower[v])) {
            at[v] = At::Lower;
        } else if (status == 'U' && finiteBound(lp.upper[v])) {
            at[v] = At::Upper;
        }
    }
    return at;
}

mpq_class valueAt(const ExactProblem& lp, int v, At at) {
    switch (at) {
    case At::Lower:
        return mpq_class(lp.lower[v]);
    case At::Upper:
        return mpq_class(lp.upper[v]);
    default:
        return mpq_class();
    }
}

// get_d truncates, so the neighbour away from zero is compared too.
double nearest(const mpq_class& q) {
    const double toward = q.get_d();
    if (!std::isfinite(toward)) {
        return toward;
    }
    const double away = std::nextafter(toward, sgn(q) < 0 ? -HUGE_VAL : HUGE_VAL);
    if (!std::isfinite(away)) {
        return toward;
    }
    const mpq_class nearError = abs(q - mpq_class(toward));
    const mpq_class farError = abs(mpq_class(away) - q);
    return farError < nearError ? away : toward;
}

} // namespace lindral
