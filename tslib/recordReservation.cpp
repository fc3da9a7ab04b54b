#include "tslib/recordReservation.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace tslib::recordArena {

namespace {

// Of the address space or data left under a limit, the region takes this share.
constexpr std::size_t kShareLeft = 2;

// A number of bytes as a control group's file holds it; SIZE_MAX for "max" or what cannot be read.
std::size_t BytesInFile(const std::string& path) {
    std::ifstream file(path);
    unsigned long long bytes = 0;
    if (!(file >> bytes))
        return SIZE_MAX;
    return static_cast<std::size_t>(std::min<unsigned long long>(bytes, SIZE_MAX));
}

// Calls `visit` with the limit and the use of memory of the control group this process belongs to (version
// 2, or version 1's memory controller), and of its parents; inside a container the group's own folder is
// the root.
template <class Visit> void ForEachControlGroup(Visit visit) {
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const bool unified = line.compare(0, first, "0") == 0 && controllers.empty();
        if (!unified && controllers != "memory")
            continue;
        const std::string root = unified ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
        const std::string limitFile = unified ? "/memory.max" : "/memory.limit_in_bytes";
        const std::string useFile = unified ? "/memory.current" : "/memory.usage_in_bytes";
        std::string path = line.substr(second + 1);
        if (path == "/")
            path.clear();
        for (;; path.resize(path.rfind('/'))) {
            const std::size_t limit = BytesInFile(root + path + limitFile);
            visit(limit, limit == SIZE_MAX ? 0 : BytesInFile(root + path + useFile));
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
std::size_t KibibytesIn(const char* file, std::string_view key, std::size_t missing) {
    std::ifstream info(file);
    std::string line;
    std::size_t kibibytes = 0;
    while (std::getline(info, line))
        if (line.starts_with(key) && std::istringstream(line.substr(key.size())) >> kibibytes)
            return kibibytes * 1024;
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
