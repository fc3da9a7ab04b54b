#include "tslib/recordRegion.h"

#include <algorithm>
#include <ctime>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tslib::recordArena {

namespace {

constexpr std::uintptr_t RoundUp(std::uintptr_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}
constexpr std::uintptr_t RoundDown(std::uintptr_t value, std::size_t step) {
    return value / step * step;
}

void* At(std::uintptr_t address) {
    return reinterpret_cast<void*>(address);
}

// Under AddressSanitizer the free room of the region is poisoned, so that a record read after its block
// went, or beyond its block, is reported as on the ordinary heap; elsewhere these do nothing. The
// sanitizer's header tells both GCC's and clang's sanitized builds (the fuzzers') apart.
void Poison(std::uintptr_t from, std::uintptr_t to) {
    ASAN_POISON_MEMORY_REGION(At(from), to - from);
}
void Unpoison(std::uintptr_t from, std::uintptr_t to) {
    ASAN_UNPOISON_MEMORY_REGION(At(from), to - from);
}

void Advise(std::uintptr_t from, std::uintptr_t to, int advice) {
    if (from < to)
        ::madvise(At(from), to - from, advice);
}

} // namespace

std::uint64_t TRegion::SteadyMilliseconds() noexcept {
    // The coarse clock costs a few nanoseconds and is exact to some milliseconds, as decay needs.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

TRegion::TRegion(std::size_t bytes, TClock clock)
    : page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))), clock_(clock), nextDecay_(kNever) {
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
        bytes = RoundDown(bytes / 2, kHugePage);
    }
    if (raw == MAP_FAILED || bytes == 0)
        return;
    const auto rawStart = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = RoundUp(rawStart, kHugePage);
    const std::uintptr_t end = start + bytes;
    if (start > rawStart)
        ::munmap(raw, start - rawStart);
    if (rawStart + bytes + kHugePage > end)
        ::munmap(At(end), rawStart + bytes + kHugePage - end);
    Advise(start, end, MADV_HUGEPAGE);
    runs_.emplace(start, TRun{bytes, start, start, 0});
    bySize_.emplace(bytes, start);
    start_ = start;
    end_ = end;
    poisonedTo_ = start;
}

bool TRegion::Contains(const void* block) const {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    return address >= start_ && address < end_;
}

void TRegion::Insert(Runs::node_type run, RunsBySize::node_type bySize) {
    const TRun& free = run.mapped();
    dirty_ += free.dirtyTo - free.dirtyFrom;
    bySize.value() = {free.bytes, run.key()};
    bySize_.insert(std::move(bySize));
    runs_.insert(std::move(run));
}

void* TRegion::Allocate(std::size_t bytes) {
    const std::lock_guard guard(lock_);
    if (const std::uint64_t now = clock_(); now >= nextDecay_)
        Decay(now);
    const auto fit = bySize_.lower_bound({bytes, 0});
    if (fit == bySize_.end())
        return nullptr;
    const Address block = fit->second;
    RunsBySize::node_type bySize = bySize_.extract(fit);
    Runs::node_type run = runs_.extract(block);
    TRun& free = run.mapped();
    dirty_ -= free.dirtyTo - free.dirtyFrom;
    if (free.bytes > bytes) {
        // The rest of the run stays free where it was.
        run.key() = block + bytes;
        free.bytes -= bytes;
        free.dirtyFrom = std::max(free.dirtyFrom, run.key());
        free.dirtyTo = std::max(free.dirtyTo, free.dirtyFrom);
        Insert(std::move(run), std::move(bySize));
    }
    if (block + bytes > poisonedTo_) {
        const Address to = std::min(end_, RoundUp(block + bytes, kHugePage));
        Poison(poisonedTo_, to);
        poisonedTo_ = to;
    }
    Unpoison(block, block + bytes);
    return At(block);
}

void TRegion::Release(void* memory, std::size_t bytes) noexcept {
    const auto block = reinterpret_cast<std::uintptr_t>(memory);
    Poison(block, block + bytes);
    const std::lock_guard guard(lock_);
    const std::uint64_t now = clock_();
    Address from = block;
    Address to = block + bytes;
    Address dirtyFrom = from;
    Address dirtyTo = to;
    Runs::node_type run;
    RunsBySize::node_type bySize;
    // The free runs just before and just after the block join it; the pages of one unused for long go
    // back first, rather than stay as long again with the block's.
    const auto absorb = [&](Runs::iterator neighbour) {
        TRun& free = neighbour->second;
        if (free.dirtyFrom < free.dirtyTo && now - free.releasedAt >= kDecay)
            ReturnPages(neighbour->first, free);
        from = std::min(from, neighbour->first);
        to = std::max(to, neighbour->first + free.bytes);
        if (free.dirtyFrom < free.dirtyTo) {
            dirtyFrom = std::min(dirtyFrom, free.dirtyFrom);
            dirtyTo = std::max(dirtyTo, free.dirtyTo);
        }
        dirty_ -= free.dirtyTo - free.dirtyFrom;
        bySize = bySize_.extract({free.bytes, neighbour->first});
        run = runs_.extract(neighbour);
    };
    const auto after = runs_.lower_bound(block);
    const auto before = after == runs_.begin() ? runs_.end() : std::prev(after);
    if (after != runs_.end() && after->first == to)
        absorb(after);
    if (before != runs_.end() && before->first + before->second.bytes == from)
        absorb(before);
    if (run.empty()) {
        try {
            run = runs_.extract(runs_.emplace(from, TRun{}).first);
            bySize = bySize_.extract(bySize_.emplace(0, from).first);
        } catch (...) {
            // Without room for its bookkeeping the block stays out of use, poisoned.
            return;
        }
    }
    run.key() = from;
    run.mapped() = TRun{to - from, dirtyFrom, dirtyTo, now};
    Insert(std::move(run), std::move(bySize));
    nextDecay_ = std::min(nextDecay_, now + kDecay);
    if (now >= nextDecay_)
        Decay(now);
}

void TRegion::ReturnPages(Address at, TRun& free) noexcept {
    const Address from = RoundUp(free.dirtyFrom, page_);
    const Address to = RoundDown(free.dirtyTo, page_);
    if (from < to) {
        // A huge page left with a few live pages would be made whole again by the kernel's background
        // merging, and hold its two mebibytes for them: such pages stay small until they are wholly free
        // again. They are marked so before their free pages go, lest the merging bring these back in
        // between.
        const Address wholeFrom = RoundUp(at, kHugePage);
        const Address wholeTo = std::max(wholeFrom, RoundDown(at + free.bytes, kHugePage));
        const Address first = RoundDown(from, kHugePage);
        const Address last = RoundUp(to, kHugePage);
        Advise(first, std::min(last, wholeFrom), MADV_NOHUGEPAGE);
        Advise(std::max(first, wholeTo), last, MADV_NOHUGEPAGE);
        Advise(from, to, MADV_DONTNEED);
        Advise(std::max(first, wholeFrom), std::min(last, wholeTo), MADV_HUGEPAGE);
    }
    dirty_ -= free.dirtyTo - free.dirtyFrom;
    free.dirtyFrom = free.dirtyTo = at;
}

void TRegion::Decay(std::uint64_t now) noexcept {
    std::uint64_t oldest = kNever;
    for (auto& [at, free] : runs_) {
        if (free.dirtyFrom == free.dirtyTo)
            continue;
        if (now - free.releasedAt >= kDecay)
            ReturnPages(at, free);
        else
            oldest = std::min(oldest, free.releasedAt);
    }
    // Each look visits every run: runs released one after the other are taken together, an eighth of the
    // decay apart at most.
    nextDecay_ = oldest == kNever ? kNever : std::max(oldest + kDecay, now + kDecay / 8);
}

std::uint64_t TRegion::ReturnUnusedPages() noexcept {
    const std::lock_guard guard(lock_);
    const std::uint64_t now = clock_();
    if (now >= nextDecay_)
        Decay(now);
    return nextDecay_ == kNever ? kNothingWaits : nextDecay_ - now;
}

void TRegion::ReturnFreePages() noexcept {
    const std::lock_guard guard(lock_);
    for (auto& [at, free] : runs_)
        if (free.dirtyFrom != free.dirtyTo)
            ReturnPages(at, free);
    nextDecay_ = kNever;
}

} // namespace tslib::recordArena
