#include "platform/temporaryFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::string_view kMarker = ".morvane-";
constexpr std::size_t kUniquePart = 6;

std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// True when the file may go: old enough, and no open descriptor anywhere holds its lock.
bool isStale(const std::filesystem::path& path) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (handle < 0)
        return false;
    struct stat info {};
    const auto now = std::chrono::system_clock::now();
    bool stale = ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) &&
                 now - std::chrono::system_clock::from_time_t(info.st_mtime) >= kStaleTemporaryAge &&
                 ::flock(handle, LOCK_EX | LOCK_NB) == 0;
    ::close(handle);
    return stale;
}

} // namespace

std::string TemporaryPattern(const std::filesystem::path& target) {
    return (folderOf(target) / ("." + target.filename().string() + std::string(kMarker) + "XXXXXX")).string();
}

void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = "." + target.filename().string() + std::string(kMarker);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + kUniquePart && name.starts_with(prefix) && isStale(it->path()))
            ::unlink(it->path().c_str());
    }
}

TemporaryFile CreateTemporaryBeside(const std::filesystem::path& target) {
    RemoveStaleTemporaries(target);
    TemporaryFile file;
    std::string pattern = TemporaryPattern(target);
    const int handle = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (handle < 0)
        return file;
    // Held until the handle is closed, also when the process is killed.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int failure = errno;
        ::close(handle);
        ::unlink(pattern.c_str());
        errno = failure;
        return file;
    }
    file.handle = handle;
    file.path = pattern;
    return file;
}

} // namespace platform
