#include "solver/tests/answerRules.h"

#include "solver/tests/caseTruths.h"

#include <cmath>
#include <sstream>

namespace {

const mpq_class Feasibility(1, 100000000);
const mpq_class Optimality(1, 1000000000);

std::string text(const mpq_class& value) {
    std::ostringstream out;
    out.precision(17);
    out << nearestDouble(value);
    return out.str();
}

std::string toleranceFault(const LpArrays& lp, const std::vector<double>& x) {
    const ExactProblem p = exactProblem(lp);
    if (static_cast<int>(x.size()) != lp.numcols) {
        return "no point";
    }
    std::vector<mpq_class> point;
    for (int j = 0; j < lp.numcols; ++j) {
        if (!std::isfinite(x[j])) {
            return "column " + std::to_string(j) + " is not finite";
        }
        point.emplace_back(x[j]);
    }
    for (int j = 0; j < lp.numcols; ++j) {
        const auto& low = p.columnLower[j];
        const auto& high = p.columnUpper[j];
        if ((low && point[j] < *low - Feasibility * (1 + abs(*low))) ||
            (high && point[j] > *high + Feasibility * (1 + abs(*high)))) {
            return "column " + std::to_string(j) + " at " + text(point[j]) + " is outside its bounds";
        }
    }
    for (int i = 0; i < lp.numrows; ++i) {
        mpq_class activity, terms;
        for (int j = 0; j < lp.numcols; ++j) {
            const mpq_class term = p.rows[i][j] * point[j];
            activity += term;
            terms += abs(term);
        }
        const auto& low = p.rowLower[i];
        const auto& high = p.rowUpper[i];
        if ((low && activity < *low - Feasibility * (1 + abs(*low) + terms)) ||
            (high && activity > *high + Feasibility * (1 + abs(*high) + terms))) {
            return "row " + std::to_string(i) + " at " + text(activity) + " is outside its bounds";
        }
    }
    return {};
}

// The problem with every row and bound loosened by the part of the tolerance that does not depend on the
// point, so that each of its points is within the tolerance of the original.
ExactProblem loosened(const LpArrays& lp) {
    ExactProblem p = exactProblem(lp);
    const auto loosen = [](std::optional<mpq_class>& bound, int side) {
        if (bound) {
            *bound += side * Feasibility * (1 + abs(*bound));
        }
    };
    for (int j = 0; j < p.numcols(); ++j) {
        loosen(p.columnLower[j], -1);
        loosen(p.columnUpper[j], 1);
    }
    for (int i = 0; i < p.numrows(); ++i) {
        loosen(p.rowLower[i], -1);
        loosen(p.rowUpper[i], 1);
    }
    return p;
}

std::string objectiveFault(const LpArrays& lp, const mpq_class& optimum, const Answer& answer) {
    mpq_class atPoint;
    // A point of doubles can lie no nearer the exact one than half a unit in the last place of each value:
    // its objective is judged beyond what that rounding moves it.
    mpq_class rounding;
    for (int j = 0; j < lp.numcols; ++j) {
        atPoint += mpq_class(lp.obj[j]) * mpq_class(answer.x[j]);
        rounding += abs(mpq_class(lp.obj[j]) * mpq_class(answer.x[j])) * mpq_class(std::ldexp(1.0, -53));
    }
    const mpq_class allowed = Optimality * (abs(optimum) > 1 ? mpq_class(abs(optimum)) : mpq_class(1));
    if (lp.objsen * (mpq_class(answer.objective) - optimum) > allowed) {
        return "objective " + text(mpq_class(answer.objective)) + " is worse than the optimum " +
               text(optimum);
    }
    if (lp.objsen * (atPoint - optimum) > allowed + rounding) {
        return "the objective at the point, " + text(atPoint) + ", is worse than the optimum " +
               text(optimum);
    }
    return {};
}

// A MIP's objective as reported against c x at its point, beyond the rounding of the sum of c x in doubles.
std::string pointObjectiveFault(const LpArrays& lp, const Answer& answer) {
    mpq_class atPoint;
    mpq_class rounding;
    const mpq_class terms(std::ldexp(static_cast<double>(lp.numcols), -53));
    for (int j = 0; j < lp.numcols; ++j) {
        const mpq_class term = mpq_class(lp.obj[j]) * mpq_class(answer.x[j]);
        atPoint += term;
        rounding += abs(term) * terms;
    }
    const mpq_class allowed =
        Optimality * (abs(atPoint) > 1 ? mpq_class(abs(atPoint)) : mpq_class(1)) + rounding;
    if (abs(mpq_class(answer.objective) - atPoint) > allowed) {
        return "objective " + text(mpq_class(answer.objective)) + " is not c x at its point, " +
               text(atPoint);
    }
    return {};
}

} // namespace

Answer answerOf(LpArrays& lp, bool unscaled) {
    Answer answer;
    answer.x.resize(lp.numcols);
    LoadedProblem problem(lp.load());
    if (problem.get() == nullptr || (unscaled && setintparam(problem.get(), 1033, -1) != 0) ||
        (!lp.ctype.empty() && loadctype(problem.get(), lp.ctype.data()) != 0) ||
        optimize(problem.get()) != 0 ||
        solution(problem.get(), &answer.status, &answer.objective, answer.x.data(), nullptr, nullptr,
                 nullptr) != 0) {
        answer.status = -1;
    }
    return answer;
}

std::string wrongAnswer(const LpArrays& lp, const ExactTruth& truth, const Answer& answer) {
    if (answer.status == LINDRAL_INFEASIBLE || answer.status == LINDRAL_UNBOUNDED) {
        return answer.status == truth.status
                   ? std::string{}
                   : statusName(answer.status) + " where it is " + statusName(truth.status) + " exactly";
    }
    if (!lp.ctype.empty()) {
        if (std::string fault = mipObjectiveFault(lp, truth.optimum, answer); !fault.empty()) {
            return fault;
        }
        const std::string fault = toleranceFault(lp, answer.x);
        return fault.empty() ? fault : "optimal, but " + fault;
    }
    if (answer.status != LINDRAL_OPTIMAL) {
        return "status " + statusName(answer.status);
    }
    if (truth.status == LINDRAL_UNBOUNDED) {
        return "optimal where it is unbounded exactly";
    }
    if (truth.status == LINDRAL_INFEASIBLE && truth.unboundedWithinTolerance) {
        return "optimal where it is infeasible exactly and unbounded within the tolerance";
    }
    if (std::string fault = toleranceFault(lp, answer.x); !fault.empty()) {
        return "optimal, but " + fault;
    }
    if (truth.status == LINDRAL_OPTIMAL) {
        return objectiveFault(lp, truth.optimum, answer);
    }
    // No exact optimum to fall short of; but where points within the tolerance go on for ever, no finite
    // objective is an optimum.
    return solveExactly(loosened(lp)).status == LINDRAL_UNBOUNDED
               ? "optimal where it is infeasible exactly and unbounded within the tolerance"
               : std::string{};
}

std::string mipObjectiveFault(const LpArrays& lp, const mpq_class& optimum, const Answer& answer) {
    if (answer.status != MipOptimal) {
        return "status " + statusName(answer.status);
    }
    for (int j = 0; j < lp.numcols; ++j) {
        if (lp.ctype[j] != 'C' && answer.x[j] != std::round(answer.x[j])) {
            return "integer column " + std::to_string(j) + " at " + text(mpq_class(answer.x[j]));
        }
    }
    if (std::string fault = pointObjectiveFault(lp, answer); !fault.empty()) {
        return fault;
    }
    return objectiveFault(lp, optimum, answer);
}
