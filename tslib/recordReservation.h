#pragma once

#include <cstddef>
#include <cstdint>

// How much address space the record region reserves. Records never need more than the memory the process
// may have; and under a limit of address space, or of data (which counts every private writable mapping,
// the region's among them), the region takes only a share of what is left, so that the heap, thread
// stacks and libraries still find theirs.
namespace tslib::recordArena {

struct TMemoryLimits {
    std::size_t physical = SIZE_MAX;     // the machine's memory
    std::size_t controlGroup = SIZE_MAX; // the memory limit of the process's control group
    std::size_t addressSpace = SIZE_MAX; // the soft limit of address space (RLIMIT_AS)
    std::size_t addressSpaceInUse = 0;   // address space the process holds already
    std::size_t data = SIZE_MAX;         // the soft limit of data (RLIMIT_DATA)
    std::size_t dataInUse = 0;           // data the process holds already
};

// The limits in force for this process now; SIZE_MAX where there is none.
TMemoryLimits ProcessMemoryLimits();

// The least of the machine's and the control group's memory and a share of the address space and of the
// data left.
std::size_t ReservationBytes(const TMemoryLimits& limits);

// The bytes the process may still take before memory runs short: the least of what its memory control
// groups (and their parents) allow beyond what they hold, and of the memory the system has available.
std::size_t MemoryRoom() noexcept;

} // namespace tslib::recordArena
