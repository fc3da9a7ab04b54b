#include "tslib/recordPurger.h"

#include "tslib/recordBlockCache.h"

#include <algorithm>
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
    constexpr std::uint64_t kNever = TRegion::kNothingWaits;
    // When the kept blocks of threads idle since the last look go back.
    std::uint64_t nextTrim = kNever;
    std::unique_lock guard(lock_);
    for (;;) {
        // Set before looking, so that a release after the look wakes the thread again.
        idle_.store(true);
        guard.unlock();
        std::uint64_t due = region_.ReturnUnusedPages();
        const std::uint64_t now = TRegion::SteadyMilliseconds();
        if (nextTrim == kNever || now >= nextTrim)
            nextTrim = blockCache::TrimIdle() ? now + TRegion::kDecay : kNever;
        if (nextTrim != kNever)
            due = std::min(due, nextTrim - now);
        if (region_.HeldBytes() > 0)
            due = std::min(due, kLook);
        guard.lock();
        if (due == kNever) {
            wake_.wait(guard, [this] { return !idle_.load(); });
        } else {
            idle_.store(false);
            wake_.wait_for(guard, std::chrono::milliseconds(due));
        }
    }
}

} // namespace tslib::recordArena
