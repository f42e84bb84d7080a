#include "Workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine {

namespace {

class WorkerPool {
  public:
    bool run(std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!started_) start();
        if (threads_ == 0) return false;
        queue_.push_back(std::move(work));
        wake_.notify_one();
        return true;
    }

  private:
    // Called under the mutex, once.
    void start() {
        started_ = true;
        const unsigned processors = std::thread::hardware_concurrency();
        const int wanted = std::clamp(int(processors) - 1, 1, 3);
        for (int i = 0; i < wanted; ++i) {
            try {
                std::thread([this] { serve(); }).detach();
                ++threads_;
            } catch (const std::system_error&) {
                break;  // as many as could be had
            }
        }
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            work();
            work = nullptr;  // what it held goes before the next wait
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool started_ = false;
    int threads_ = 0;
};

}  // namespace

bool runOnWorker(std::function<void()> work) {
    // Never destroyed: the workers wait on it until the process ends.
    static WorkerPool* const pool = new WorkerPool();
    return pool->run(std::move(work));
}

}  // namespace engine
