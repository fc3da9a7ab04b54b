// The time-series grid's building and pasting at the sizes users meet: a long daily series, many
// monthly series side by side, and dated pastes of growing size into a long series; and what a grid
// that shows a long series costs when the series is marked saved.
#include "tslib/timeseries.h"
#include "ui/common/tsGridLayout.h"
#include "ui/common/tsGridPaste.h"
#include "ui/common/tsGridUndo.h"
#include "ui/common/tsgrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

using tslib::TTimeseries;
using tslib::TTimeStep;

std::unique_ptr<TTimeseries> MakeSeries(TTimeStep step, int count) {
    auto series = std::make_unique<TTimeseries>();
    series->SetTimeStep(step);
    tslib::TDateTime date = tslib::EncodeDate(1800, 1, 1);
    for (int i = 0; i < count; ++i) {
        series->Add({.Date = date, .Value = i * 0.5});
        date = TTimeseries::AdvanceByTimeStep(step, 1, date);
    }
    return series;
}

void BM_SimpleLayoutOfALongDailySeries(benchmark::State& state) {
    const auto series = MakeSeries(TTimeStep::Daily, 100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::BuildSimpleLayout({series.get()}));
}
BENCHMARK(BM_SimpleLayoutOfALongDailySeries)->Unit(benchmark::kMillisecond);

void BM_SimpleLayoutOfManyMonthlySeries(benchmark::State& state) {
    std::vector<std::unique_ptr<TTimeseries>> owned;
    std::vector<const TTimeseries*> series;
    for (int i = 0; i < 100; ++i) {
        owned.push_back(MakeSeries(TTimeStep::Monthly, 1200));
        series.push_back(owned.back().get());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::BuildSimpleLayout(series));
}
BENCHMARK(BM_SimpleLayoutOfManyMonthlySeries)->Unit(benchmark::kMillisecond);

// A dated paste of n lines over the end of a 100,000-day series, half on existing records and half
// after the end, with its undo entry.
void BM_DatedPaste(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const auto original = MakeSeries(TTimeStep::Daily, 100000);
    ui::TClipboardTable table;
    std::vector<tslib::TDateTime> dates;
    tslib::TDateTime date = original->Items(original->Count() - lines / 2).Date();
    for (int i = 0; i < lines; ++i) {
        table.Lines.push_back({"", "1.5"});
        dates.push_back(date);
        date += 1;
    }
    table.FieldCount = 2;
    for (auto _ : state) {
        state.PauseTiming();
        TTimeseries series;
        series.Assign(*original);
        ui::TTsGridSingleUndoBuffer undo;
        state.ResumeTiming();
        undo.BeginUndoEntry(series, "Paste", 1, dates.front(), dates.back());
        ui::CheckPastedDatesConsecutive(series, dates);
        benchmark::DoNotOptimize(ui::PasteDatedRecords(series, table, dates));
        undo.CommitUndoEntry();
    }
    state.SetComplexityN(lines);
}
BENCHMARK(BM_DatedPaste)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// A grid that shows a 100,000-day series whose records were all edited, when the series is marked
// saved: SetModified(false) calls the grid's change listener once and once more for every record it
// resets, and the same inside an update scope, which gathers them into one call.
void BM_GridHearsSetModified(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "ui_common_bench";
    static char* argv[] = {name, nullptr};
    static const QApplication application(argc, argv);
    const auto series = MakeSeries(TTimeStep::Daily, 100000);
    ui::TTimeseriesGrid grid;
    grid.AddTimeseries(series.get());
    grid.show();
    QApplication::processEvents();
    const bool gathered = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < series->Count(); ++i)
            series->Items(i).SetStatus(tslib::TTsRecordStatus::Modified);
        series->SetModified(true);
        QApplication::processEvents();
        state.ResumeTiming();
        if (gathered) {
            TTimeseries::TUpdateScope scope(*series);
            series->SetModified(false);
        } else {
            series->SetModified(false);
        }
        QApplication::processEvents();
    }
    state.SetLabel(gathered ? "in an update scope" : "each record heard");
}
BENCHMARK(BM_GridHearsSetModified)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
