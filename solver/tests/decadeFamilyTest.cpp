// A family of small linear programs over 0 to 9 decades of row and column scaling, each with its truth
// known by construction, judged without trusting the library's arithmetic: a status is the constructed
// one or no status at all (201), never another; an optimal answer's point, duals and reduced costs are
// re-checked in exact sums (feasibility, signs and the gap between the primal and the dual objective), and
// its objective must be the constructed one.
//
// The construction is the oracle, and it holds in exact arithmetic over the data as the library reads
// them: an infeasible member's contradicting row is another row times a power of two, an unbounded one's
// ray has exact signs, and an optimal member's right-hand sides and costs are exact sums at the chosen
// point and duals, loosened by 1e-11 of their terms so that rounding cannot take the point or the duals
// out of their bounds. The point's objective and the duals' objective then bracket the optimum exactly;
// the bracket is within about 1e-11 of the objective's terms, and the library's objective is judged
// against it.
#include "solver/tests/decadeFamily.h"

#include "solver/linear/exactSum.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using lindral::ExactSum;

namespace {

constexpr double Inf = 1e30;
constexpr double Relative = 1e-9;
// The library's own feasibility tolerance (parameter 1016's default): a point meets its rows and bounds to
// this share of their scale, no closer.
constexpr double Feasibility = 1e-8;

std::string text(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

struct Answer {
    int status = 0;
    double objective = 0.0;
    std::vector<double> x;
    std::vector<double> pi;
    std::vector<double> dj;
};

Answer solve(LpArrays& a) {
    Answer answer;
    answer.x.resize(a.numcols);
    answer.pi.resize(a.numrows);
    answer.dj.resize(a.numcols);
    std::vector<double> slack(a.numrows);
    LoadedProblem problem(a.load());
    if (problem.get() == nullptr || optimize(problem.get()) != 0 ||
        solution(problem.get(), &answer.status, &answer.objective, answer.x.data(), answer.pi.data(),
                 slack.data(), answer.dj.data()) != 0) {
        answer.status = -1;
    }
    return answer;
}

// What an optimal answer gets wrong, judged in exact sums, or an empty string. Everything is read as a
// minimisation (costs, duals and reduced costs times the sense). Feasibility is judged in the problem's
// own units: a bound to its magnitude and the column's unit, a row to its terms at the point plus the
// columns' units, and its right-hand side. The reduced costs handed back must be the costs less what the
// duals price, and a dual or reduced cost of the wrong sign counts, where either would move the dual
// objective by more than 1e-9 of the objective's terms. The gap between c x and the dual
// objective (duals times right-hand sides, reduced costs times the bound each one points to) must be
// within 1e-9 of the objective.
std::string optimalFault(const KnownOptimumLp& lp, const Answer& answer) {
    const LpArrays& a = lp.arrays;
    const double sense = a.objsen;
    const std::vector<double>& x = answer.x;
    std::vector<double> dual(a.numrows);
    for (int i = 0; i < a.numrows; ++i) {
        dual[i] = sense * answer.pi[i];
    }
    ExactSum primal;
    double objectiveTerms = 0.0;
    std::vector<ExactSum> activity(a.numrows);
    std::vector<double> rowScale(a.rhs.begin(), a.rhs.begin() + a.numrows);
    for (double& s : rowScale) {
        s = std::fabs(s);
    }
    std::vector<ExactSum> reduced(a.numcols);
    std::vector<double> reducedTerms(a.numcols);
    for (int j = 0; j < a.numcols; ++j) {
        primal.addProduct(sense * a.obj[j], x[j]);
        objectiveTerms += std::fabs(a.obj[j] * x[j]);
        reduced[j].add(sense * a.obj[j]);
        reducedTerms[j] = std::fabs(a.obj[j]);
        for (int k = a.matbeg[j]; k < a.matbeg[j] + a.matcnt[j]; ++k) {
            const int i = a.matind[k];
            activity[i].addProduct(a.matval[k], x[j]);
            rowScale[i] += std::fabs(a.matval[k]) * (std::fabs(x[j]) + lp.columnUnit[j]);
            reduced[j].addProduct(-dual[i], a.matval[k]);
            reducedTerms[j] += std::fabs(dual[i] * a.matval[k]);
        }
    }
    const double allowedShift = Relative * objectiveTerms;
    // v - limit beyond -allowed: the sign of (v - limit + allowed), exactly.
    const auto below = [](const ExactSum& v, double limit, double allowed) {
        ExactSum d = v;
        d.add(-limit);
        d.add(allowed);
        return d.sign() < 0;
    };
    for (int j = 0; j < a.numcols; ++j) {
        const double unit = lp.columnUnit[j];
        if ((a.lb[j] > -Inf && below(ExactSum(x[j]), a.lb[j], Feasibility * (std::fabs(a.lb[j]) + unit))) ||
            (a.ub[j] < Inf && below(ExactSum(-x[j]), -a.ub[j], Feasibility * (std::fabs(a.ub[j]) + unit)))) {
            return "column " + std::to_string(j) + " outside its bounds";
        }
    }
    ExactSum dualObjective;
    for (int i = 0; i < a.numrows; ++i) {
        const double allowed = Feasibility * rowScale[i];
        if ((a.sense[i] != 'L' && below(activity[i], a.rhs[i], allowed)) ||
            (a.sense[i] != 'G' && below(activity[i].negated(), -a.rhs[i], allowed))) {
            ExactSum excess = activity[i];
            excess.add(-a.rhs[i]);
            return "row " + std::to_string(i) + " outside its bounds by " +
                   text(std::fabs(excess.value()) / rowScale[i]) + " of its scale";
        }
        // Minimising, a row bounded above has a dual of at most 0, one bounded below at least 0.
        const double wrong = a.sense[i] == 'L' ? dual[i] : a.sense[i] == 'G' ? -dual[i] : 0.0;
        if (wrong * rowScale[i] > allowedShift) {
            return "row " + std::to_string(i) + "'s dual of the wrong sign";
        }
        dualObjective.addProduct(dual[i], a.rhs[i]);
    }
    for (int j = 0; j < a.numcols; ++j) {
        const double d = reduced[j].value();
        const double given = sense * answer.dj[j];
        const double unit = lp.columnUnit[j];
        const double allowed = std::max(allowedShift / (std::fabs(x[j]) + unit), Relative * reducedTerms[j]);
        if (std::fabs(given - d) > allowed) {
            return "column " + std::to_string(j) + "'s reduced cost " + text(given) +
                   " is not its cost less its rows' duals, " + text(d) + " (terms " + text(reducedTerms[j]) +
                   ")";
        }
        const bool atLower = a.lb[j] > -Inf && x[j] <= a.lb[j] + Relative * (std::fabs(a.lb[j]) + unit);
        const bool atUpper = a.ub[j] < Inf && x[j] >= a.ub[j] - Relative * (std::fabs(a.ub[j]) + unit);
        const double wrong = (atLower ? 0.0 : std::max(d, 0.0)) + (atUpper ? 0.0 : std::max(-d, 0.0));
        if (wrong > allowed) {
            return "column " + std::to_string(j) + "'s reduced cost of the wrong sign";
        }
        // The reduced cost times the bound it points to, or times the point where it points to none.
        const double bound = reduced[j].sign() > 0 && a.lb[j] > -Inf  ? a.lb[j]
                             : reduced[j].sign() < 0 && a.ub[j] < Inf ? a.ub[j]
                                                                      : x[j];
        dualObjective.addTimes(reduced[j], bound);
    }
    ExactSum gap = primal;
    gap.add(dualObjective.negated());
    if (std::fabs(gap.value()) > Relative * std::fabs(primal.value())) {
        return "primal-dual gap " + text(gap.value()) + " at objective " + text(primal.value());
    }
    return "";
}

// An infeasible or unbounded status hands back no duals and no reduced costs; an unbounded one's point is
// where its ray starts, so it meets every bound and row.
std::string unprovedFault(const KnownOptimumLp& lp, const Answer& answer) {
    const auto zero = [](const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double e) { return e == 0.0; });
    };
    if (!zero(answer.pi) || !zero(answer.dj)) {
        return "duals or reduced costs handed back with status " + std::to_string(answer.status);
    }
    if (answer.status == LINDRAL_UNBOUNDED && relativeViolation(lp, answer.x) > Relative) {
        return "the unbounded status's point leaves a bound or a row by " +
               text(relativeViolation(lp, answer.x)) + " of its scale";
    }
    return "";
}

// The construction's own bracket of the optimum: its point's objective and its duals' objective (duals
// times right-hand sides, reduced costs times the bound each points to), both in exact sums, low first.
std::pair<double, double> constructedBracket(const KnownOptimumLp& lp) {
    const LpArrays& a = lp.arrays;
    ExactSum primal;
    ExactSum dual;
    for (int i = 0; i < a.numrows; ++i) {
        dual.addProduct(lp.dual[i], a.rhs[i]);
    }
    for (int j = 0; j < a.numcols; ++j) {
        const double cost = a.objsen * a.obj[j];
        primal.addProduct(cost, lp.point[j]);
        ExactSum reduced(cost);
        for (int k = a.matbeg[j]; k < a.matbeg[j] + a.matcnt[j]; ++k) {
            reduced.addProduct(-lp.dual[a.matind[k]], a.matval[k]);
        }
        // A reduced cost of the rounding's size towards no bound (a free column's) weighs at the point.
        const double bound = reduced.sign() > 0 && a.lb[j] > -Inf  ? a.lb[j]
                             : reduced.sign() < 0 && a.ub[j] < Inf ? a.ub[j]
                                                                   : lp.point[j];
        dual.addTimes(reduced, bound);
    }
    const double p = a.objsen * primal.value();
    const double d = a.objsen * dual.value();
    return {std::min(p, d), std::max(p, d)};
}

class DecadeFamily : public LindralTest {};

TEST_F(DecadeFamily, EveryMemberEndsWithItsTrueStatusOrNone) {
    constexpr int Members = 1000;
    std::map<std::string, int> tally;
    for (int index = 0; index < Members; ++index) {
        DecadeFamilyMember member = decadeFamilyMember(index);
        const Answer answer = solve(member.lp.arrays);
        if (answer.status == 201) {
            ++tally["no_status"];
            continue;
        }
        EXPECT_EQ(answer.status, member.status) << member.name;
        if (answer.status != member.status) {
            ++tally["wrong_status"];
            continue;
        }
        if (member.status != LINDRAL_OPTIMAL) {
            EXPECT_EQ(unprovedFault(member.lp, answer), "") << member.name;
            continue;
        }
        const std::string fault = optimalFault(member.lp, answer);
        EXPECT_EQ(fault, "") << member.name;
        const auto [low, high] = constructedBracket(member.lp);
        ASSERT_LE(high - low, 10.0 * Relative * std::fabs(member.lp.objective))
            << "the construction fails: " << member.name;
        // A point that meets its rows to the feasibility tolerance but not to 1e-9 of their scale (a
        // near-ray's optimum, at the far end of nearly parallel rows) moves the objective with it: held to
        // ten times that tolerance, and counted.
        const bool withinTolerance = relativeViolation(member.lp, answer.x) > Relative;
        const double allowed =
            (withinTolerance ? 10.0 * Feasibility : Relative) * std::fabs(member.lp.objective);
        tally["optimal_within_tolerance_only"] += withinTolerance ? 1 : 0;
        EXPECT_TRUE(answer.objective >= low - allowed && answer.objective <= high + allowed)
            << member.name << ": objective " << answer.objective << ", the optimum within [" << low << ", "
            << high << "]";
        ++tally[fault.empty() ? "proved_optimal" : "optimal_with_a_fault"];
    }
    for (const auto& [outcome, count] : tally) {
        RecordProperty(outcome, count);
    }
    // No status is no wrong status, but it is no answer either: HiGHS (as SciPy 1.10 ships it) ends 88 of
    // these 1000 with a status other than the true one, all near-rays (30 with every column multiplied by
    // a power of two that lifts its entries above the 1e-9 below which HiGHS drops them).
    EXPECT_LT(tally["no_status"], 88);
    // Optima met only to the feasibility tolerance are near-rays, and few.
    EXPECT_LE(tally["optimal_within_tolerance_only"], 20);
}

} // namespace
