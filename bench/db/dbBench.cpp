// Saves the realistic network (junctions in place of its treatment plants, as examples/database.mvs)
// into a PostgreSQL server and opens it again, at H = 25, 100 and 400 hydrologic scenarios of ten years
// of months (or the H values given), and prints the times with the number of series records. Beside the
// wall-clock times it prints the processor time of this program and of its server process, which a
// busy machine changes much less, and the floor of the series records: the server copying the rows of
// ts_records out (COPY TO) and the same rows in again (COPY FROM), with the save's and the open's
// multiples of it.
//     db_bench [H...]
// The server is the one MORVANE_TEST_DB_HOST, _PORT and _USER name, as scripts/test-database starts it;
// each size gets a fresh database that is dropped afterwards.
#include "bench/db/benchDatabase.h"
#include "db/dbModule.h"
#include "db/kvRows.h"
#include "db/tests/withoutPlants.h"
#include "model/network/mvTSeries.h"
#include "model/network/ports.h"
#include "model/run/windowPorts.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/realisticNetwork.h"
#include "model/testing/recordingWindows.h"
#include "tests/support/databaseTest.h"
#include "tests/support/recordingPorts.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using db_bench::Connection;
using db_bench::Run;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double OwnProcessorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// User and system time of a process on this machine, from /proc; 0 when it cannot be read.
double ProcessorSecondsOf(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14)
            ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct TTimes {
    double wall = 0;
    double client = 0;
    double server = 0;
};

template <typename Body> TTimes Measured(int serverPid, Body body) {
    const auto wall = Clock::now();
    const double client = OwnProcessorSeconds();
    const double server = ProcessorSecondsOf(serverPid);
    body();
    return {SecondsSince(wall), OwnProcessorSeconds() - client, ProcessorSecondsOf(serverPid) - server};
}

// The floor of the series records' rows: the server copying them out of ts_records (COPY TO) and
// copying the same rows into a table like it (COPY FROM), over a connection of its own.
struct TCopyFloor {
    TTimes out;
    TTimes in;
    double mebibytes = 0;
};

TCopyFloor MeasureCopyFloor(const testing_support::TestServer& server, const std::string& database) {
    Connection connection(PQconnectdb(server.connectionString(database).c_str()), &PQfinish);
    std::unique_ptr<PGresult, decltype(&PQclear)> pid(PQexec(connection.get(), "SELECT pg_backend_pid()"),
                                                      &PQclear);
    const int serverPid = std::atoi(PQgetvalue(pid.get(), 0, 0));
    TCopyFloor floor;
    std::string rows;
    floor.out = Measured(serverPid, [&] {
        PQclear(PQexec(connection.get(), "COPY hydro.ts_records (id, num, top, middle, bottom) TO STDOUT"));
        char* line = nullptr;
        for (int size = 0; (size = PQgetCopyData(connection.get(), &line, 0)) > 0; PQfreemem(line))
            rows.append(line, static_cast<std::size_t>(size));
        PQclear(PQgetResult(connection.get()));
    });
    floor.mebibytes = static_cast<double>(rows.size()) / (1 << 20);
    Run(connection.get(), "CREATE TEMP TABLE copied (LIKE hydro.ts_records)");
    floor.in = Measured(serverPid, [&] {
        PQclear(PQexec(connection.get(), "COPY copied (id, num, top, middle, bottom) FROM STDIN"));
        PQputCopyData(connection.get(), rows.data(), static_cast<int>(rows.size()));
        PQputCopyEnd(connection.get(), nullptr);
        PQclear(PQgetResult(connection.get()));
    });
    return floor;
}

void Measure(const testing_support::TestServer& server, int hydroScenarios) {
    const std::string database =
        "morvane_bench_" + std::to_string(::getpid()) + "_" + std::to_string(hydroScenarios);
    const db_bench::TBenchDatabase made(server, database);
    {
        model::TMorvaneSession session;
        model_testing::RecordingWindows windows{session};
        testing_support::RecordingMessageBox messages;
        const model::ScopedWindowPorts windowPorts{&windows, &windows, nullptr, nullptr};
        const platform::ScopedUserPorts userPorts{&messages, &windows, nullptr};

        db::TDBModule module;
        module.ZConnectionMv.HostName = server.host;
        module.ZConnectionMv.Port = std::stoi(server.port);
        module.ZConnectionMv.User = server.user;
        module.ZConnectionMv.Database = database;
        module.ZConnectionMv.Connect();
        model::TKvProject project;
        project.model = static_cast<std::uint8_t>(model::TKvModel::KvMorvane);
        project.id = db::Insert(module.ZConnectionMv, project);
        module.ZConnectionMv.Commit();

        auto* scenario = new model::TMorvaneScenario(session);
        session.SetCurrentScenario(scenario);
        model_testing::BuildRealisticNetwork(*scenario, {.HydroScenarios = hydroScenarios}, 1);
        db_testing::MakeStorable(*scenario);
        scenario->project = std::make_unique<model::TKvProject>(project);
        scenario->NeedsNewIds = true;
        long records = 0;
        for (const model::TMvTSeries* series : scenario->TimeSeries())
            for (int s = 1; s <= series->SectionCount(); ++s)
                records += series->Sections(s).Count();

        const int serverPid = module.ZConnectionMv.Execute("SELECT pg_backend_pid()").Row(0).FirstAsInteger();
        const TTimes saved = Measured(serverPid, [&] { module.ExportScenario(*scenario); });
        const std::int32_t version = scenario->id;
        const TTimes opened = Measured(serverPid, [&] {
            module.ImportScenario(session, [&module, version](model::TMorvaneScenario& opened, std::int32_t) {
                opened.id = version;
                db::Load(module.ZConnectionMv, opened);
                return true;
            });
        });
        const TCopyFloor floor = MeasureCopyFloor(server, database);
        std::printf("H = %4d  %9ld records  save %7.3f s (cpu %.3f + server %.3f)  open %7.3f s (cpu %.3f + "
                    "server %.3f)\n",
                    hydroScenarios, records, saved.wall, saved.client, saved.server, opened.wall,
                    opened.client, opened.server);
        std::printf("          COPY floor of ts_records (%.1f MiB): in %7.3f s (server %.3f), out %7.3f s "
                    "(server %.3f); save %.1fx, open %.1fx the floor\n",
                    floor.mebibytes, floor.in.wall, floor.in.server, floor.out.wall, floor.out.server,
                    saved.wall / floor.in.wall, opened.wall / floor.out.wall);
        std::fflush(stdout);
        module.ZConnectionMv.Disconnect();
        while (session.Count() > 0)
            delete session.Last();
    }
}

} // namespace

int main(int argc, char** argv) {
    testing_support::TestServer server;
    if (!db_bench::ServerFromEnvironment(server))
        return 2;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {25, 100, 400};
    try {
        for (const int size : sizes)
            Measure(server, size);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
