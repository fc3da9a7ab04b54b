#pragma once

#include "tslib/recordRegion.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tslib::recordArena {

// A thread that gives back the region's free pages once they stayed unused for the region's decay, also
// while no block comes or goes (the region itself looks only when it is used). It starts with the first
// release and sleeps without end while no free page is resident.
class TPurger {
public:
    explicit TPurger(TRegion& region) : region_(region) {}
    TPurger(const TPurger&) = delete;
    TPurger& operator=(const TPurger&) = delete;

    // After a block went back to the region: wakes the thread where it sleeps without end, or starts it.
    void Wake() noexcept {
        if (idle_.load(std::memory_order_relaxed) && idle_.exchange(false))
            WakeIdle();
    }

    // Around a fork, whose child has no thread but this one: nothing may be held then, and the child
    // starts its own purger when it needs one.
    void BeforeFork();
    void AfterForkInParent();
    void AfterForkInChild();

private:
    void WakeIdle() noexcept;
    void Run();

    TRegion& region_;
    std::mutex lock_;
    std::condition_variable wake_;
    // Set while the thread does not wait for pages due at a time of their own (or does not run yet).
    std::atomic<bool> idle_{true};
    bool running_ = false;
};

} // namespace tslib::recordArena
