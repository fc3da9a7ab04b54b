#include "tslib/probabilityPaper.h"

#include "tslib/distributionFunctions.h"
#include "tslib/errors.h"

#include <algorithm>
#include <cmath>

namespace tslib {

double ProbabilityToPaperAxis(TProbabilityPaper kind, double kappa, double p) {
    switch (kind) {
    case TProbabilityPaper::Linear:
        return 1 - p;
    case TProbabilityPaper::Normal:
        return NormalExceedanceInverse(p, 0, 1);
    case TProbabilityPaper::GumbelMax:
        return FiniteOrRaise(-std::log(-std::log(1 - p)));
    case TProbabilityPaper::GumbelMin:
    case TProbabilityPaper::Weibull:
        return FiniteOrRaise(std::log(-std::log(p)));
    case TProbabilityPaper::GEVMax:
        return FiniteOrRaise((std::pow(-std::log(1 - p), -kappa) - 1) / kappa);
    case TProbabilityPaper::GEVMin:
        return FiniteOrRaise((std::pow(-std::log(p), kappa) - 1) / kappa);
    }
    return 0;
}

double PaperAxisToProbability(TProbabilityPaper kind, double kappa, double y) {
    switch (kind) {
    case TProbabilityPaper::Linear:
        return y;
    case TProbabilityPaper::Normal:
        return NormalCdf(y, 0, 1);
    case TProbabilityPaper::GumbelMax:
        return FiniteOrRaise(std::exp(-std::exp(-y)));
    case TProbabilityPaper::GumbelMin:
    case TProbabilityPaper::Weibull:
        return FiniteOrRaise(1 - std::exp(-std::exp(y)));
    case TProbabilityPaper::GEVMax:
        return FiniteOrRaise(std::exp(-std::pow(1 + kappa * y, -1 / kappa)));
    case TProbabilityPaper::GEVMin:
        return FiniteOrRaise(1 - std::exp(-std::pow(1 + kappa * y, 1 / kappa)));
    }
    return 0;
}

double ValueAtProbabilityOnPaper(std::span<const double> axis, std::span<const double> values,
                                 TProbabilityPaper kind, double kappa, double p) {
    double result = -1;
    CompletesWithoutMathError([&] {
        const double a = ProbabilityToPaperAxis(kind, kappa, p);
        const std::size_t count = std::min(axis.size(), values.size());
        std::size_t i = 0;
        while (i < count && !(a <= axis[i]))
            ++i;
        if (i == 0 || i == count)
            return;
        result = FiniteOrRaise(values[i - 1] +
                               (values[i] - values[i - 1]) * (a - axis[i - 1]) / (axis[i] - axis[i - 1]));
    });
    return result;
}

} // namespace tslib
