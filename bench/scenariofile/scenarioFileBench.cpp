// Opens and saves the example scenario file (examples/benchmark.mvs) and a copy of it with ten times its
// hydrologic scenarios, which it makes itself in a temporary folder. Every open and every save runs in a
// fresh process of its own, as a user's would; the figures printed are the medians over the runs of the
// processor time (user and system) and the wall time of the open or the save alone, and the peak
// resident memory of the process.
//     scenariofile_bench [runs [folder]]   (5 runs by default)
// With a folder, the copy is made there and kept, for other programs to read the same file.
#include "model/network/mvTSeries.h"
#include "model/run/windowPorts.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/recordingWindows.h"
#include "scenariofile/scenarioFile.h"
#include "tests/support/recordingPorts.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCopies = 10;

double ProcessorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What one run measured: the operation's own processor and wall time, the process's peak memory; an
// open also counts the records it read and the size of their text.
struct TRun {
    double cpu = 0;
    double wall = 0;
    double peakMiB = 0;
    double records = 0;
    double textMiB = 0;
};

// A session with the windows and user ports an open needs, headless.
struct TSessionWithPorts {
    model::TMorvaneSession session;
    model_testing::RecordingWindows windows{session};
    testing_support::RecordingMessageBox messages;
    model::ScopedWindowPorts windowPorts{&windows, &windows, nullptr, nullptr};
    platform::ScopedUserPorts userPorts{&messages, &windows, nullptr};

    ~TSessionWithPorts() {
        while (session.Count() > 0)
            delete session.Last();
    }
};

template <typename Body> TRun Timed(Body body) {
    const auto wall = Clock::now();
    const double cpu = ProcessorSeconds();
    body();
    TRun run{ProcessorSeconds() - cpu, std::chrono::duration<double>(Clock::now() - wall).count()};
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
    return run;
}

// The records of all series of the current scenario, and the size of their text.
std::pair<long, double> RecordsAndTextMiB(const model::TMorvaneScenario& scenario) {
    long records = 0;
    std::size_t text = 0;
    for (const model::TMvTSeries* series : scenario.TimeSeries()) {
        records += series->TotalRecordCount();
        std::ostringstream written;
        series->WriteToStream(written);
        text += written.str().size();
    }
    return {records, static_cast<double>(text) / (1 << 20)};
}

// Every series takes nine more copies of its sections, as if the scenario had ten times its hydrologic
// scenarios; the copy is saved as `target`.
void MakeTenfold(const std::string& example, const std::string& target) {
    TSessionWithPorts work;
    scenariofile::LoadScenarioFile(work.session, example);
    model::TMorvaneScenario& scenario = *work.session.GetCurrentScenario();
    for (model::TMvTSeries* series : scenario.TimeSeries()) {
        const int sections = series->SectionCount();
        for (int copy = 1; copy < kCopies; ++copy)
            for (int s = 1; s <= sections; ++s) {
                auto section = std::make_unique<tslib::TTimeseries>();
                section->Assign(series->Sections(s));
                series->AddSection(std::move(section));
            }
    }
    scenario.SetHydroScenarioCount(scenario.nr_hydr_scenarios() * kCopies);
    scenariofile::SaveScenarioFile(work.session, target);
}

// The child's side: opens `file`, or opens it untimed and saves it as `target`, or makes the tenfold
// copy of `file` as `target`, and writes its figures to standard output as raw bytes. The parent stays
// small, since a process spawned from it starts with its peak memory.
int RunChild(const std::string& operation, const std::string& file, const std::string& target) {
    TSessionWithPorts opened;
    TRun run;
    if (operation == "make") {
        MakeTenfold(file, target);
    } else if (operation == "open") {
        run = Timed([&] { scenariofile::LoadScenarioFile(opened.session, file); });
        const auto [records, textMiB] = RecordsAndTextMiB(*opened.session.GetCurrentScenario());
        run.records = static_cast<double>(records);
        run.textMiB = textMiB;
    } else {
        scenariofile::LoadScenarioFile(opened.session, file);
        run = Timed([&] { scenariofile::SaveScenarioFile(opened.session, target); });
    }
    if (!opened.messages.messages().empty())
        return 3;
    return std::fwrite(&run, sizeof run, 1, stdout) == 1 ? 0 : 1;
}

TRun RunInFreshProcess(const std::string& operation, const std::string& file, const std::string& target) {
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string child = "--child";
    std::array<char*, 6> argv = {self.data(),
                                 child.data(),
                                 const_cast<char*>(operation.c_str()),
                                 const_cast<char*>(file.c_str()),
                                 const_cast<char*>(target.c_str()),
                                 nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    TRun run;
    const bool read = spawned == 0 && ::read(ends[0], &run, sizeof run) == static_cast<ssize_t>(sizeof run);
    ::close(ends[0]);
    int status = 0;
    if (spawned == 0)
        ::waitpid(pid, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(operation + " of " + file + " failed");
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Measure(const std::string& file, const std::string& target, int runs) {
    for (const std::string operation : {"open", "save"}) {
        std::vector<double> cpu, wall, peak;
        for (int run = 0; run < runs; ++run) {
            const TRun measured = RunInFreshProcess(operation, file, target);
            if (operation == "open" && run == 0)
                std::printf("%s: %.0f records, %.1f MiB of series text, %.1f MiB on disk\n",
                            std::filesystem::path(file).filename().c_str(), measured.records,
                            measured.textMiB,
                            static_cast<double>(std::filesystem::file_size(file)) / (1 << 20));
            cpu.push_back(measured.cpu);
            wall.push_back(measured.wall);
            peak.push_back(measured.peakMiB);
        }
        std::printf("  %s  cpu %.3f s  wall %.3f s  peak %.0f MiB  (medians of %d, cpu %.3f..%.3f)\n",
                    operation.c_str(), Median(cpu), Median(wall), Median(peak), runs,
                    *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 5 && std::string(argv[1]) == "--child")
            return RunChild(argv[2], argv[3], argv[4]);
        const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
        std::string pattern = (std::filesystem::temp_directory_path() / "scenariofile-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        const std::filesystem::path folder = pattern;
        const std::filesystem::path kept = argc > 2 ? std::filesystem::path(argv[2]) : folder;
        const std::string example = MORVANE_SOURCE_DIR "/examples/benchmark.mvs";
        const std::string tenfold = (kept / "tenfold.mvs").string();
        const std::string saved = (folder / "saved.mvs").string();
        RunInFreshProcess("make", example, tenfold);
        std::printf("load average %.2f\n", [] {
            double load[1] = {0};
            return ::getloadavg(load, 1) == 1 ? load[0] : -1.0;
        }());
        Measure(example, saved, runs);
        Measure(tenfold, saved, runs);
        std::filesystem::remove_all(folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
