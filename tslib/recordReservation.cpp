#include "tslib/recordReservation.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace tslib::recordArena {

namespace {

// Of the address space left under a limit, the region takes this share.
constexpr std::size_t kShareOfAddressSpace = 2;

// A number of bytes as a control group's file holds it; SIZE_MAX for "max" or what cannot be read.
std::size_t BytesInFile(const std::string& path) {
    std::ifstream file(path);
    unsigned long long bytes = 0;
    if (!(file >> bytes))
        return SIZE_MAX;
    return static_cast<std::size_t>(std::min<unsigned long long>(bytes, SIZE_MAX));
}

// The memory limit of the control group this process belongs to (version 2, or version 1's memory
// controller), and of its parents; inside a container the group's own folder is the root.
std::size_t ControlGroupLimit() {
    std::size_t limit = SIZE_MAX;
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
        const std::string file = unified ? "/memory.max" : "/memory.limit_in_bytes";
        std::string path = line.substr(second + 1);
        if (path == "/")
            path.clear();
        for (;; path.resize(path.rfind('/'))) {
            limit = std::min(limit, BytesInFile(root + path + file));
            if (path.empty())
                break;
        }
    }
    return limit;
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
    return limits;
}

std::size_t ReservationBytes(const TMemoryLimits& limits) {
    std::size_t bytes = std::min(limits.physical, limits.controlGroup);
    if (limits.addressSpace != SIZE_MAX) {
        const std::size_t left = limits.addressSpace > limits.addressSpaceInUse
                                     ? limits.addressSpace - limits.addressSpaceInUse
                                     : 0;
        bytes = std::min(bytes, left / kShareOfAddressSpace);
    }
    return bytes == SIZE_MAX ? 0 : bytes;
}

} // namespace tslib::recordArena
