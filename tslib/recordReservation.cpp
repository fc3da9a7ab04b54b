#include "tslib/recordReservation.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace tslib::recordArena {

namespace {

// Of the address space or data left under a limit, the region takes this share.
constexpr std::size_t kShareLeft = 2;

// The purger reads the files below every 50 ms while pages are held, and another thread may fork meanwhile:
// what the purger held on the heap at that moment would stay in the child for good. So they are read into
// buffers on the stack, their names made there too.

// The start of a small kernel file, as much of it as `buffer` holds; empty where it cannot be read.
std::string_view ReadKernelFile(const char* path, std::span<char> buffer) noexcept {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::size_t size = 0;
    while (size < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + size, buffer.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return {buffer.data(), size};
}

// The decimal number at the start of `text` after blanks; nullopt where there is none.
std::optional<unsigned long long> LeadingNumber(std::string_view text) noexcept {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

// A number of bytes as a control group's file holds it; SIZE_MAX for "max" or what cannot be read.
std::size_t BytesInFile(const char* path) noexcept {
    std::array<char, 64> buffer;
    const std::optional<unsigned long long> bytes = LeadingNumber(ReadKernelFile(path, buffer));
    return bytes ? static_cast<std::size_t>(std::min<unsigned long long>(*bytes, SIZE_MAX)) : SIZE_MAX;
}

// A file name made of up to three parts, on the stack; empty where it does not fit.
struct TFileName {
    std::array<char, 4096> text{};
    TFileName(std::string_view a, std::string_view b, std::string_view c) noexcept {
        if (a.size() + b.size() + c.size() >= text.size())
            return;
        char* at = std::copy(a.begin(), a.end(), text.data());
        at = std::copy(b.begin(), b.end(), at);
        std::copy(c.begin(), c.end(), at);
    }
    const char* c_str() const noexcept { return text.data(); }
};

// Calls `visit` with the limit and the use of memory of the control group this process belongs to (version
// 2, or version 1's memory controller), and of its parents; inside a container the group's own folder is
// the root. Read afresh each time: the process may be moved to another group.
template <class Visit> void ForEachControlGroup(Visit visit) noexcept {
    std::array<char, 4096> buffer;
    const std::string_view groups = ReadKernelFile("/proc/self/cgroup", buffer);
    for (std::size_t at = 0; at < groups.size();) {
        const std::size_t next = std::min(groups.find('\n', at), groups.size());
        const std::string_view line = groups.substr(at, next - at);
        at = next + 1;
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string_view::npos || second == std::string_view::npos)
            continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const bool unified = line.substr(0, first) == "0" && controllers.empty();
        if (!unified && controllers != "memory")
            continue;
        const std::string_view root = unified ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
        const std::string_view limitFile = unified ? "/memory.max" : "/memory.limit_in_bytes";
        const std::string_view useFile = unified ? "/memory.current" : "/memory.usage_in_bytes";
        std::string_view path = line.substr(second + 1);
        if (path == "/")
            path = {};
        for (;; path = path.substr(0, path.rfind('/'))) {
            const std::size_t limit = BytesInFile(TFileName(root, path, limitFile).c_str());
            visit(limit, limit == SIZE_MAX ? 0 : BytesInFile(TFileName(root, path, useFile).c_str()));
            if (path.empty())
                break;
        }
    }
}

std::size_t ControlGroupLimit() {
    std::size_t limit = SIZE_MAX;
    ForEachControlGroup([&](std::size_t groupLimit, std::size_t) { limit = std::min(limit, groupLimit); });
    return limit;
}

// The bytes a line `key` of a kernel's file (/proc/meminfo, /proc/self/status) gives in kibibytes;
// `missing` where it has none.
std::size_t KibibytesIn(const char* file, std::string_view key, std::size_t missing) noexcept {
    std::array<char, 8192> buffer;
    const std::string_view text = ReadKernelFile(file, buffer);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, next - at);
        if (line.starts_with(key)) {
            const std::optional<unsigned long long> kibibytes = LeadingNumber(line.substr(key.size()));
            return kibibytes ? static_cast<std::size_t>(*kibibytes) * 1024 : missing;
        }
        at = next + 1;
    }
    return missing;
}

// The memory the system has available; SIZE_MAX where it does not tell.
std::size_t MemoryAvailable() {
    return KibibytesIn("/proc/meminfo", "MemAvailable:", SIZE_MAX);
}

// The data the process holds, as the kernel counts it against RLIMIT_DATA.
std::size_t DataInUse() {
    return KibibytesIn("/proc/self/status", "VmData:", 0);
}

// The share of what is left under `limit`; SIZE_MAX without a limit.
std::size_t ShareLeft(std::size_t limit, std::size_t inUse) {
    if (limit == SIZE_MAX)
        return SIZE_MAX;
    return (limit > inUse ? limit - inUse : 0) / kShareLeft;
}

std::size_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace

TMemoryLimits ProcessMemoryLimits() {
    TMemoryLimits limits;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    if (pages > 0)
        limits.physical = static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    limits.controlGroup = ControlGroupLimit();
    rlimit addressSpace{};
    if (::getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY)
        limits.addressSpace = static_cast<std::size_t>(addressSpace.rlim_cur);
    limits.addressSpaceInUse = AddressSpaceInUse();
    rlimit data{};
    if (::getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY)
        limits.data = static_cast<std::size_t>(data.rlim_cur);
    limits.dataInUse = DataInUse();
    return limits;
}

std::size_t ReservationBytes(const TMemoryLimits& limits) {
    const std::size_t bytes = std::min({limits.physical, limits.controlGroup,
                                        ShareLeft(limits.addressSpace, limits.addressSpaceInUse),
                                        ShareLeft(limits.data, limits.dataInUse)});
    return bytes == SIZE_MAX ? 0 : bytes;
}

std::size_t MemoryRoom() noexcept {
    try {
        std::size_t room = MemoryAvailable();
        ForEachControlGroup([&](std::size_t limit, std::size_t use) {
            if (limit != SIZE_MAX)
                room = std::min(room, use == SIZE_MAX ? 0 : limit - std::min(limit, use));
        });
        return room;
    } catch (...) {
        // Where even that cannot be read, memory counts as short: held pages are left to the kernel.
        return 0;
    }
}

} // namespace tslib::recordArena
