#pragma once

#include "tslib/recordRegion.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tslib::recordArena {

// A thread that gives back the region's free pages as their budget decays, also while no block comes or
// goes (the region itself looks only when it is used), and the blocks of threads that kept small blocks
// but stopped using them. While free pages are held it looks every kLook whether memory runs short, and
// then leaves them to the kernel. It starts with the first wake and sleeps without end while no free page
// is resident and no thread keeps blocks.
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
    }

    // Milliseconds between looks at the memory left while free pages are held: a process that fills
    // memory fast after freeing records finds them left to the kernel before it reaches its limit.
    static constexpr std::uint64_t kLook = 50;

private:
    void WakeIdle() noexcept;
    void Run();

    TRegion& region_;
    std::mutex lock_;
    std::condition_variable wake_;
    // Set while the thread does not wait for a time of its own (or does not run yet).
    std::atomic<bool> idle_{true};
    bool running_ = false;
};

} // namespace tslib::recordArena
