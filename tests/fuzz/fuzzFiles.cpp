#include "tests/fuzz/fuzzFiles.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace fuzzing {

const std::string& InputFile(const std::uint8_t* data, std::size_t size, const std::string& extension) {
    static std::map<std::string, std::string> paths;
    std::string& path = paths[extension];
    if (path.empty()) {
        const std::filesystem::path shared("/dev/shm");
        const auto folder =
            std::filesystem::is_directory(shared) ? shared : std::filesystem::temp_directory_path();
        path = (folder / ("morvane-fuzz-" + std::to_string(::getpid()) + extension)).string();
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace fuzzing
