#include "tslib/recordRegion.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <sys/mman.h>
#include <unistd.h>

namespace tslib::recordArena {

namespace {

constexpr std::uintptr_t RoundUp(std::uintptr_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

// Threads take parts in turn, each keeping the one it first took.
std::atomic<std::size_t> nextThreadPart{0};
thread_local constinit std::size_t threadPart = SIZE_MAX;

} // namespace

std::uint64_t TRegion::SteadyMilliseconds() noexcept {
    // The coarse clock costs a few nanoseconds and is exact to some milliseconds, as decay needs.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

TRegion::TRegion(std::size_t bytes, TClock clock, std::size_t parts, TMemoryRoom room) : room_(room) {
    // Reserved, not committed: pages are taken as they are first written. An aligned start lets whole
    // huge pages be used; the ends beyond it go back at once. A limit of address space may refuse the
    // size asked for: half of it is tried, and so on.
    bytes = RoundUp(bytes, kHugePage);
    void* raw = MAP_FAILED;
    while (bytes > 0) {
        raw = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (raw != MAP_FAILED || bytes / 2 < kSmallest)
            break;
        bytes = bytes / 2 / kHugePage * kHugePage;
    }
    if (raw == MAP_FAILED || bytes == 0)
        return;
    const auto rawStart = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = RoundUp(rawStart, kHugePage);
    const std::uintptr_t end = start + bytes;
    if (start > rawStart)
        ::munmap(raw, start - rawStart);
    if (rawStart + bytes + kHugePage > end)
        ::munmap(reinterpret_cast<void*>(end), rawStart + bytes + kHugePage - end);
    // The whole region stays one mapping marked for huge pages: a range marked otherwise would split it,
    // and the process may hold only so many mappings.
    ::madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);
    const std::size_t count =
        std::clamp<std::size_t>(bytes / kSmallestPart, 1, std::max<std::size_t>(parts, 1));
    partBytes_ = bytes / count / kHugePage * kHugePage;
    for (std::size_t k = 0; k < count; ++k)
        parts_.push_back(std::make_unique<TRegionPart>(
            start + k * partBytes_, k + 1 == count ? end : start + (k + 1) * partBytes_, clock));
    start_ = start;
    end_ = end;
}

bool TRegion::Contains(const void* block) const {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    return address >= start_ && address < end_;
}

TRegionPart& TRegion::PartOf(const void* block) const {
    const std::size_t k = (reinterpret_cast<std::uintptr_t>(block) - start_) / partBytes_;
    return *parts_[std::min(k, parts_.size() - 1)];
}

void* TRegion::Allocate(std::size_t bytes) {
    if (parts_.empty())
        return nullptr;
    if (threadPart == SIZE_MAX)
        threadPart = nextThreadPart.fetch_add(1, std::memory_order_relaxed);
    const std::size_t own = threadPart % parts_.size();
    for (std::size_t k = 0; k < parts_.size(); ++k)
        if (void* block = parts_[(own + k) % parts_.size()]->Allocate(bytes))
            return block;
    return nullptr;
}

void TRegion::Release(void* block, std::size_t bytes) noexcept {
    PartOf(block).Release(block, bytes);
}

std::size_t TRegion::HeldBytes() const noexcept {
    std::size_t bytes = 0;
    for (const auto& part : parts_)
        bytes += part->HeldBytes();
    return bytes;
}

std::uint64_t TRegion::ReturnUnusedPages() noexcept {
    const std::size_t held = HeldBytes();
    const bool memoryShort = held > 0 && room_() < held;
    std::uint64_t due = kNothingWaits;
    for (const auto& part : parts_)
        due = std::min(due, part->ReturnUnusedPages(memoryShort));
    return due;
}

void TRegion::ReturnFreePages() noexcept {
    for (const auto& part : parts_)
        part->ReturnFreePages();
}

std::size_t TRegion::FreePageBytes() noexcept {
    std::size_t bytes = 0;
    for (const auto& part : parts_)
        bytes += part->FreePageBytes();
    return bytes;
}

void TRegion::lock() {
    for (const auto& part : parts_)
        part->lock();
}

void TRegion::unlock() {
    for (const auto& part : parts_)
        part->unlock();
}

} // namespace tslib::recordArena
