#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads that share out numbered pieces of pure computation with the calling thread. The
// pieces must touch nothing but their own data; the caller waits until all are done.
namespace tslib {

class TWorkerPool {
public:
    // threads <= 0: one per core. The calling thread counts as one of them.
    explicit TWorkerPool(int threads);
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    int Size() const { return static_cast<int>(threads_.size()) + 1; }
    // Runs piece(index, worker) for index 0..count-1, worker being 0..Size()-1 and never shared by two
    // pieces at once; returns when all are done and then raises the first exception of any piece.
    void Run(int count, const std::function<void(int index, int worker)>& piece);

private:
    void Work(int worker);
    void TakePieces(int worker);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int, int)>* piece_ = nullptr;
    int count_ = 0;
    int next_ = 0;
    int busy_ = 0;
    unsigned long long round_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

} // namespace tslib
