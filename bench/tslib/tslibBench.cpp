// Reading and writing a 1,000,000-record ten-minute series in the text format.
#include "tslib/multiTimeseries.h"

#include <benchmark/benchmark.h>
#include <sstream>

namespace {

using namespace tslib;

constexpr int kRecords = 1000000;

std::unique_ptr<TMultiTimeseries> TenMinuteSeries() {
    auto multi = std::make_unique<TMultiTimeseries>();
    TTimeseries& series = multi->Sections(1);
    series.SetFlagDefinitions("QUALITY=2 SUSPECT=1");
    series.SetTimeStep(TTimeStep::TenMinute);
    series.SetStrictTimeStep(true);
    TTimeseries::TUpdateScope batch(series);
    const TDateTime start = EncodeDate(2000, 1, 1);
    for (int i = 0; i < kRecords; ++i)
        series.Add({.Date = start + i / 144.0,
                    .Value = (i % 997) * 0.125,
                    .IsNull = i % 1000 == 999,
                    .Flags = i % 50 == 0 ? 4u : 0u});
    return multi;
}

std::string SeriesText() {
    std::ostringstream text;
    TenMinuteSeries()->WriteToStream(text);
    return std::move(text).str();
}

void BM_WriteTenMinuteSeries(benchmark::State& state) {
    const auto multi = TenMinuteSeries();
    for (auto _ : state) {
        std::ostringstream text;
        multi->WriteToStream(text);
        benchmark::DoNotOptimize(text.tellp());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ReadTenMinuteSeries(benchmark::State& state) {
    const std::string text = SeriesText();
    for (auto _ : state) {
        TMultiTimeseries multi;
        std::istringstream in(text);
        multi.LoadFromStream(in);
        benchmark::DoNotOptimize(multi.TotalRecordCount());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_WriteTenMinuteSeries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadTenMinuteSeries)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
