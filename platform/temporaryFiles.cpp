#include "platform/temporaryFiles.h"

#include <algorithm>
#include <cctype>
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
// A fresh temporary is lost to a concurrent clean-up only in the instant before its lock; a few new
// names are plenty.
constexpr int kCreateAttempts = 8;

std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// ".<name>.morvane-" and the six letters or digits that the system's unique-name service adds.
bool isOurTemporaryName(std::string_view name) {
    if (name.size() < 1 + 1 + kMarker.size() + kUniquePart || name.front() != '.')
        return false;
    const std::string_view unique = name.substr(name.size() - kUniquePart);
    return name.substr(name.size() - kUniquePart - kMarker.size(), kMarker.size()) == kMarker &&
           std::all_of(unique.begin(), unique.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Removes the file when no open descriptor anywhere holds its lock, that is when its writer is gone.
void removeIfUnlocked(const std::filesystem::path& path) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (handle < 0)
        return;
    struct stat held {};
    struct stat named {};
    // Unlinked while the lock is ours, and only when the name still leads to the file that was locked.
    if (::fstat(handle, &held) == 0 && S_ISREG(held.st_mode) && ::flock(handle, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlink(path.c_str());
    ::close(handle);
}

} // namespace

std::string TemporaryPattern(const std::filesystem::path& target) {
    return (folderOf(target) / ("." + target.filename().string() + std::string(kMarker) + "XXXXXX")).string();
}

void RemoveStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end;
         !error && it != end; it.increment(error))
        if (isOurTemporaryName(it->path().filename().string()))
            removeIfUnlocked(it->path());
}

TemporaryFile CreateTemporaryBeside(const std::filesystem::path& target) {
    RemoveStaleTemporaries(folderOf(target));
    TemporaryFile file;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string pattern = TemporaryPattern(target);
        const int handle = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (handle < 0)
            return file;
        // Held until the handle is closed, also when the process is killed. It waits only while another
        // save's clean-up, which took the new file for a leftover, removes it.
        int locked = 0;
        while ((locked = ::flock(handle, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            const int failure = errno;
            ::close(handle);
            ::unlink(pattern.c_str());
            errno = failure;
            return file;
        }
        struct stat info {};
        if (::fstat(handle, &info) == 0 && info.st_nlink > 0) {
            file.handle = handle;
            file.path = pattern;
            return file;
        }
        ::close(handle);
    }
    errno = EEXIST;
    return file;
}

} // namespace platform
