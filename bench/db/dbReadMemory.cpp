// Resident memory of a multi-section monthly series (sections of 600 records) read back from the
// database, beside the same series read from its text as a scenario file's series is read. The text is
// made, and the series written to the database, in processes of their own; each read runs in a fresh
// process and prints its resident MiB at the end (the text or the rows let go) and at its peak.
//     db_read_memory_bench [sections]   (20,000 sections)
// The server is the one MORVANE_TEST_DB_HOST, _PORT and _USER name, as scripts/test-database starts it;
// the series goes into a fresh database that is dropped afterwards.
#include "bench/db/benchDatabase.h"
#include "bench/support/recordMemory.h"
#include "db/tsDatabase.h"
#include "tests/support/tempFolder.h"
#include "tslib/multiTimeseries.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using bench_support::InFreshProcess;
using tslib::TMultiTimeseries;

struct TFigures {
    int sections = 0;
    double resident = 0;
    double peak = 0;
};

TFigures Figures(const TMultiTimeseries& series) {
    return {series.SectionCount(), bench_support::ResidentMiB(), bench_support::PeakMiB()};
}

// The whole file in memory, as a scenario file's entry is extracted before its series reads it.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(std::filesystem::file_size(file), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

TFigures ReadFromText(const std::filesystem::path& file) {
    TMultiTimeseries series;
    series.LoadFromText(FileText(file));
    return Figures(series);
}

std::int32_t Stored(const db_bench::TBenchDatabase& database, const std::filesystem::path& file) {
    TMultiTimeseries series;
    series.LoadFromText(FileText(file));
    db::TDBConnection connection;
    database.Configure(connection);
    connection.Connect();
    connection.Execute("INSERT INTO gentities (id, name) VALUES (1, 'owner')");
    const std::int32_t id = db::InsertTimeseriesRow(connection, 1, series);
    db::WriteMultiTimeseriesToDb(connection, id, series, 0);
    return id;
}

TFigures ReadFromDatabase(const db_bench::TBenchDatabase& database, std::int32_t id) {
    TMultiTimeseries series;
    db::TDBConnection connection;
    database.Configure(connection);
    connection.Connect();
    db::ReadMultiTimeseriesFromDb(connection, id, series);
    connection.Disconnect();
    return Figures(series);
}

void Print(const char* name, const TFigures& figures) {
    std::printf("  %-22s %6d sections  resident %8.1f MiB  peak %8.1f MiB\n", name, figures.sections,
                figures.resident, figures.peak);
}

} // namespace

int main(int argc, char** argv) {
    testing_support::TestServer server;
    if (!db_bench::ServerFromEnvironment(server))
        return 2;
    const int sections = argc > 1 ? std::atoi(argv[1]) : 20000;
    try {
        const testing_support::TempFolder folder;
        const std::filesystem::path file = folder / "series.txt";
        // Made in a child, so that this process stays small for the children forked after it.
        InFreshProcess([&] {
            std::ofstream(file, std::ios::binary) << bench_support::ScenarioText(sections);
            return 0;
        });
        const db_bench::TBenchDatabase database(server, "morvane_bench_memory_" + std::to_string(::getpid()));
        const std::int32_t id = InFreshProcess([&] { return Stored(database, file); });
        std::printf("A monthly series of %d sections of %d records read in a fresh process:\n", sections,
                    bench_support::kRecordsPerSection);
        Print("from its text", InFreshProcess([&] { return ReadFromText(file); }));
        Print("from the database", InFreshProcess([&] { return ReadFromDatabase(database, id); }));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
