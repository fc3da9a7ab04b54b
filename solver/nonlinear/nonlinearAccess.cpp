#include "solver/nonlinear/nonlinearAccess.h"

#include "solver/messages.h"
#include "solver/problemAccess.h"
#include "solver/problemTypes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace lindral {
namespace {

template <typename T> LindralArray arrayAround(T* data, std::int64_t count) {
    return LindralArray{1, sizeof(T), 0, static_cast<std::uint32_t>(count), data};
}

int callJacobian(ProblemRecord& problem) {
    double* x = problem.x.data();
    if (!arrayModeOn()) {
        return problem.jacobian(problem.handle, problem.numcols, problem.numrows, problem.nzspace,
                                &problem.objval, problem.obj, problem.matbeg, problem.matcnt, problem.matind,
                                problem.matval, x, problem.objtype, problem.matvaltype);
    }
    // The callback of the array mode takes every array as the address of a descriptor pointer.
    const std::int64_t entries =
        problem.dense() ? static_cast<std::int64_t>(problem.numcols) * problem.numrows : problem.nzspace;
    LindralArray obj = arrayAround(problem.obj, problem.numcols);
    LindralArray matbeg = arrayAround(problem.matbeg, problem.numcols);
    LindralArray matcnt = arrayAround(problem.matcnt, problem.numcols);
    LindralArray matind = arrayAround(problem.matind, entries);
    LindralArray matval = arrayAround(problem.matval, entries);
    LindralArray point = arrayAround(x, problem.numcols);
    LindralArray objtype = arrayAround(problem.objtype, problem.numcols);
    LindralArray matvaltype = arrayAround(problem.matvaltype, entries);
    LindralArray* references[] = {&obj, &matbeg, &matcnt, &matind, &matval, &point, &objtype, &matvaltype};
    const auto as = [](LindralArray*& reference, auto* typed) {
        return reinterpret_cast<decltype(typed)>(&reference);
    };
    return problem.jacobian(
        problem.handle, problem.numcols, problem.numrows, problem.nzspace, &problem.objval,
        as(references[0], problem.obj), as(references[1], problem.matbeg), as(references[2], problem.matcnt),
        as(references[3], problem.matind), as(references[4], problem.matval), as(references[5], x),
        problem.objtype ? as(references[6], problem.objtype) : nullptr,
        problem.matvaltype ? as(references[7], problem.matvaltype) : nullptr);
}

// One entry to the store; false when it was refused.
bool storeEntry(SolverControl& control, void* context, JacobianStore store, int row, int column, double value,
                const std::string& place) {
    double expected = 0.0;
    if (store(control, context, row, column, value, expected) != 0) {
        return true;
    }
    if (!messageBoxesOn() || control.parameters.intValue(param::DerivativeOptions) != 3) {
        return false;
    }
    const std::string text =
        place + " = " + formatcheckvalue(value) + ", should be " + formatcheckvalue(expected);
    // OK accepts the entry as given and the check goes on.
    return showMessage("jacobian", text.c_str(), LINDRAL_MB_OKCANCEL) == LINDRAL_IDOK;
}

} // namespace

int evaljacobian(SolverControl& control, void* context, JacobianStore store, const double* x, int flags) {
    ProblemRecord& problem = *control.problem;
    if (problem.jacobian == nullptr) {
        return 0;
    }
    const int numcols = problem.numcols;
    const int numrows = problem.numrows;
    problem.x.assign(x, x + numcols);
    if (callJacobian(problem) != 0) {
        return 0;
    }
    // The minimising form is handed to the store without touching the caller's gradient, which keeps the
    // loaded coefficients of a callback that writes only the nonlinear entries.
    const double sign = (flags & JacobianMinimisingForm) && problem.maximises() ? -1.0 : 1.0;
    for (int j = 0; j < numcols; ++j) {
        const auto entry = [&](int row, double value) {
            return value == 0.0 ||
                   storeEntry(control, context, store, row, j, value,
                              "Jacobian [" + std::to_string(row) + ", " + std::to_string(j) + "]");
        };
        if (problem.dense()) {
            for (int i = 0; i < numrows; ++i) {
                if (!entry(i, problem.matval[static_cast<std::ptrdiff_t>(j) * numrows + i])) {
                    return 0;
                }
            }
        } else {
            const int begin = problem.matbeg[j];
            for (int k = begin; k < begin + problem.matcnt[j]; ++k) {
                if (!entry(problem.matind[k], problem.matval[k])) {
                    return 0;
                }
            }
        }
    }
    // In IIS mode each elastic column adds its value to its row or subtracts it, and the objective is
    // the sum of the elastic values; these entries are fixed, so a refused one fails without a message.
    const int elastic = elasticCount(control);
    const auto elasticEntry = [&](int row, int k, double value) {
        double expected = 0.0;
        return store(control, context, row, numcols + k, value, expected) != 0;
    };
    for (int k = 0; k < elastic; ++k) {
        const int index = control.elasticIndex[static_cast<std::size_t>(k)];
        if (!elasticEntry(std::abs(index) - 1, k, index > 0 ? 1.0 : -1.0)) {
            return 0;
        }
    }
    if ((flags & JacobianWithObjective) && elastic != 0) {
        for (int k = 0; k < elastic; ++k) {
            if (!elasticEntry(numrows, k, 1.0)) {
                return 0;
            }
        }
    } else if (flags & JacobianWithObjective) {
        for (int j = 0; j < numcols; ++j) {
            const double value = sign * problem.obj[j];
            if (value != 0.0 && !storeEntry(control, context, store, numrows, j, value,
                                            "Objective Gradient [" + std::to_string(j) + "]")) {
                return 0;
            }
        }
    }
    // Every entry was stored or accepted with OK: an accepted disagreement does not fail the
    // evaluation, even when it was the last entry handed to the store.
    return 1;
}

int enumnonzerosnl(SolverControl&, void*, JacobianStore) {
    return 1;
}

std::string formatcheckvalue(double value) {
    if (value <= -Infinity) {
        return "-infinity";
    }
    if (value >= Infinity) {
        return "+infinity";
    }
    std::string text = value < 0.0 ? "-" : "";
    const double magnitude = std::fabs(value);
    double whole = std::floor(magnitude);
    auto fraction = static_cast<std::uint32_t>(std::lround((magnitude - whole) * 1e6));
    if (fraction >= 1000000u) {
        fraction -= 1000000u;
        whole += 1.0;
    }
    // The integer part is written as an unsigned 32-bit number.
    const auto integer = static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole));
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(fraction));
    std::string decimals(digits);
    while (decimals.size() > 1 && decimals.back() == '0') {
        decimals.pop_back();
    }
    return text + std::to_string(integer) + "." + decimals;
}

} // namespace lindral
