// One Monte Carlo confidence-limits computation at the statistics form's default of 60,000 iterations
// on a sample of 25 values; the form makes one per plotted point of a confidence curve.
#include "tslib/dataList.h"
#include "tslib/monteCarlo.h"
#include "tslib/statisticalDistribution.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tslib;

const double kSample[] = {12.04, 30.52, 8.74,  18.97, 21.74, 38.09, 20.67, 8.03, 23.03,
                          10.09, 4.56,  16.47, 0.79,  7.31,  1.83,  24.29, 5.34, 21.25,
                          18.59, 9.57,  15.84, 28.01, 5.88,  1.17,  18.35};

void FillSample(TDataList& sample) {
    for (double v : kSample)
        sample.AddValue(v);
    sample.SortAndEvaluate(true, false);
}

void BM_MonteCarloLimits(benchmark::State& state) {
    TDataList sample;
    FillSample(sample);
    TStatisticalDistribution distribution(static_cast<TDistributionType>(state.range(0)), 0, sample);
    state.SetLabel(distribution.GetName());
    for (auto _ : state)
        benchmark::DoNotOptimize(MonteCarloLimits(distribution, 60000, 0.95, 0.99));
}

BENCHMARK(BM_MonteCarloLimits)
    ->Arg(static_cast<int>(TDistributionType::Normal))
    ->Arg(static_cast<int>(TDistributionType::Gamma))
    ->Arg(static_cast<int>(TDistributionType::PearsonIII))
    ->Arg(static_cast<int>(TDistributionType::EV1MaxL))
    ->Arg(static_cast<int>(TDistributionType::GEVMax))
    ->Arg(static_cast<int>(TDistributionType::GEVMaxL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The form's three iteration counts for one 2-parameter fit.
void BM_MonteCarloIterations(benchmark::State& state) {
    TDataList sample;
    FillSample(sample);
    TStatisticalDistribution distribution(TDistributionType::Gamma, 0, sample);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            MonteCarloLimits(distribution, static_cast<int>(state.range(0)), 0.95, 0.99));
}

BENCHMARK(BM_MonteCarloIterations)
    ->Arg(30000)
    ->Arg(60000)
    ->Arg(120000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
