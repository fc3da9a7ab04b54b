// Series read in bulk and freed again, round after round, as reading series text, database reads,
// copies of series and the grid do: each round reads 2,000 series (their room reserved at once with
// ReserveRecords) of random lengths, then frees nine in ten of them in random order and keeps the tenth
// until the end of the next round; a rest may follow each round, as while a user looks at what a round
// showed. Each pattern runs in a fresh process of its own, with the records in their region and all on
// the ordinary heap, on one thread or on several side by side; printed are the wall time of all rounds
// without the rests, the page faults they took and the resident memory at the end.
//     tslib_record_churn_bench [rounds [rest in ms [threads]]]   (25 rounds, no rest, one thread)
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
#include <thread>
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

struct TPattern {
    int rounds;
    int restMs;
    int threads;
};

// The rounds of one thread; returns the time they took without the rests.
double ChurnRounds(const TPattern& pattern, int shortest, int longest, unsigned seed) {
    using Series = std::vector<std::unique_ptr<TTimeseries>>;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(shortest, longest);
    std::vector<TDateTime> dates;
    for (int i = 0; i < longest; ++i)
        dates.push_back(Month(i));
    std::chrono::duration<double> working{0};
    Series kept;
    for (int round = 0; round < pattern.rounds; ++round) {
        if (round > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pattern.restMs));
        const auto start = std::chrono::steady_clock::now();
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
        working += std::chrono::steady_clock::now() - start;
    }
    return working.count();
}

// The threads' rounds side by side; the time is the longest of theirs.
TFigures Churn(const TPattern& pattern, int shortest, int longest) {
    const double faultsBefore = PageFaults();
    std::vector<double> seconds(static_cast<std::size_t>(pattern.threads));
    std::vector<std::thread> threads;
    for (int t = 0; t < pattern.threads; ++t)
        threads.emplace_back([&, t] {
            seconds[static_cast<std::size_t>(t)] =
                ChurnRounds(pattern, shortest, longest, 1104 + static_cast<unsigned>(t));
        });
    for (std::thread& thread : threads)
        thread.join();
    TFigures figures;
    figures.seconds = *std::max_element(seconds.begin(), seconds.end());
    figures.faults = PageFaults() - faultsBefore;
    figures.residentMiB = ResidentMiB();
    return figures;
}

void Print(const TPattern& pattern, int shortest, int longest) {
    const TFigures region = InFreshProcess([&] { return Churn(pattern, shortest, longest); });
    const TFigures heap = InFreshProcess([&] {
        recordArena::KeepBlocksOnTheHeap();
        return Churn(pattern, shortest, longest);
    });
    std::printf("  %5d to %5d records  region %6.2f s %9.0f faults %7.1f MiB   heap %6.2f s %9.0f faults "
                "%7.1f MiB\n",
                shortest, longest, region.seconds, region.faults, region.residentMiB, heap.seconds,
                heap.faults, heap.residentMiB);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const TPattern pattern{argc > 1 ? std::atoi(argv[1]) : 25, argc > 2 ? std::atoi(argv[2]) : 0,
                           argc > 3 ? std::max(1, std::atoi(argv[3])) : 1};
    std::printf("%d rounds of 2,000 series read in bulk, nine in ten freed in random order, one in ten kept "
                "a round, %d ms of rest after each, on %d thread(s):\n",
                pattern.rounds, pattern.restMs, pattern.threads);
    Print(pattern, 20, 200);
    Print(pattern, 150, 1860);
    Print(pattern, 1860, 6000);
    return 0;
}
