#include "tslib/workerPool.h"

#include <algorithm>
#include <utility>

namespace tslib {

TWorkerPool::TWorkerPool(int threads) {
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int worker = 1; worker < threads; ++worker)
        threads_.emplace_back([this, worker] { Work(worker); });
}

TWorkerPool::~TWorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void TWorkerPool::Run(int count, const std::function<void(int, int)>& piece) {
    {
        const std::lock_guard lock(mutex_);
        piece_ = &piece;
        count_ = count;
        next_ = 0;
        busy_ = 0;
        failure_ = nullptr;
        ++round_;
    }
    wake_.notify_all();
    TakePieces(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return next_ >= count_ && busy_ == 0; });
    piece_ = nullptr;
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void TWorkerPool::TakePieces(int worker) {
    std::unique_lock lock(mutex_);
    while (next_ < count_) {
        const int index = next_++;
        ++busy_;
        lock.unlock();
        try {
            (*piece_)(index, worker);
        } catch (...) {
            lock.lock();
            if (!failure_)
                failure_ = std::current_exception();
            // The remaining pieces are not worth doing.
            next_ = count_;
            --busy_;
            continue;
        }
        lock.lock();
        --busy_;
    }
    if (busy_ == 0)
        done_.notify_all();
}

void TWorkerPool::Work(int worker) {
    unsigned long long seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_)
            return;
        seen = round_;
        lock.unlock();
        TakePieces(worker);
        lock.lock();
    }
}

} // namespace tslib
