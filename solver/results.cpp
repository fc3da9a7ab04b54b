#include "solver/api.h"
#include "solver/arrayMode.h"
#include "solver/handles.h"
#include "solver/messages.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <vector>

namespace lindral {
namespace {

// Statuses that leave no point to read.
bool noPoint(int status) {
    return status == 67 || status == 68 || status == 69;
}

bool wanted(const double* array) {
    return array != nullptr && array[0] != -1.0;
}

// Copies entries begin..end of a result array, when the run produced it.
void copyRange(const std::vector<double>& from, int begin, int end, double* to) {
    if (static_cast<int>(from.size()) > end) {
        std::copy(from.begin() + begin, from.begin() + end + 1, to);
    }
}

void copyAll(const std::vector<double>& from, int count, double* to) {
    if (count > 0) {
        copyRange(from, 0, count - 1, to);
    }
}

// objsa and rhssa: ranges of the objective coefficients or of the right-hand sides.
int sensitivityRanges(const char* caption, const char* typeText, HPROBLEM lp, bool rows, int begin, int end,
                      double* lower, double* upper) {
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    if (problem->type != TypeLp) {
        return fail(caption, 1, typeText);
    }
    const int last = rows ? problem->lastRow : problem->lastColumn;
    if (begin < 0 || end > last || end < begin) {
        return fail(caption, 2, "begin or end is out of range");
    }
    if (lower == nullptr || upper == nullptr) {
        return fail(caption, 4, "lower or upper is not a valid array");
    }
    if (arrayModeOn()) {
        const int count = end - begin + 1;
        if (!takeArray(lower, count, Presence::Required)) {
            return fail(caption, 4, "lower is not a valid OLE array");
        }
        if (!takeArray(upper, count, Presence::Required)) {
            return fail(caption, 5, "upper is not a valid OLE array");
        }
    }
    if (noPoint(problem->status)) {
        return 0;
    }
    problem->completeResults();
    const auto& ranges = rows ? problem->rowRanges : problem->columnRanges;
    copyRange(ranges[1], begin, end, lower);
    copyRange(ranges[2], begin, end, upper);
    return 0;
}

// varstat and constat: the population statistics of a non-smooth run.
int populationStatistics(const char* caption, const char* typeText, HPROBLEM lp, bool rows, int begin,
                         int end, double* mid, double* disp, double* lower, double* upper) {
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    if (!isNonsmoothType(problem->type)) {
        return fail(caption, 1, typeText);
    }
    const int last = rows ? problem->lastRow : problem->lastColumn;
    if (begin < 0 || end > last || end < begin) {
        return fail(caption, 2, "begin or end is out of range");
    }
    if (mid == nullptr || disp == nullptr) {
        return fail(caption, 4, "mid or disp is not a valid array");
    }
    if (lower == nullptr || upper == nullptr) {
        return fail(caption, 6, "lower or upper is not a valid array");
    }
    if (arrayModeOn()) {
        const int count = end - begin + 1;
        if (!takeArray(mid, count, Presence::Required)) {
            return fail(caption, 4, "mid is not a valid OLE array");
        }
        if (!takeArray(disp, count, Presence::Required)) {
            return fail(caption, 5, "disp is not a valid OLE array");
        }
        if (!takeArray(lower, count, Presence::Required)) {
            return fail(caption, 6, "lower is not a valid OLE array");
        }
        if (!takeArray(upper, count, Presence::Required)) {
            return fail(caption, 7, "upper is not a valid OLE array");
        }
    }
    if (noPoint(problem->status)) {
        return 0;
    }
    problem->completeResults();
    const auto& ranges = rows ? problem->rowRanges : problem->columnRanges;
    copyRange(rows ? problem->pi : problem->dj, begin, end, mid);
    copyRange(ranges[0], begin, end, disp);
    copyRange(ranges[1], begin, end, lower);
    copyRange(ranges[2], begin, end, upper);
    return 0;
}

} // namespace

int solution(HPROBLEM lp, int* lpstat_p, double* objval_p, double* x, double* pi, double* slack, double* dj) {
    constexpr const char* caption = "solution";
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    const int numcols = problem->numcols;
    const int numrows = problem->numrows;
    if (!isNonsmoothType(problem->type) && beyondLimits(problem->type, numcols, numrows)) {
        return fail(caption, 1, "numcols or numrows is too large");
    }
    if (arrayModeOn()) {
        if (!takeArray(x, numcols, Presence::Required)) {
            return fail(caption, 4, "x is not a valid OLE array");
        }
        if (!takeArray(pi, numrows, Presence::Optional)) {
            return fail(caption, 5, "piout is not a valid OLE array");
        }
        if (!takeArray(slack, numrows, Presence::Optional)) {
            return fail(caption, 6, "slack is not a valid OLE array");
        }
        if (!takeArray(dj, numcols, Presence::Optional)) {
            return fail(caption, 7, "dj is not a valid OLE array");
        }
    }
    const int status = problem->status;
    if (lpstat_p != nullptr) {
        *lpstat_p = status;
    }
    if (objval_p != nullptr) {
        *objval_p = problem->objval;
    }
    const bool point = !noPoint(status);
    if (point && wanted(x)) {
        copyAll(problem->x, numcols, x);
    }
    if (point && wanted(slack)) {
        copyAll(problem->slack, numrows, slack);
    }
    const int type = problem->type;
    if (type == TypeLp || type == TypeQp || type == TypeNlp) {
        if (status == 1 && (wanted(pi) || wanted(dj))) {
            problem->completeResults();
        }
        if (status == 1 && wanted(pi)) {
            copyAll(problem->pi, numrows, pi);
        }
        if (status == 1 && wanted(dj)) {
            copyAll(problem->dj, numcols, dj);
        }
        return 0;
    }
    if (wanted(pi)) {
        return fail(caption, 5, "piout argument invalid for this problem type");
    }
    if (wanted(dj)) {
        return fail(caption, 7, "dj argument invalid for this problem type");
    }
    return 0;
}

int objsa(HPROBLEM lp, int begin, int end, double* lower, double* upper) {
    return sensitivityRanges("objsa", "objsa is valid only for LP problems", lp, false, begin, end, lower,
                             upper);
}

int rhssa(HPROBLEM lp, int begin, int end, double* lower, double* upper) {
    return sensitivityRanges("rhssa", "rhssa is valid only for LP problems", lp, true, begin, end, lower,
                             upper);
}

int varstat(HPROBLEM lp, int begin, int end, double* mid, double* disp, double* lower, double* upper) {
    return populationStatistics("varstat", "varsa is valid only for NSP problems", lp, false, begin, end, mid,
                                disp, lower, upper);
}

int constat(HPROBLEM lp, int begin, int end, double* mid, double* disp, double* lower, double* upper) {
    return populationStatistics("constat", "consa is valid only for NSP problems", lp, true, begin, end, mid,
                                disp, lower, upper);
}

} // namespace lindral
