#include "tslib/monteCarlo.h"

#include "tslib/arrayRoutines.h"
#include "tslib/dataList.h"
#include "tslib/errors.h"
#include "tslib/random.h"
#include "tslib/sampleDrawer.h"
#include "tslib/statisticalDistribution.h"
#include "tslib/workerPool.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>

namespace tslib {

namespace {

// The statistics are perturbed by 15 % to measure the quantile's sensitivity to them.
constexpr double kPerturbation = 0.15;
constexpr auto kPollInterval = std::chrono::milliseconds(30);
// Random values held at once, and iterations one piece of refitting work takes.
constexpr std::size_t kValuesPerRound = 1 << 19;
constexpr int kIterationsPerPiece = 8;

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

class TPoller {
public:
    explicit TPoller(const std::function<void()>& poll) : poll_(poll) {}
    void operator()() {
        if (!poll_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < kPollInterval)
            return;
        poll_();
        last_ = std::chrono::steady_clock::now();
    }

private:
    const std::function<void()>& poll_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

struct TRefit {
    double Quantile = 0;
    std::array<double, 3> Statistics{};
    bool Ok = false;
};

// One refit of a random sample; a mathematical error anywhere abandons it.
TRefit RefitOf(const TStatisticalDistribution& distribution, TDataList& sample, std::span<double> values,
               double probability) {
    TRefit result;
    result.Ok = CompletesWithoutMathError([&] {
        sample.LoadAndEvaluate(values, distribution.SampleNeeds());
        const TStatisticalDistribution refit(distribution.DistributionType(), distribution.Kappa(), sample);
        result.Quantile = FiniteOrRaise(refit.InvDistributionFunction(probability));
        for (int k = 0; k < 3; ++k)
            result.Statistics[static_cast<std::size_t>(k)] = FiniteOrRaise(Statistic(refit, k));
    });
    return result;
}

// What the resampling runs of one call share: the random samples of a round, written by the
// workers before they are read (so they are not cleared), the refits and one sample per worker.
struct TRunSpace {
    TRunSpace(const TStatisticalDistribution& distribution, int iterations, int sampleSize, TWorkerPool& pool)
        : SampleSize(static_cast<std::size_t>(std::max(sampleSize, 1))),
          PerRound(
              std::min(static_cast<int>(std::clamp<std::size_t>(kValuesPerRound / SampleSize, 1, 1 << 16)),
                       std::max(iterations, 1))),
          Values(std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(PerRound) * SampleSize)),
          Drawn(static_cast<std::size_t>(PerRound)),
          Refits(static_cast<std::size_t>(std::max(iterations, 0))) {
        for (int worker = 0; worker < pool.Size(); ++worker) {
            Samples.push_back(std::make_unique<TDataList>());
            Samples.back()->Unbiased = distribution.DataList().Unbiased;
        }
    }
    std::size_t SampleSize;
    int PerRound;
    std::unique_ptr<double[]> Values;
    std::vector<std::uint8_t> Drawn;
    std::vector<TRefit> Refits;
    std::vector<std::unique_ptr<TDataList>> Samples;
};

// A resampling run with its quantiles in the order of the iterations. The samples are drawn in
// rounds; the refits of a round are shared out among the pool, and everything that depends on the
// order of the iterations is done afterwards in that order, so the result does not depend on the
// number of threads.
TResampling Run(const TStatisticalDistribution& distribution, int iterations, int sampleSize,
                double probability, bool collect, TWorkerPool& pool, TPoller& poll, TRunSpace& space) {
    const std::size_t n = space.SampleSize;
    const std::span values(space.Values.get(), static_cast<std::size_t>(space.PerRound) * n);
    const std::span drawn(space.Drawn);
    std::vector<TRefit>& refits = space.Refits;
    TSampleDrawer drawer(distribution, sampleSize, pool);
    for (int done = 0; done < iterations;) {
        const int count = std::min(space.PerRound, iterations - done);
        drawer.Draw(values.first(static_cast<std::size_t>(count) * n),
                    drawn.first(static_cast<std::size_t>(count)));
        const int pieces = (count + kIterationsPerPiece - 1) / kIterationsPerPiece;
        pool.Run(pieces, [&](int piece, int worker) {
            const int last = std::min(count, (piece + 1) * kIterationsPerPiece);
            for (int i = piece * kIterationsPerPiece; i < last; ++i)
                refits[static_cast<std::size_t>(done + i)] =
                    drawn[static_cast<std::size_t>(i)]
                        ? RefitOf(distribution, *space.Samples[static_cast<std::size_t>(worker)],
                                  values.subspan(static_cast<std::size_t>(i) * n, n), probability)
                        : TRefit{};
        });
        done += count;
        poll();
    }
    drawer.Finish();
    TResampling result;
    result.Quantiles.reserve(refits.size());
    double sums[3] = {0, 0, 0};
    double squares[3] = {0, 0, 0};
    for (const TRefit& refit : refits) {
        if (!refit.Ok) {
            ++result.FailedIterations;
            continue;
        }
        result.Quantiles.push_back(refit.Quantile);
        for (std::size_t k = 0; k < 3; ++k) {
            sums[k] += refit.Statistics[k];
            squares[k] += refit.Statistics[k] * refit.Statistics[k];
        }
    }
    const auto succeeded = static_cast<int>(result.Quantiles.size());
    if (succeeded < 2)
        throw EMathError("Too few successful refits for Monte Carlo confidence limits");
    if (collect)
        for (int k = 0; k < 3; ++k)
            result.Variance[k] =
                std::fmax(0.0, (squares[k] - sums[k] * sums[k] / succeeded) / (succeeded - 1));
    return result;
}

// VectorQuantile of the values as if sorted, by selecting the two order statistics it reads.
double SelectedQuantile(std::vector<double>& values, double p) {
    const int n = static_cast<int>(values.size());
    const double b = n * p;
    const int k = static_cast<int>(std::floor(b));
    if (k <= 0)
        return *std::min_element(values.begin(), values.end());
    if (k >= n - 1)
        return *std::max_element(values.begin(), values.end());
    const auto kth = values.begin() + k;
    std::nth_element(values.begin(), kth, values.end());
    const double next = *std::min_element(kth + 1, values.end());
    return *kth + (next - *kth) * (b - k);
}

struct TBand {
    double Lower = 0;
    double Median = 0;
    double Upper = 0;
};

TBand BandOf(TResampling& run, double level) {
    return {SelectedQuantile(run.Quantiles, (1 - level) / 2), SelectedQuantile(run.Quantiles, 0.5),
            SelectedQuantile(run.Quantiles, (1 + level) / 2)};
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
                     double probability, bool collect, const TMonteCarloOptions& options) {
    TWorkerPool pool(options.Threads);
    TPoller poll(options.Poll);
    TRunSpace space(distribution, iterations, sampleSize, pool);
    TResampling result = Run(distribution, iterations, sampleSize, probability, collect, pool, poll, space);
    SortDoubleArray(result.Quantiles, static_cast<int>(result.Quantiles.size()));
    return result;
}

TMonteCarloLimits MonteCarloLimits(TStatisticalDistribution& distribution, int iterations, double level,
                                   double probability, const TMonteCarloOptions& options) {
    if (iterations < 2 || !(level > 0 && level < 1) || !(probability > 0 && probability < 1))
        throw EInvalidArgument("Invalid arguments for Monte Carlo confidence limits");
    const double quantile = distribution.InvDistributionFunction(probability);
    SetRandomSeed(0);
    TWorkerPool pool(options.Threads);
    TPoller poll(options.Poll);
    const int sampleSize = distribution.DataList().GetCount();
    TMonteCarloLimits limits;
    TRunSpace space(distribution, iterations, sampleSize, pool);
    TResampling base = Run(distribution, iterations, sampleSize, probability, true, pool, poll, space);
    limits.FailedIterations = base.FailedIterations;
    const TBand band0 = BandOf(base, level);
    // Sums of Var_k sM_k (sM_k + sL_k), Var_k sU_k (sM_k + sL_k), Var_k sM_k (sM_k + sU_k) and
    // Var_k sL_k (sM_k + sU_k) over the perturbed statistics.
    double towardsUpper[2] = {0, 0};
    double towardsLower[2] = {0, 0};
    const int perturbed = distribution.ParameterCount() == 3 ? 3 : 2;
    try {
        for (int k = 0; k < perturbed; ++k) {
            const double var = base.Variance[k];
            const double statistic = Statistic(distribution, k);
            // A statistic of 0 cannot be perturbed by a factor of itself: it is moved by a share of its
            // spread among the refits instead. One that does not vary adds nothing to the sums.
            const double d = kPerturbation * (statistic != 0 ? statistic : std::sqrt(var));
            if (d == 0)
                continue;
            double change[3] = {0, 0, 0};
            if (statistic != 0) {
                change[0] = change[1] = change[2] = 1;
                change[k] = 1 + kPerturbation;
                distribution.ScaleStatistics(change[0], change[1], change[2]);
            } else {
                change[k] = d;
                distribution.OffsetStatistics(change[0], change[1], change[2]);
            }
            TResampling run =
                Run(distribution, iterations, sampleSize, probability, false, pool, poll, space);
            distribution.Evaluate();
            limits.FailedIterations += run.FailedIterations;
            const TBand band = BandOf(run, level);
            const double sM = (band.Median - band0.Median) / d;
            const double sL = (band.Lower - band0.Lower) / d;
            const double sU = (band.Upper - band0.Upper) / d;
            towardsUpper[0] += var * sM * (sM + sL);
            towardsUpper[1] += var * sU * (sM + sL);
            towardsLower[0] += var * sM * (sM + sU);
            towardsLower[1] += var * sL * (sM + sU);
        }
    } catch (...) {
        distribution.Evaluate();
        throw;
    }
    limits.RawLower = band0.Lower;
    limits.RawUpper = band0.Upper;
    // The correction mirrors each raw limit about the median, scaled by the sensitivities.
    const double a = band0.Median + (band0.Median - band0.Upper) * towardsUpper[0] / towardsUpper[1];
    const double b = band0.Median + (band0.Median - band0.Lower) * towardsLower[0] / towardsLower[1];
    limits.Lower = std::fmin(a, b);
    limits.Upper = std::fmax(a, b);
    const bool holds = towardsUpper[1] > 0 && towardsLower[1] > 0 && std::isfinite(a) && std::isfinite(b) &&
                       limits.Lower <= quantile && quantile <= limits.Upper;
    if (!holds) {
        limits.Lower = limits.RawLower;
        limits.Upper = limits.RawUpper;
        limits.RawFallback = true;
    }
    return limits;
}

} // namespace tslib
