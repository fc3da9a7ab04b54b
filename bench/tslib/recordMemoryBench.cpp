// Resident memory of the records in two patterns of use, each measured in a fresh process of its own
// and printed beside the same work without the part that used to cost memory:
// 1. a large scenario (sections of 600 monthly records read from their text) opened and closed again and
//    again beside a small series that grows by a section's worth of records in every round;
// 2. series growing record by record side by side, rounds of them, one in ten kept after each round.
//     tslib_record_memory_bench [sections [rounds]]   (4,000 sections of the large scenario, 30 rounds)
#include "bench/support/recordMemory.h"
#include "tslib/dates.h"
#include "tslib/multiTimeseries.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tslib;
using bench_support::InFreshProcess;
using bench_support::kRecordsPerSection;
using bench_support::Month;
using bench_support::ResidentMiB;
using bench_support::ScenarioText;

// Opens the large scenario `rounds` times and closes it again; with `grow`, a small series beside it
// takes a section's worth of records, one at a time, while each is open.
double OpenAndCloseBesideAGrowingSeries(int sections, int rounds, bool grow) {
    const std::string text = ScenarioText(sections);
    TTimeseries small;
    small.SetTimeStep(TTimeStep::Monthly);
    int next = 0;
    for (int round = 0; round < rounds; ++round) {
        auto large = std::make_unique<TMultiTimeseries>();
        large->LoadFromText(text);
        for (int i = 0; grow && i < kRecordsPerSection; ++i, ++next)
            small.Add({.Date = Month(next), .Value = 1.5});
    }
    return ResidentMiB();
}

// Rounds of 2,000 series that grow record by record side by side to a section's length; after each
// round one in ten is kept. Without `grow`, each series reads its records from a section's text.
double SeriesGrowingSideBySide(int rounds, bool grow) {
    constexpr int kSeries = 2000;
    std::string lines;
    for (int i = 0; i < kRecordsPerSection; ++i)
        lines += FormatDateTime("yyyy-mm-dd hh:nn", Month(i)) + ",0.50,\r\n";
    std::vector<std::unique_ptr<TTimeseries>> kept;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<TTimeseries>> series(kSeries);
        for (auto& one : series) {
            one = std::make_unique<TTimeseries>();
            one->SetTimeStep(TTimeStep::Monthly);
            if (!grow)
                one->LoadRecordsFromText(lines, 0, {}, {}, {});
        }
        for (int i = 0; grow && i < kRecordsPerSection; ++i)
            for (auto& one : series)
                one->Add({.Date = Month(i), .Value = 0.5});
        for (std::size_t k = 0; k < series.size(); k += 10)
            kept.push_back(std::move(series[k]));
    }
    return ResidentMiB();
}

} // namespace

int main(int argc, char** argv) {
    const int sections = argc > 1 ? std::atoi(argv[1]) : 4000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 30;
    std::printf("Large scenario of %d sections of %d records opened and closed %d times (resident MiB at the "
                "end):\n",
                sections, kRecordsPerSection, rounds);
    std::printf("  beside a small series that grows  %8.1f\n",
                InFreshProcess([&] { return OpenAndCloseBesideAGrowingSeries(sections, rounds, true); }));
    std::printf("  alone                             %8.1f\n",
                InFreshProcess([&] { return OpenAndCloseBesideAGrowingSeries(sections, rounds, false); }));
    std::printf("5 rounds of 2,000 series of %d records, one in ten kept (resident MiB at the end):\n",
                kRecordsPerSection);
    std::printf("  growing record by record          %8.1f\n",
                InFreshProcess([] { return SeriesGrowingSideBySide(5, true); }));
    std::printf("  read from a section's text       %8.1f\n",
                InFreshProcess([] { return SeriesGrowingSideBySide(5, false); }));
    return 0;
}
