#include "solver/api.h"
#include "solver/arrayMode.h"
#include "solver/handles.h"
#include "solver/messages.h"
#include "solver/problemAccess.h"
#include "solver/problemTypes.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lindral {
namespace {

// The classic linear congruential generator with outputs 0..32767, for random test points.
class TestPointGenerator {
public:
    explicit TestPointGenerator(std::uint32_t seed) : state_(seed) {}
    static constexpr double maximum = 32767.0;
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }

private:
    std::uint32_t state_;
};

std::uint32_t tickCount() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool differs(double value, double prediction) {
    return std::fabs(value - prediction) / (std::fabs(value) + 1.0) > 1e-6;
}

class LinearityDiagnosis {
public:
    LinearityDiagnosis(ProblemRecord& problem, char* objtype, char* matvaltype)
        : problem_(problem), control_(problem.control), objtype_(objtype), matvaltype_(matvaltype),
          numcols_(problem.numcols), numrows_(problem.numrows), values_(numrows_ + 1), base_(numrows_ + 1),
          steps_(numcols_) {}

    enum class Slopes { Measured, EvaluationFailed, NotFinite };
    Slopes measureSlopes();
    bool test(const double* point);
    bool nonlinear() const { return nonlinear_; }
    double step(int j) const { return steps_[j]; }

private:
    // Visits the Jacobian entries of column j as (row, position in matval).
    template <typename Visit> void forEntries(int j, Visit visit) const {
        if (problem_.dense()) {
            for (int i = 0; i < numrows_; ++i) {
                visit(i, static_cast<std::ptrdiff_t>(j) * numrows_ + i);
            }
        } else {
            const int begin = problem_.matbeg[j];
            for (int k = begin; k < begin + problem_.matcnt[j]; ++k) {
                visit(problem_.matind[k], k);
            }
        }
    }
    bool markColumns();
    void comparePoint(const std::vector<double>& values, const double* point);

    ProblemRecord& problem_;
    SolverControl& control_;
    char* objtype_;
    char* matvaltype_;
    int numcols_;
    int numrows_;
    std::vector<double> values_;
    std::vector<double> base_;
    std::vector<double> steps_;
    bool nonlinear_ = false;
};

LinearityDiagnosis::Slopes LinearityDiagnosis::measureSlopes() {
    const std::vector<double> origin(numcols_, 0.0);
    if (evalfuncs(control_, base_.data(), origin.data()) == 0) {
        return Slopes::EvaluationFailed;
    }
    std::vector<double> reference = base_;
    for (int j = 0; j < numcols_; ++j) {
        double d = 1.0;
        for (; d < 1e6; d *= 10.0) {
            if (evalfuncs1(control_, values_.data(), j, d) == 0) {
                return Slopes::EvaluationFailed;
            }
            // A value that is not finite makes no slope: nothing of it reaches the caller's arrays.
            bool finite = std::isfinite(values_[numrows_] - reference[numrows_]);
            forEntries(j, [&](int row, std::ptrdiff_t) {
                finite = finite && std::isfinite(values_[row] - reference[row]);
            });
            if (!finite) {
                return Slopes::NotFinite;
            }
            bool moved = false;
            forEntries(j, [&](int row, std::ptrdiff_t position) {
                problem_.matval[position] = values_[row] - reference[row];
                moved = moved || std::fabs(problem_.matval[position]) > 0.01;
            });
            problem_.obj[j] = values_[numrows_] - reference[numrows_];
            if (moved || std::fabs(problem_.obj[j]) > 0.01) {
                break;
            }
        }
        steps_[j] = std::min(d, 100000.0);
        if (steps_[j] != 1.0) {
            forEntries(j, [&](int, std::ptrdiff_t position) { problem_.matval[position] /= steps_[j]; });
            problem_.obj[j] /= steps_[j];
        }
        reference = values_;
    }
    for (double& s : steps_) {
        s *= 7.5;
    }
    if (objtype_ != nullptr) {
        std::fill(objtype_, objtype_ + numcols_, 'L');
    }
    if (matvaltype_ != nullptr) {
        std::fill(matvaltype_, matvaltype_ + problem_.nzspace, 'L');
    }
    return Slopes::Measured;
}

// Marks the entries whose one-column prediction fails; false when an evaluation failed.
bool LinearityDiagnosis::markColumns() {
    std::vector<double> point(numcols_, 0.0);
    for (int j = 0; j < numcols_; ++j) {
        point[j] = steps_[j];
        const bool evaluated = evalfuncs(control_, values_.data(), point.data()) != 0;
        point[j] = 0.0;
        if (!evaluated) {
            return false;
        }
        if (matvaltype_ != nullptr) {
            forEntries(j, [&](int row, std::ptrdiff_t position) {
                if (matvaltype_[position] == 'L' &&
                    differs(values_[row], base_[row] + steps_[j] * problem_.matval[position])) {
                    matvaltype_[position] = 'N';
                    nonlinear_ = true;
                }
            });
        }
        if (objtype_ != nullptr && objtype_[j] == 'L' &&
            differs(values_[numrows_], base_[numrows_] + steps_[j] * problem_.obj[j])) {
            objtype_[j] = 'N';
            nonlinear_ = true;
        }
    }
    return true;
}

void LinearityDiagnosis::comparePoint(const std::vector<double>& values, const double* point) {
    std::vector<double> prediction = base_;
    for (int j = 0; j < numcols_; ++j) {
        forEntries(j, [&](int row, std::ptrdiff_t position) {
            prediction[row] += problem_.matval[position] * point[j];
        });
        prediction[numrows_] += problem_.obj[j] * point[j];
    }
    for (int i = 0; i <= numrows_; ++i) {
        if (differs(values[i], prediction[i])) {
            nonlinear_ = true;
            return;
        }
    }
}

bool LinearityDiagnosis::test(const double* point) {
    if (evalfuncs(control_, values_.data(), point) == 0) {
        return false;
    }
    const std::vector<double> atPoint = values_;
    const bool before = nonlinear_;
    if ((objtype_ != nullptr || matvaltype_ != nullptr) && !markColumns()) {
        return false;
    }
    if (!before && !nonlinear_) {
        comparePoint(atPoint, point);
    }
    return true;
}

} // namespace

int testnltype(HPROBLEM lp, int numtests, double* testvals, int* nonlinear_p, char* objtype,
               char* matvaltype) {
    constexpr const char* caption = "testnltype";
    ProblemRecord* problem = checkIdleHandle(caption, lp);
    if (problem == nullptr) {
        return 1;
    }
    if (isLinearType(problem->type)) {
        return fail(caption, 1, "testnltype is valid only for NLP problems");
    }
    if (!isNonsmoothType(problem->type) && beyondLimits(problem->type, problem->numcols, problem->numrows)) {
        return fail(caption, 1, "numcols or numrows is too large");
    }
    if (numtests <= 0) {
        return fail(caption, 2, "numtests <= 0");
    }
    const int numcols = problem->numcols;
    if (arrayModeOn()) {
        if (!takeArray(testvals, static_cast<std::int64_t>(numcols) * numtests, Presence::Optional)) {
            return fail(caption, 3, "testvals is not a valid OLE array");
        }
        if (!takeArray(objtype, numcols, Presence::Optional)) {
            return fail(caption, 5, "objtype is not a valid OLE array");
        }
        if (!takeArray(matvaltype, problem->nzspace, Presence::Optional)) {
            return fail(caption, 6, "matvaltype is not a valid OLE array");
        }
    }
    runbegin(problem->control);
    // The caller's funceval may try to unload the problem: unloadprob refuses while this holds it.
    const BusyScope busy(*problem);
    if (problem->x.empty()) {
        problem->x.assign(numcols, 0.0);
    }
    LinearityDiagnosis diagnosis(*problem, objtype, matvaltype);
    switch (diagnosis.measureSlopes()) {
    case LinearityDiagnosis::Slopes::EvaluationFailed:
        return fail(caption, 1, "unable to diagnose linearity");
    case LinearityDiagnosis::Slopes::NotFinite:
        return fail(caption, 1, "funceval returned a value that is not finite");
    case LinearityDiagnosis::Slopes::Measured:
        break;
    }
    const bool random = testvals == nullptr || testvals[0] == -1.0;
    TestPointGenerator generator(random ? tickCount() : 1u);
    std::vector<double> point(numcols);
    for (int t = 0; t < numtests; ++t) {
        for (int j = 0; j < numcols; ++j) {
            if (!random) {
                point[j] = testvals[static_cast<std::ptrdiff_t>(t) * numcols + j];
                continue;
            }
            const double lo = problem->lb[j] <= -Infinity ? -1000.0 * diagnosis.step(j) : problem->lb[j];
            const double hi = problem->ub[j] >= Infinity ? 1000.0 * diagnosis.step(j) : problem->ub[j];
            point[j] = lo + generator.next() / TestPointGenerator::maximum * (hi - lo);
        }
        if (!diagnosis.test(point.data())) {
            return fail(caption, 1, "unable to diagnose linearity");
        }
    }
    if (nonlinear_p != nullptr) {
        *nonlinear_p = diagnosis.nonlinear() ? 1 : 0;
    }
    return 0;
}

} // namespace lindral
