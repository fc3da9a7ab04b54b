// Time per Monte Carlo confidence-limits call at the statistics window's defaults (60,000 iterations,
// 95 %) on a sample of 1,000 values, on one core and on all of them, with the speed-up. The limits of
// both runs must agree bit for bit; they are printed in full so that a change to the library can be
// checked against the limits it gave before.
//
// Usage: tslib_monte_carlo_bench [iterations] [sample size]
#include "tslib/dataList.h"
#include "tslib/monteCarlo.h"
#include "tslib/random.h"
#include "tslib/statisticalDistribution.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using namespace tslib;

double SecondsPerCall(TStatisticalDistribution& distribution, int iterations, int threads,
                      TMonteCarloLimits& limits) {
    const auto start = std::chrono::steady_clock::now();
    limits = MonteCarloLimits(distribution, iterations, 0.95, 0.99, {.Threads = threads, .Poll = {}});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Same(const TMonteCarloLimits& a, const TMonteCarloLimits& b) {
    return a.RawLower == b.RawLower && a.RawUpper == b.RawUpper && a.Lower == b.Lower && a.Upper == b.Upper;
}

} // namespace

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 60000;
    const int size = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // A gamma-like sample of flows: shape 2.5, mean 25.
    SetRandomSeed(12345);
    TDataList sample;
    for (int i = 0; i < size; ++i)
        sample.AddValue(RandomGamma(2.5, 0.1));
    sample.SortAndEvaluate(true, false);
    std::printf("Monte Carlo limits, n = %d, %d iterations, p = 0.99, 95 %%, %d cores\n", size, iterations,
                cores);
    std::printf("%-12s %12s %12s %9s  %s\n", "type", "1 core (s)", "all (s)", "speed-up", "same limits");
    bool allSame = true;
    for (TDistributionType type : {TDistributionType::Normal, TDistributionType::Gamma}) {
        TStatisticalDistribution distribution(type, 0, sample);
        TMonteCarloLimits one;
        TMonteCarloLimits all;
        const double single = SecondsPerCall(distribution, iterations, 1, one);
        const double parallel = SecondsPerCall(distribution, iterations, 0, all);
        const bool same = Same(one, all);
        allSame = allSame && same;
        std::printf("%-12s %12.3f %12.3f %9.2f  %s\n", distribution.GetName().c_str(), single, parallel,
                    single / parallel, same ? "yes" : "NO");
        std::printf("%-12s raw %.17g .. %.17g, corrected %.17g .. %.17g\n", "", one.RawLower, one.RawUpper,
                    one.Lower, one.Upper);
    }
    return allSame ? 0 : 1;
}
