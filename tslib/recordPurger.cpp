#include "tslib/recordPurger.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace tslib::recordArena {

void TPurger::WakeIdle() noexcept {
    {
        const std::lock_guard guard(lock_);
        if (!running_) {
            try {
                std::thread([this] { Run(); }).detach();
                running_ = true;
            } catch (const std::system_error&) {
                // Without a thread the region still gives back its unused pages, the next time it is used.
                return;
            }
        }
    }
    wake_.notify_one();
}

void TPurger::Run() {
    std::unique_lock guard(lock_);
    for (;;) {
        // Set before looking, so that a release after the look wakes the thread again.
        idle_.store(true);
        guard.unlock();
        const std::uint64_t due = region_.ReturnUnusedPages();
        guard.lock();
        if (due == TRegion::kNothingWaits) {
            wake_.wait(guard, [this] { return !idle_.load(); });
        } else {
            idle_.store(false);
            wake_.wait_for(guard, std::chrono::milliseconds(due));
        }
    }
}

void TPurger::BeforeFork() {
    lock_.lock();
    region_.lock();
}

void TPurger::AfterForkInParent() {
    region_.unlock();
    lock_.unlock();
}

void TPurger::AfterForkInChild() {
    region_.unlock();
    running_ = false;
    idle_.store(true);
    lock_.unlock();
}

} // namespace tslib::recordArena
