#pragma once

#include "tslib/recordRegion.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tslib::recordArena {

// A thread that gives back the region's free pages as their budget decays, also while no block comes or
// goes (the region itself looks only when it is used), and the blocks of threads that kept small blocks
// but stopped using them. It starts with the first wake and sleeps without end while no free page is
// resident and no thread keeps blocks.
//
// A forked child has no thread but the one that forked, and a copy of this object as the fork found it:
// its condition variable may count the parent's thread as waiting, and then a signal in the child waits
// for a thread that is not there. The child therefore makes a purger of its own in place of the copy,
// without a thread until it is first woken.
class TPurger {
public:
    explicit TPurger(TRegion& region) : region_(region) {}
    TPurger(const TPurger&) = delete;
    TPurger& operator=(const TPurger&) = delete;

    // After a block went back to the region, or a thread kept its first blocks: wakes the thread where it
    // sleeps without end, or starts it.
    void Wake() noexcept {
        if (idle_.load(std::memory_order_relaxed) && idle_.exchange(false))
            WakeIdle();
        else if (late_.load(std::memory_order_relaxed) && late_.exchange(false))
            WakeEarly();
    }

private:
    void WakeIdle() noexcept;
    void WakeEarly() noexcept;
    void Run();

    TRegion& region_;
    std::mutex lock_;
    std::condition_variable wake_;
    // Set while the thread does not wait for a time of its own (or does not run yet).
    std::atomic<bool> idle_{true};
    // Set while the thread sleeps past the end of the region's next step: pages freed meanwhile are left
    // to the kernel to take back at that end, which the thread must see to.
    std::atomic<bool> late_{false};
    bool running_ = false;
};

} // namespace tslib::recordArena
