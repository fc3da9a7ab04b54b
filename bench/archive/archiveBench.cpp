// Writing and reading archives against Info-ZIP on the same data: one entry of 100 MB and 1,000
// entries of 10 KB. The zip and unzip rows run the tools (zip -1, unzip -p) on files of the same bytes;
// compare each of our rows with its tool row (wall-clock time: the tools run as child processes).
#include "archive/arkivo.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace archive;

// Series-like text: a date, a time and a value per line, from a fixed generator.
std::string seriesText(std::size_t bytes, std::uint32_t seed) {
    std::string text;
    text.reserve(bytes + 64);
    std::uint32_t x = seed;
    for (int line = 0; text.size() < bytes; ++line) {
        x = x * 1103515245u + 12345u;
        text += std::to_string(1950 + line / 8760 % 70) + "/" + std::to_string(1 + line / 730 % 12) + "/" +
                std::to_string(1 + line / 24 % 28) + " " + std::to_string(line % 24) + ":00 " +
                std::to_string(x >> 20) + "." + std::to_string((x >> 8) % 1000) + "\n";
    }
    text.resize(bytes);
    return text;
}

struct Workload {
    std::filesystem::path folder;
    std::vector<std::string> names;
    std::vector<std::string> contents;
};

const Workload& workload(bool large) {
    static const auto make = [](bool one) {
        Workload w;
        w.folder =
            std::filesystem::temp_directory_path() / (one ? "archive_bench_large" : "archive_bench_small");
        std::filesystem::remove_all(w.folder);
        std::filesystem::create_directories(w.folder / "data");
        const int count = one ? 1 : 1000;
        const std::size_t size = one ? 100u << 20 : 10u << 10;
        for (int i = 0; i < count; ++i) {
            w.names.push_back("series_" + std::to_string(i) + ".hts");
            w.contents.push_back(seriesText(size, static_cast<std::uint32_t>(i + 1)));
            std::ofstream(w.folder / "data" / w.names.back(), std::ios::binary) << w.contents.back();
        }
        return w;
    };
    static const Workload largeLoad = make(true);
    static const Workload smallLoad = make(false);
    // The data files go with the process.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(largeLoad.folder, ignored);
            std::filesystem::remove_all(smallLoad.folder, ignored);
        }
    } cleanup;
    return large ? largeLoad : smallLoad;
}

std::filesystem::path ourArchive(const Workload& w) {
    return w.folder / "ours.zip";
}
std::filesystem::path theirArchive(const Workload& w) {
    return w.folder / "zip.zip";
}

void writeOurs(const Workload& w) {
    TArkivo archiver;
    archiver.SetFileName(Utf8Decode(ourArchive(w).string()));
    archiver.OpenArchiveFile(fmCreate);
    // One call per entry, as the scenario files add them: every call commits.
    for (std::size_t i = 0; i < w.names.size(); ++i) {
        TMemoryStream stream;
        stream.WriteBuffer(w.contents[i].data(), static_cast<std::int64_t>(w.contents[i].size()));
        archiver.AddEntryFromStream(Utf8Decode(w.names[i]), stream, 0, faArchive, 0, 0, true);
    }
    archiver.CloseArchiveFile();
}

void writeTheirs(const Workload& w) {
    std::filesystem::remove(theirArchive(w));
    const std::string command = "cd '" + (w.folder / "data").string() + "' && zip -q -1 '" +
                                theirArchive(w).string() + "' " +
                                (w.names.size() == 1 ? w.names[0] : "*.hts");
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("zip failed");
}

void BM_AddOurs(benchmark::State& state) {
    const Workload& w = workload(state.range(0) == 1);
    for (auto _ : state)
        writeOurs(w);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(w.contents[0].size() * w.names.size()));
}

void BM_AddZip(benchmark::State& state) {
    const Workload& w = workload(state.range(0) == 1);
    for (auto _ : state)
        writeTheirs(w);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(w.contents[0].size() * w.names.size()));
}

void BM_ExtractOurs(benchmark::State& state) {
    const Workload& w = workload(state.range(0) == 1);
    writeTheirs(w);
    TArkivo archiver;
    archiver.SetFileName(Utf8Decode(theirArchive(w).string()));
    archiver.OpenArchiveFile(fmOpenRead);
    for (auto _ : state) {
        for (const auto& name : w.names) {
            TNullStream sink;
            archiver.ExtractEntryToStream(Utf8Decode(name), sink);
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(w.contents[0].size() * w.names.size()));
}

void BM_ExtractUnzip(benchmark::State& state) {
    const Workload& w = workload(state.range(0) == 1);
    writeTheirs(w);
    const std::string command = "unzip -p '" + theirArchive(w).string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("unzip failed");
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(w.contents[0].size() * w.names.size()));
}

// Argument 1: one entry of 100 MB; 1000: a thousand entries of 10 KB.
BENCHMARK(BM_AddOurs)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_AddZip)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExtractOurs)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExtractUnzip)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
