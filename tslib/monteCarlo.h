#pragma once

#include <functional>
#include <span>
#include <vector>

// Monte Carlo confidence limits of a fitted quantile: the fitted distribution is resampled many
// times, every random sample refitted, and the raw percentile limits of the refitted quantiles are
// corrected by the sensitivity of the quantile to each fitting statistic.
namespace tslib {

class TStatisticalDistribution;

struct TMonteCarloOptions {
    // Threads that share the making of the random values and the refits; 0 or less: one per core.
    // The limits are the same for every count: the random values come in the generator's order.
    int Threads = 0;
    // Called on the calling thread every few hundredths of a second, so that a window can repaint
    // and stop the computation by raising.
    std::function<void()> Poll;
};

struct TMonteCarloLimits {
    double RawLower = 0;
    double RawUpper = 0;
    // The corrected limits; Lower <= Upper. They are the raw limits when RawFallback is set.
    double Lower = 0;
    double Upper = 0;
    // The correction did not hold (a divisor that was not positive, or corrected limits that left
    // the fitted quantile outside), so the raw limits stand in for it.
    bool RawFallback = false;
    // Iterations of all resampling runs whose random sample could not be drawn or refitted; they
    // are left out of the quantiles and the variances.
    int FailedIterations = 0;
};

// Level is a fraction (0.95 for 95 %), probability the non-exceedance probability of the quantile.
// The process-wide generator is seeded with 0 first, so equal inputs give equal limits. A fitting
// statistic of 0 is perturbed by 15 % of its spread among the refits instead of 15 % of itself. The
// distribution is left fitted to its sample, also on failure. Raises EInvalidArgument for fewer than
// 2 iterations or a level or probability outside (0, 1), and EMathError when fewer than 2 iterations
// of a run succeed.
TMonteCarloLimits MonteCarloLimits(TStatisticalDistribution& distribution, int iterations, double level,
                                   double probability, const TMonteCarloOptions& options = {});

struct TResampling {
    // The refitted quantiles of the successful iterations, ascending.
    std::vector<double> Quantiles;
    // Variances of the refits' Statistic1..3, when collected.
    double Variance[3] = {0, 0, 0};
    int FailedIterations = 0;
};

// `iterations` random samples of `sampleSize` values from the distribution, each refitted on its own.
TResampling Resample(const TStatisticalDistribution& distribution, int iterations, int sampleSize,
                     double probability, bool collect, const TMonteCarloOptions& options = {});

// The empirical quantile of ascending values: b = N p, k = floor(b); V[1] for k <= 0, V[N] for
// k >= N - 1, else V[k + 1] + (V[k + 2] - V[k + 1]) (b - k) with 1-based V.
double VectorQuantile(std::span<const double> sorted, double p);

} // namespace tslib
