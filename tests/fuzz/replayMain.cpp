#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Replays a harness over every file of the folders named, in name order, one call per file as libFuzzer
// makes it. Each file's name goes out before its call, so that a crash names the seed last.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    int replayed = 0;
    for (int a = 1; a < argc; ++a) {
        std::vector<fs::path> files;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(argv[a], error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        if (error) {
            std::cerr << "Cannot read the seed folder " << argv[a] << ": " << error.message() << '\n';
            return 1;
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::cerr << "replaying " << file.string() << '\n';
            std::ifstream in(file, std::ios::binary);
            const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                                 std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(data.data(), data.size());
            ++replayed;
        }
    }
    if (replayed == 0) {
        std::cerr << "No seeds to replay\n";
        return 1;
    }
    std::cout << replayed << " seeds replayed\n";
    return 0;
}
