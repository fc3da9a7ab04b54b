// Resident memory of the records in patterns of use that once kept freed memory, each measured in a fresh
// process of its own, with the records' blocks in the region (as the program keeps them) and all on the
// ordinary heap (glibc's malloc), after half the rounds, at the end, and after a rest of two seconds at the
// end, in which freed pages of the region that stayed for reuse go back:
// 1. a large scenario (sections of 600 monthly records read from their text) opened and closed again and
//    again, beside a small series that grows by a section's worth of records in every round, and alone;
// 2. rounds of 2,000 series growing record by record side by side, one in ten kept after each round,
//    and the same series read from a section's text;
// 3. rounds of 2,000 sections read from their text, each round of another length, one in 100 kept;
// 4. rounds of 2,000 series of random lengths read from their text, freed in random order, one in ten
//    kept;
// and the number of the process's mappings after blocks that fill 512 huge pages were freed but one in
// every other huge page, and the free pages given back.
//     tslib_record_memory_bench [sections [rounds]]   (4,000 sections of the large scenario, 30 rounds)
#include "bench/support/recordMemory.h"
#include "tslib/dates.h"
#include "tslib/multiTimeseries.h"
#include "tslib/recordArena.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tslib;
using bench_support::InFreshProcess;
using bench_support::kRecordsPerSection;
using bench_support::Month;
using bench_support::ResidentMiB;
using bench_support::ScenarioText;

using Series = std::vector<std::unique_ptr<TTimeseries>>;

// Resident MiB after half the rounds, at the end and after a rest.
struct TFigures {
    double half = 0;
    double end = 0;
    double rested = 0;
};

// Runs `rounds` rounds of `round` and measures.
TFigures Rounds(int rounds, const std::function<void(int)>& round) {
    TFigures figures;
    for (int r = 0; r < rounds; ++r) {
        round(r);
        if (r == rounds / 2 - 1)
            figures.half = ResidentMiB();
    }
    figures.end = ResidentMiB();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    figures.rested = ResidentMiB();
    return figures;
}

// Opens the large scenario `rounds` times and closes it again; with `grow`, a small series beside it
// takes a section's worth of records, one at a time, while each is open.
TFigures OpenAndCloseBesideAGrowingSeries(int sections, int rounds, bool grow) {
    const std::string text = ScenarioText(sections);
    TTimeseries small;
    small.SetTimeStep(TTimeStep::Monthly);
    int next = 0;
    return Rounds(rounds, [&](int) {
        auto large = std::make_unique<TMultiTimeseries>();
        large->LoadFromText(text);
        for (int i = 0; grow && i < kRecordsPerSection; ++i, ++next)
            small.Add({.Date = Month(next), .Value = 1.5});
    });
}

// The text of `records` monthly records, as a section of a scenario file holds them.
std::string SectionText(int records) {
    std::string lines;
    for (int i = 0; i < records; ++i)
        lines += FormatDateTime("yyyy-mm-dd hh:nn", Month(i)) + ",0.50,\r\n";
    return lines;
}

std::unique_ptr<TTimeseries> MonthlySeries(std::string_view text) {
    auto series = std::make_unique<TTimeseries>();
    series->SetTimeStep(TTimeStep::Monthly);
    if (!text.empty())
        series->LoadRecordsFromText(text, 0, {}, {}, {});
    return series;
}

// 5 rounds of 2,000 series that grow record by record side by side to a section's length; after each
// round one in ten is kept. Without `grow`, each series reads its records from a section's text.
TFigures SeriesGrowingSideBySide(bool grow) {
    const std::string text = SectionText(kRecordsPerSection);
    Series kept;
    return Rounds(5, [&](int) {
        Series series(2000);
        for (auto& one : series)
            one = MonthlySeries(grow ? std::string_view() : text);
        for (int i = 0; grow && i < kRecordsPerSection; ++i)
            for (auto& one : series)
                one->Add({.Date = Month(i), .Value = 0.5});
        for (std::size_t k = 0; k < series.size(); k += 10)
            kept.push_back(std::move(series[k]));
    });
}

// 20 rounds of 2,000 sections read from their text, each round of another length (150 to 1,860
// records), one in 100 kept and the rest freed.
TFigures SectionsOfVaryingLengths() {
    constexpr int kRounds = 20;
    Series kept;
    return Rounds(kRounds, [&](int round) {
        const std::string text = SectionText(150 + 90 * (round * 7 % kRounds));
        Series sections(2000);
        for (auto& section : sections)
            section = MonthlySeries(text);
        for (std::size_t k = 0; k < sections.size(); k += 100)
            kept.push_back(std::move(sections[k]));
    });
}

// 10 rounds of 2,000 series of random lengths (1 to 1,200 records) read from their text and freed in
// random order, one in ten kept.
TFigures SeriesFreedInRandomOrder() {
    constexpr int kLongest = 1200;
    const std::string longest = SectionText(kLongest);
    // Where the text of each length ends within the longest one.
    std::vector<std::size_t> ends{0};
    for (std::size_t at = 0; (at = longest.find('\n', at)) != std::string::npos; ++at)
        ends.push_back(at + 1);
    std::mt19937 random(76);
    Series kept;
    return Rounds(10, [&](int) {
        Series series(2000);
        for (auto& one : series)
            one = MonthlySeries(std::string_view(longest).substr(0, ends[1 + random() % kLongest]));
        std::shuffle(series.begin(), series.end(), random);
        for (std::size_t k = 0; k < series.size(); ++k)
            if (k % 10 == 0)
                kept.push_back(std::move(series[k]));
            else
                series[k].reset();
    });
}

// The lines of /proc/self/maps.
int Mappings() {
    std::ifstream maps("/proc/self/maps");
    int lines = 0;
    for (std::string line; std::getline(maps, line);)
        ++lines;
    return lines;
}

// Blocks of 64 KiB that fill 512 huge pages, all freed but the first of every other huge page, so that
// 256 huge pages partly in use lie between huge pages wholly free; the mappings the process gained once
// the free pages went back.
int MappingsAfterPartlyUsedHugePages() {
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    constexpr int kPerHugePage = 32;
    const recordArena::TBulkScope bulk;
    // The region exists before the count starts.
    recordArena::Release(recordArena::Allocate(kBytes), kBytes);
    recordArena::ReturnFreePages();
    const int before = Mappings();
    std::vector<void*> blocks;
    for (int i = 0; i < 512 * kPerHugePage; ++i) {
        blocks.push_back(recordArena::Allocate(kBytes));
        std::fill_n(static_cast<char*>(blocks.back()), kBytes, 'x');
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (i % (2 * kPerHugePage) != 0)
            recordArena::Release(blocks[i], kBytes);
    recordArena::ReturnFreePages();
    return Mappings() - before;
}

// One line of figures: the pattern in a fresh process with the region, then with the heap.
void Print(const char* pattern, const std::function<TFigures()>& measure) {
    const TFigures region = InFreshProcess([&] { return measure(); });
    const TFigures heap = InFreshProcess([&] {
        recordArena::KeepBlocksOnTheHeap();
        return measure();
    });
    std::printf("  %-44s %8.1f %8.1f %8.1f %10.1f %8.1f %8.1f %8.2f\n", pattern, region.rested, region.end,
                region.half, heap.rested, heap.end, heap.half, region.rested / heap.rested);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int sections = argc > 1 ? std::atoi(argv[1]) : 4000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 30;
    std::printf("Resident MiB after a rest at the end, at the end and after half the rounds, records in the "
                "region and on the heap:\n");
    std::printf("  %-44s %8s %8s %8s %10s %8s %8s %8s\n", "", "region", "(end)", "(half)", "heap", "(end)",
                "(half)", "ratio");
    std::printf("Large scenario of %d sections of %d records opened and closed %d times\n", sections,
                kRecordsPerSection, rounds);
    Print("beside a small series that grows",
          [&] { return OpenAndCloseBesideAGrowingSeries(sections, rounds, true); });
    Print("alone", [&] { return OpenAndCloseBesideAGrowingSeries(sections, rounds, false); });
    std::printf("5 rounds of 2,000 series of %d records, one in ten kept\n", kRecordsPerSection);
    Print("growing record by record", [] { return SeriesGrowingSideBySide(true); });
    Print("read from a section's text", [] { return SeriesGrowingSideBySide(false); });
    std::printf(
        "20 rounds of 2,000 sections read from text, each round of another length, one in 100 kept\n");
    Print("150 to 1,860 records", SectionsOfVaryingLengths);
    std::printf("10 rounds of 2,000 series read from text, freed in random order, one in ten kept\n");
    Print("1 to 1,200 records", SeriesFreedInRandomOrder);
    std::printf(
        "Mappings the process gained after 512 huge pages were freed but a block in every other: %d\n",
        InFreshProcess(MappingsAfterPartlyUsedHugePages));
    return 0;
}
