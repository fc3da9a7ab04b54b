// Series read in bulk and freed again, round after round, as reading series text, database reads,
// copies of series and the grid do: each round reads 2,000 series (their room reserved at once with
// ReserveRecords) of random lengths, then frees nine in ten of them in random order and keeps the tenth
// until the end of the next round. Each pattern runs in a fresh process of its own, with the records in
// their region and all on the ordinary heap; printed are the wall time of all rounds, the page faults
// they took and the resident memory at the end.
//     tslib_record_churn_bench [rounds]   (25 rounds by default)
#include "bench/support/recordMemory.h"
#include "tslib/recordArena.h"
#include "tslib/timeseries.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace tslib;
using bench_support::InFreshProcess;
using bench_support::Month;
using bench_support::ResidentMiB;

struct TFigures {
    double seconds = 0;
    double faults = 0;
    double residentMiB = 0;
};

double PageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

TFigures Churn(int rounds, int shortest, int longest) {
    using Series = std::vector<std::unique_ptr<TTimeseries>>;
    std::mt19937 random(1104);
    std::uniform_int_distribution<int> length(shortest, longest);
    std::vector<TDateTime> dates;
    for (int i = 0; i < longest; ++i)
        dates.push_back(Month(i));
    const double faultsBefore = PageFaults();
    const auto start = std::chrono::steady_clock::now();
    Series kept;
    for (int round = 0; round < rounds; ++round) {
        Series series(2000);
        for (auto& one : series) {
            one = std::make_unique<TTimeseries>();
            one->SetTimeStep(TTimeStep::Monthly);
            const int count = length(random);
            one->ReserveRecords(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                one->Add({.Date = dates[static_cast<std::size_t>(i)], .Value = 0.5});
        }
        std::shuffle(series.begin(), series.end(), random);
        kept.clear();
        for (std::size_t k = 0; k < series.size(); ++k)
            if (k % 10 == 0)
                kept.push_back(std::move(series[k]));
            else
                series[k].reset();
    }
    TFigures figures;
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.faults = PageFaults() - faultsBefore;
    figures.residentMiB = ResidentMiB();
    return figures;
}

void Print(int rounds, int shortest, int longest) {
    const TFigures region = InFreshProcess([&] { return Churn(rounds, shortest, longest); });
    const TFigures heap = InFreshProcess([&] {
        recordArena::KeepBlocksOnTheHeap();
        return Churn(rounds, shortest, longest);
    });
    std::printf("  %5d to %5d records  region %6.2f s %9.0f faults %7.1f MiB   heap %6.2f s %9.0f faults "
                "%7.1f MiB\n",
                shortest, longest, region.seconds, region.faults, region.residentMiB, heap.seconds,
                heap.faults, heap.residentMiB);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 25;
    std::printf("%d rounds of 2,000 series read in bulk, nine in ten freed in random order, one in ten kept "
                "a round:\n",
                rounds);
    Print(rounds, 150, 1860);
    Print(rounds, 1860, 6000);
    return 0;
}
