#include "tslib/recordRegionPart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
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

// The kernel's MADV_POPULATE_WRITE (Linux 5.14), which the C library's header may lack.
constexpr int kPopulateWrite = 23;

// Where huge pages are turned off for the whole system, none is split by giving back pages: the pages
// of a block fault as it is written, and making the others of its huge page resident would waste them.
bool HugePagesAllowed() noexcept {
    char setting[128] = "";
    if (FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r")) {
        if (!std::fgets(setting, sizeof setting, file))
            setting[0] = 0;
        std::fclose(file);
    }
    return std::strstr(setting, "[never]") == nullptr;
}

void Advise(std::uintptr_t from, std::uintptr_t to, int advice) {
    if (from < to)
        ::madvise(At(from), to - from, advice);
}

// The share of the budget that pages freed `age` milliseconds ago still hold: one while held, none after
// the decay, in between a smooth step, so that a round's pages go back a few at a time rather than all at
// once.
double Share(std::uint64_t age, std::uint64_t hold, std::uint64_t decay) {
    if (age < hold)
        return 1;
    const double x = static_cast<double>(age - hold) / static_cast<double>(decay - hold);
    return 1 - x * x * (3 - 2 * x);
}

} // namespace

TRegionPart::TRegionPart(std::uintptr_t start, std::uintptr_t end, TClock clock)
    : end_(end), page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))), clock_(clock), stepStart_(clock()),
      reusedAt_(stepStart_ - kReuseGap - 1), usedAt_(stepStart_), handedOutTo_(start), tailFrom_(start),
      poisonedTo_(start) {
    runs_.emplace(start, end - start);
    bySize_.emplace(end - start, start);
}

void TRegionPart::Insert(Runs::node_type run, RunsBySize::node_type bySize) {
    bySize.value() = {run.mapped(), run.key()};
    bySize_.insert(std::move(bySize));
    runs_.insert(std::move(run));
}

void* TRegionPart::Allocate(std::size_t bytes) {
    const std::lock_guard guard(lock_);
    const std::uint64_t now = clock_();
    if (now >= stepStart_ + kStep)
        Decay(now);
    if (now - usedAt_ >= kHold) {
        rest_ = now - usedAt_;
        returned_ = 0;
        restHandedOutTo_ = handedOutTo_;
    }
    usedAt_ = now;
    AdoptOrphans(now);
    const auto fit = bySize_.lower_bound({bytes, 0});
    if (fit == bySize_.end()) {
        Changed();
        return nullptr;
    }
    const Address block = fit->second;
    RunsBySize::node_type bySize = bySize_.extract(fit);
    Runs::node_type run = runs_.extract(block);
    if (run.mapped() > bytes) {
        // The rest of the run stays free where it was.
        run.key() = block + bytes;
        run.mapped() -= bytes;
        Insert(std::move(run), std::move(bySize));
    }
    const std::size_t resident = TakePages(RoundDown(block, page_), RoundUp(block + bytes, page_));
    // Whole pages of the block that were handed out before but are no longer resident went back to the
    // system, and their huge page was split if anything else on it stayed: written, each would fault alone.
    const Address touchedFrom = RoundUp(block, page_);
    const Address touchedTo = std::min(RoundDown(block + bytes, page_), tailFrom_);
    if (touchedFrom < touchedTo && resident < touchedTo - touchedFrom)
        MakeResident(RoundDown(block, kHugePage), std::min(RoundUp(block + bytes, kHugePage), handedOutTo_),
                     now);
    if (rest_ != 0 && block < restHandedOutTo_)
        Returned(std::min(block + bytes, restHandedOutTo_) - block, now);
    if (block + bytes > tailFrom_) {
        // Writing the block faults in its whole huge page: the room past it is resident.
        handedOutTo_ = std::max(handedOutTo_, std::min(end_, RoundUp(block + bytes, kHugePage)));
        tailFrom_ = std::min(handedOutTo_, RoundUp(block + bytes, page_));
    }
    if (block + bytes > poisonedTo_) {
        const Address to = std::min(end_, RoundUp(block + bytes, kHugePage));
        Poison(poisonedTo_, to);
        poisonedTo_ = to;
    }
    Unpoison(block, block + bytes);
    Changed();
    return At(block);
}

void TRegionPart::Release(void* memory, std::size_t bytes) noexcept {
    const auto block = reinterpret_cast<std::uintptr_t>(memory);
    Poison(block, block + bytes);
    const std::lock_guard guard(lock_);
    const std::uint64_t now = clock_();
    if (now >= stepStart_ + kStep)
        Decay(now);
    AdoptOrphans(now);
    if (!Free(block, bytes, now))
        Orphan(block, bytes);
    Changed();
}

bool TRegionPart::Free(Address block, std::size_t bytes, std::uint64_t now) noexcept {
    Address from = block;
    Address to = block + bytes;
    Runs::node_type run;
    RunsBySize::node_type bySize;
    // The free runs just before and just after the block join it.
    const auto absorb = [&](Runs::iterator neighbour) {
        from = std::min(from, neighbour->first);
        to = std::max(to, neighbour->first + neighbour->second);
        bySize = bySize_.extract({neighbour->second, neighbour->first});
        run = runs_.extract(neighbour);
    };
    const auto after = runs_.lower_bound(block);
    const auto before = after == runs_.begin() ? runs_.end() : std::prev(after);
    if (after != runs_.end() && after->first == to)
        absorb(after);
    if (before != runs_.end() && before->first + before->second == from)
        absorb(before);
    if (run.empty()) {
        try {
            run = runs_.extract(runs_.emplace(from, 0).first);
            bySize = bySize_.extract(bySize_.emplace(0, from).first);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    run.key() = from;
    run.mapped() = to - from;
    Insert(std::move(run), std::move(bySize));
    // The pages the block touched are free now where the run covers them whole, a page shared with a
    // neighbour freed earlier among them.
    AddPages(std::max(RoundDown(block, page_), RoundUp(from, page_)),
             std::min(RoundUp(block + bytes, page_), RoundDown(to, page_)), now);
    return true;
}

void TRegionPart::Orphan(Address block, std::size_t bytes) noexcept {
    const TOrphan orphan{orphans_, bytes};
    Unpoison(block, block + sizeof orphan);
    std::memcpy(At(block), &orphan, sizeof orphan);
    Poison(block, block + sizeof orphan);
    orphans_ = block;
}

void TRegionPart::AdoptOrphans(std::uint64_t now) noexcept {
    while (orphans_ != 0) {
        TOrphan orphan{};
        Unpoison(orphans_, orphans_ + sizeof orphan);
        std::memcpy(&orphan, At(orphans_), sizeof orphan);
        Poison(orphans_, orphans_ + sizeof orphan);
        if (!Free(orphans_, orphan.bytes, now))
            return;
        orphans_ = orphan.next;
    }
}

void TRegionPart::AddPages(Address from, Address to, std::uint64_t now) noexcept {
    if (from >= to)
        return;
    pageBytes_ += to - from;
    freedNow_ += to - from;
    // Pages freed within a step of those beside them join them and take their age, which merging never
    // makes younger: otherwise each freed block would keep pages of its own.
    const auto recent = [&](const TFreePages& pages) { return pages.since + kStep > now; };
    auto next = pages_.lower_bound(from);
    auto previous = next == pages_.begin() ? pages_.end() : std::prev(next);
    if (previous != pages_.end() && previous->second.to == from && recent(previous->second)) {
        previous->second.to = to;
        if (next != pages_.end() && next->first == to && recent(next->second)) {
            previous->second.to = next->second.to;
            if (next->second.since < previous->second.since) {
                auto age = pagesByAge_.extract({previous->second.since, previous->first});
                age.value().first = previous->second.since = next->second.since;
                pagesByAge_.insert(std::move(age));
            }
            pagesByAge_.erase({next->second.since, next->first});
            pages_.erase(next);
        }
        return;
    }
    if (next != pages_.end() && next->first == to && recent(next->second)) {
        auto age = pagesByAge_.extract({next->second.since, next->first});
        auto pages = pages_.extract(next);
        age.value().second = pages.key() = from;
        pagesByAge_.insert(std::move(age));
        pages_.insert(std::move(pages));
        return;
    }
    try {
        const auto added = pages_.emplace(from, TFreePages{to, now}).first;
        try {
            pagesByAge_.emplace(now, from);
        } catch (...) {
            pages_.erase(added);
            throw;
        }
    } catch (...) {
        // Without room to keep them, the pages go back at once.
        Advise(from, to, MADV_DONTNEED);
        pageBytes_ -= to - from;
    }
}

void TRegionPart::MakeResident(Address from, Address to, std::uint64_t now) noexcept {
    static const bool allowed = HugePagesAllowed();
    if (!allowed)
        return;
    // Making a huge page whole would copy it with the process's mappings locked for writing, while the
    // part's other threads wait for its lock: the kernel's background merging does that instead.
    for (Address huge = from; huge < to; huge += kHugePage) {
        // One call in place of a fault for each page given back; where the kernel cannot (before Linux
        // 5.14), the pages fault one by one.
        if (::madvise(At(huge), kHugePage, kPopulateWrite) != 0)
            continue;
        // Its free pages are resident again: they join the free pages, and as those made resident for
        // blocks being cut they count as reused too, so that the rounds still count as reusing.
        const Address end = huge + kHugePage;
        auto run = runs_.upper_bound(huge);
        if (run != runs_.begin())
            --run;
        for (; run != runs_.end() && run->first < end; ++run) {
            Address at = std::max(RoundUp(run->first, page_), huge);
            const Address runTo = std::min(RoundDown(run->first + run->second, page_), end);
            while (at < runTo) {
                auto next = pages_.upper_bound(at);
                if (next != pages_.begin() && std::prev(next)->second.to > at) {
                    at = std::prev(next)->second.to;
                    continue;
                }
                const Address gapTo = next != pages_.end() && next->first < runTo ? next->first : runTo;
                AddPages(at, gapTo, now);
                takenNow_ += gapTo - at;
                at = gapTo;
            }
        }
    }
}

std::size_t TRegionPart::TakePages(Address from, Address to) noexcept {
    std::size_t resident = 0;
    auto at = pages_.lower_bound(from);
    if (at != pages_.begin() && std::prev(at)->second.to > from)
        --at;
    while (at != pages_.end() && at->first < to) {
        const Address pagesFrom = at->first;
        const TFreePages pages = at->second;
        const std::size_t taken = std::min(to, pages.to) - std::max(from, pagesFrom);
        pageBytes_ -= taken;
        takenNow_ += taken;
        resident += taken;
        auto age = pagesByAge_.extract({pages.since, pagesFrom});
        auto node = pages_.extract(at++);
        if (pagesFrom < from) {
            // The pages before the block stay free; those after it, if any, get bookkeeping of their own.
            node.mapped().to = from;
            pages_.insert(std::move(node));
            pagesByAge_.insert(std::move(age));
            if (pages.to > to) {
                try {
                    pages_.emplace(to, TFreePages{pages.to, pages.since});
                    pagesByAge_.emplace(pages.since, to);
                } catch (...) {
                    pages_.erase(to);
                    Advise(to, pages.to, MADV_DONTNEED);
                    pageBytes_ -= pages.to - to;
                }
            }
        } else if (pages.to > to) {
            node.key() = age.value().second = to;
            pages_.insert(std::move(node));
            pagesByAge_.insert(std::move(age));
        }
        if (pages.to >= to)
            break;
    }
    return resident;
}

void TRegionPart::GiveBack(Pages::iterator at, Address to) noexcept {
    // A huge page left with a few live pages is split, and only its free pages go; the kernel's
    // background merging may make such a page whole again while it runs.
    Advise(at->first, to, MADV_DONTNEED);
    pageBytes_ -= to - at->first;
    auto age = pagesByAge_.extract({at->second.since, at->first});
    auto node = pages_.extract(at);
    if (to < node.mapped().to) {
        node.key() = age.value().second = to;
        pages_.insert(std::move(node));
        pagesByAge_.insert(std::move(age));
    }
}

double TRegionPart::Budget(std::size_t later) const noexcept {
    const std::uint64_t decay = DecayTime();
    double budget = later == 0 ? static_cast<double>(freedNow_) : 0;
    for (std::size_t k = 0; (k + later) * kStep < decay; ++k)
        budget += Share((k + later) * kStep, hold_, decay) *
                  static_cast<double>(freed_[(newest_ + kSteps - k) % kSteps]);
    return budget;
}

void TRegionPart::Returned(std::size_t bytes, std::uint64_t now) noexcept {
    returned_ += bytes;
    if (returned_ < kHugePage)
        return;
    // A rest longer than the longest hold is not covered: its pages go back, as they would anyway.
    if (rest_ <= kLongestHold) {
        hold_ = std::max(hold_, std::min<std::uint64_t>(kLongestHold, RoundUp(rest_ + rest_ / 4, kStep)));
        returnedAt_ = now;
    }
    rest_ = 0;
}

void TRegionPart::HoldLazily() noexcept {
    // Pages left to the kernel before and not taken since are passed over by it quickly.
    for (const auto& [from, pages] : pages_)
        Advise(from, pages.to, MADV_FREE);
}

void TRegionPart::Decay(std::uint64_t now) noexcept {
    if (now >= stepStart_ + kStep) {
        const std::uint64_t steps = (now - stepStart_) / kStep;
        // A step whose blocks took more free pages than they freed, fast enough to use them all within
        // the horizon, reused the working set: its pages do not age, nor do they in the steps without
        // any use soon after it (a busy machine may leave a round's thread waiting that long). A step
        // that freed more than it took ends the reuse.
        if (takenNow_ > freedNow_ && (takenNow_ - freedNow_) * (kReuseHorizon / kStep) >= pageBytes_)
            reusedAt_ = stepStart_;
        else if (takenNow_ > 0 || freedNow_ > 0)
            reusedAt_ = stepStart_ - kReuseGap - 1;
        std::size_t aged = 0;
        for (std::uint64_t k = 0; k < steps && aged <= kSteps; ++k) {
            if (stepStart_ + k * kStep - reusedAt_ > kReuseGap) {
                newest_ = (newest_ + 1) % kSteps;
                freed_[newest_] = 0;
                ++aged;
            }
            if (k == 0)
                freed_[newest_] += freedNow_;
        }
        stepStart_ += steps * kStep;
        freedNow_ = 0;
        takenNow_ = 0;
        if (hold_ > kHold && now - returnedAt_ >= kForget) {
            hold_ = kHold;
            dueAt_.store(0, std::memory_order_relaxed);
        }
    }
    if (tailFrom_ < handedOutTo_ && now - usedAt_ >= kDecay)
        GiveBackTail();
    const double budget = Budget(0);
    while (static_cast<double>(pageBytes_) > budget && !pagesByAge_.empty()) {
        // The pages free for longest go first, in whole huge pages where they can, lest a page fault
        // take only a small page when they are used again.
        const auto oldest = pages_.find(pagesByAge_.begin()->second);
        const auto excess = static_cast<std::size_t>(static_cast<double>(pageBytes_) - budget);
        GiveBack(oldest,
                 std::min(oldest->second.to, RoundUp(oldest->first + std::max(excess, page_), kHugePage)));
    }
}

void TRegionPart::GiveBackTail() noexcept {
    // Making a split huge page resident again may have counted pages of the tail among the free pages:
    // they leave them, and were not taken by blocks.
    takenNow_ -= TakePages(tailFrom_, handedOutTo_);
    Advise(tailFrom_, handedOutTo_, MADV_DONTNEED);
    tailFrom_ = handedOutTo_;
}

std::uint64_t TRegionPart::ReturnUnusedPages(bool memoryShort) noexcept {
    // In order with the purger's mark of idleness and a release's look at it: a release either finds the
    // purger idle and wakes it, or this look finds its change.
    if (const std::uint64_t at = dueAt_.load(); !memoryShort && at != 0) {
        const std::uint64_t now = clock_();
        if (at == kNothingWaits)
            return kNothingWaits;
        if (now < at)
            return at - now;
    }
    const std::lock_guard guard(lock_);
    const std::uint64_t now = clock_();
    const std::uint64_t due = DueAfter(memoryShort, now);
    dueAt_.store(due == kNothingWaits ? kNothingWaits : now + std::max<std::uint64_t>(due, 1),
                 std::memory_order_relaxed);
    return due;
}

std::uint64_t TRegionPart::DueAfter(bool memoryShort, std::uint64_t now) noexcept {
    // Blocks orphaned while the part then stayed unused would otherwise stay resident until its next use.
    AdoptOrphans(now);
    Decay(now);
    if (memoryShort)
        HoldLazily();
    held_.store(pageBytes_, std::memory_order_relaxed);
    const std::uint64_t tailDue = tailFrom_ < handedOutTo_ ? usedAt_ + kDecay : kNothingWaits;
    if (pageBytes_ == 0)
        return tailDue == kNothingWaits ? kNothingWaits : tailDue - now;
    // The first step after which the budget, unused, would fall below the free pages: it only falls as
    // steps go by, and none is left after the decay.
    std::size_t later = 1;
    std::size_t last = DecayTime() / kStep;
    while (later < last) {
        const std::size_t middle = (later + last) / 2;
        if (Budget(middle) >= static_cast<double>(pageBytes_))
            later = middle + 1;
        else
            last = middle;
    }
    std::uint64_t due = std::min(tailDue, stepStart_ + later * kStep);
    // A learned hold forgotten makes the budget fall sooner.
    if (hold_ > kHold)
        due = std::min(due, RoundUp(returnedAt_ + kForget, kStep));
    return due > now ? due - now : 0;
}

void TRegionPart::ReturnFreePages() noexcept {
    const std::lock_guard guard(lock_);
    AdoptOrphans(clock_());
    GiveBackTail();
    while (!pages_.empty())
        GiveBack(pages_.begin(), pages_.begin()->second.to);
    freed_.fill(0);
    freedNow_ = 0;
    Changed();
}

void TRegionPart::Changed() noexcept {
    held_.store(pageBytes_, std::memory_order_relaxed);
    // Pages freed where none waited, or a tail made, are due some time: the next look reckons when.
    if (dueAt_.load(std::memory_order_relaxed) == kNothingWaits)
        dueAt_.store(0);
}

std::size_t TRegionPart::FreePageBytes() noexcept {
    const std::lock_guard guard(lock_);
    return pageBytes_;
}

} // namespace tslib::recordArena
