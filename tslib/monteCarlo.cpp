#include "tslib/monteCarlo.h"

#include "tslib/arrayRoutines.h"
#include "tslib/dataList.h"
#include "tslib/errors.h"
#include "tslib/random.h"
#include "tslib/statisticalDistribution.h"

#include <algorithm>
#include <cmath>

namespace tslib {

namespace {

// How often one random value may fail in a row before its iteration is given up.
constexpr int kMaxFailedDraws = 1000;
// The statistics are perturbed by 15 % to measure the quantile's sensitivity to them.
constexpr double kPerturbation = 0.15;

bool FillWithRandomValues(const TStatisticalDistribution& distribution, TDataList& sample, int sampleSize) {
    sample.Clear();
    for (int i = 0; i < sampleSize; ++i) {
        double value = 0;
        int failures = 0;
        while (!CompletesWithoutMathError([&] { value = FiniteOrRaise(distribution.RandomVariate()); }))
            if (++failures == kMaxFailedDraws)
                return false;
        sample.AddValue(value);
    }
    return true;
}

double Statistic(const TStatisticalDistribution& distribution, int k) {
    switch (k) {
    case 0:
        return distribution.Statistic1();
    case 1:
        return distribution.Statistic2();
    default:
        return distribution.Statistic3();
    }
}

struct TBand {
    double Lower = 0;
    double Median = 0;
    double Upper = 0;
};

TBand BandOf(const TResampling& run, double level) {
    return {VectorQuantile(run.Quantiles, (1 - level) / 2), VectorQuantile(run.Quantiles, 0.5),
            VectorQuantile(run.Quantiles, (1 + level) / 2)};
}

} // namespace

double VectorQuantile(std::span<const double> sorted, double p) {
    const int n = static_cast<int>(sorted.size());
    if (n == 0)
        throw platform::ERangeError();
    const double b = n * p;
    const int k = static_cast<int>(std::floor(b));
    if (k <= 0)
        return sorted[0];
    if (k >= n - 1)
        return sorted[static_cast<std::size_t>(n - 1)];
    return sorted[static_cast<std::size_t>(k)] +
           (sorted[static_cast<std::size_t>(k + 1)] - sorted[static_cast<std::size_t>(k)]) * (b - k);
}

TResampling Resample(const TStatisticalDistribution& distribution, int iterations, int sampleSize,
                     double probability, bool collect) {
    TResampling result;
    result.Quantiles.reserve(static_cast<std::size_t>(std::max(iterations, 0)));
    TDataList sample;
    sample.Unbiased = distribution.DataList().Unbiased;
    double sums[3] = {0, 0, 0};
    double squares[3] = {0, 0, 0};
    for (int i = 0; i < iterations; ++i) {
        double quantile = 0;
        double statistics[3] = {0, 0, 0};
        // Every refit is a fit of its own sample; whatever a failed one left behind is dropped with it.
        const bool completed =
            FillWithRandomValues(distribution, sample, sampleSize) && CompletesWithoutMathError([&] {
                sample.SortAndEvaluate(distribution.IsLMoments(), false);
                const TStatisticalDistribution refit(distribution.DistributionType(), distribution.Kappa(),
                                                     sample);
                quantile = FiniteOrRaise(refit.InvDistributionFunction(probability));
                for (int k = 0; k < 3; ++k)
                    statistics[k] = FiniteOrRaise(Statistic(refit, k));
            });
        if (!completed) {
            ++result.FailedIterations;
            continue;
        }
        result.Quantiles.push_back(quantile);
        for (int k = 0; k < 3; ++k) {
            sums[k] += statistics[k];
            squares[k] += statistics[k] * statistics[k];
        }
    }
    const int n = static_cast<int>(result.Quantiles.size());
    if (n < 2)
        throw EMathError("Too few successful refits for Monte Carlo confidence limits");
    if (collect)
        for (int k = 0; k < 3; ++k)
            result.Variance[k] = std::fmax(0.0, (squares[k] - sums[k] * sums[k] / n) / (n - 1));
    SortDoubleArray(result.Quantiles, n);
    return result;
}

TMonteCarloLimits MonteCarloLimits(TStatisticalDistribution& distribution, int iterations, double level,
                                   double probability) {
    if (iterations < 2 || !(level > 0 && level < 1) || !(probability > 0 && probability < 1))
        throw EInvalidArgument("Invalid arguments for Monte Carlo confidence limits");
    SetRandomSeed(0);
    const int sampleSize = distribution.DataList().GetCount();
    TMonteCarloLimits limits;
    const TResampling base = Resample(distribution, iterations, sampleSize, probability, true);
    limits.FailedIterations = base.FailedIterations;
    const TBand band0 = BandOf(base, level);
    // Sums of Var_k sM_k (sM_k + sU_k), Var_k sL_k (sM_k + sU_k), Var_k sM_k (sM_k + sL_k) and
    // Var_k sU_k (sM_k + sL_k) over the perturbed statistics.
    double towardsLower[2] = {0, 0};
    double towardsUpper[2] = {0, 0};
    const int perturbed = distribution.ParameterCount() == 3 ? 3 : 2;
    try {
        for (int k = 0; k < perturbed; ++k) {
            const double factor[3] = {k == 0 ? 1 + kPerturbation : 1, k == 1 ? 1 + kPerturbation : 1,
                                      k == 2 ? 1 + kPerturbation : 1};
            distribution.ScaleStatistics(factor[0], factor[1], factor[2]);
            const TResampling run = Resample(distribution, iterations, sampleSize, probability, false);
            distribution.Evaluate();
            limits.FailedIterations += run.FailedIterations;
            const double d = Statistic(distribution, k) * kPerturbation;
            // A statistic of 0 cannot be perturbed by a factor, so the quantile's sensitivity to it is
            // unknown.
            if (d == 0)
                throw platform::EZeroDivide();
            const TBand band = BandOf(run, level);
            const double sM = (band.Median - band0.Median) / d;
            const double sL = (band.Lower - band0.Lower) / d;
            const double sU = (band.Upper - band0.Upper) / d;
            const double var = base.Variance[k];
            towardsLower[0] += var * sM * (sM + sL);
            towardsLower[1] += var * sU * (sM + sL);
            towardsUpper[0] += var * sM * (sM + sU);
            towardsUpper[1] += var * sL * (sM + sU);
        }
    } catch (...) {
        distribution.Evaluate();
        throw;
    }
    const double a =
        FiniteOrRaise(band0.Median + (band0.Median - band0.Upper) * towardsLower[0] / towardsLower[1]);
    const double b =
        FiniteOrRaise(band0.Median + (band0.Median - band0.Lower) * towardsUpper[0] / towardsUpper[1]);
    limits.RawLower = band0.Lower;
    limits.RawUpper = band0.Upper;
    limits.Lower = std::fmin(a, b);
    limits.Upper = std::fmax(a, b);
    return limits;
}

} // namespace tslib
