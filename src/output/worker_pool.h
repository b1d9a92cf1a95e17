// Helper threads shared by the picture encoders, started on first need and kept for the life
// of the process: starting a thread for each picture cost about as much as the work it took
// over (7 ms a thread under Wine here). Portable.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "win/failure.h"

namespace velkaro {

class WorkerPool {
public:
    // Never destroyed: its helpers wait for work until the process ends.
    static WorkerPool& Instance() {
        static WorkerPool* pool = new WorkerPool;
        return *pool;
    }

    // Runs work(0) .. work(parts - 1) and returns when all have ended. The calling thread takes
    // part 0 and whatever no helper has taken yet, so fewer helpers (none, if none can be
    // started) only mean less at once. The parts must not throw.
    void Run(int parts, const std::function<void(int)>& work) {
        std::lock_guard<std::mutex> oneRunAtATime(run_);
        StartHelpers(parts - 1);
        std::unique_lock<std::mutex> lock(mutex_);
        work_ = &work;
        parts_ = parts;
        next_ = 1;
        unfinished_ = parts - 1;
        ++round_;
        lock.unlock();
        wake_.notify_all();
        work(0);
        lock.lock();
        TakeParts(lock);
        finished_.wait(lock, [this] { return unfinished_ == 0; });
        work_ = nullptr;
    }

private:
    void StartHelpers(int wanted) {
        while (static_cast<int>(helpers_.size()) < wanted) {
            try {
                helpers_.emplace_back([this] { Serve(); });
            } catch (...) {
                // The calling thread does the parts no helper takes.
                ReportFailure(L"Worker pool: starting a helper thread");
                return;
            }
        }
    }

    // With `lock` held: runs the parts not yet taken, one at a time, outside the lock.
    void TakeParts(std::unique_lock<std::mutex>& lock) {
        while (next_ < parts_) {
            const int part = next_++;
            lock.unlock();
            (*work_)(part);
            lock.lock();
            if (--unfinished_ == 0) finished_.notify_one();
        }
    }

    void Serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        unsigned seen = round_;
        for (;;) {
            wake_.wait(lock, [&] { return round_ != seen; });
            seen = round_;
            TakeParts(lock);
        }
    }

    std::mutex run_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::vector<std::thread> helpers_;
    const std::function<void(int)>* work_ = nullptr;
    int parts_ = 0, next_ = 0, unfinished_ = 0;
    unsigned round_ = 0;
};

template <typename Work>
void RunParallel(int parts, const Work& work) {
    if (parts <= 1) {
        work(0);
        return;
    }
    WorkerPool::Instance().Run(parts, work);
}

}  // namespace velkaro
