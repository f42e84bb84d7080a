#include "RowBands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Below this many pixels a draw takes well under 0.1 ms: waking a helper
// would cost more than it saves.
constexpr long kLargeDraw = 65536;
// Each taker's share is cut into this many bands, so a late helper's share
// is taken by the others.
constexpr int kBandsEach = 4;
constexpr int kMostHelpers = 3;
// A helper keeps looking for the next draw this long before it sleeps: the
// large draws of a frame come one after another, and waking a sleeping
// thread took longer than a small draw.
constexpr auto kStayAwake = std::chrono::microseconds(300);

int defaultHelpers() {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : std::min(kMostHelpers, int(processors) - 1);
}

inline void relax() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

class BandPool {
  public:
    ~BandPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& helper : helpers_) helper.join();
    }

    int wanted() const { return wanted_.load(std::memory_order_relaxed); }
    void setWanted(int helpers) {
        wanted_.store(std::clamp(helpers, 0, kMostHelpers), std::memory_order_relaxed);
    }

    void run(int rows, const std::function<void(int, int)>& draw) {
        int helpers = wanted();
        while (int(helpers_.size()) < helpers) {
            const int index = int(helpers_.size());
            try {
                helpers_.emplace_back([this, index] { help(index); });
            } catch (const std::system_error&) {
                helpers = index;  // as many as could be had
                setWanted(index);
            }
        }
        const int bands = std::min(rows, (helpers + 1) * kBandsEach);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            draw_ = &draw;
            rows_ = rows;
            bands_ = bands;
            taking_ = helpers;
            next_.store(0, std::memory_order_relaxed);
            done_.store(0, std::memory_order_relaxed);
            job_.store(job_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        }
        wake_.notify_all();
        take(draw, rows, bands);
        while (done_.load(std::memory_order_acquire) < bands) relax();
        // Closed: a helper that wakes from now on finds nothing to take, and
        // none still inside may touch the next job's counters.
        std::unique_lock<std::mutex> lock(mutex_);
        draw_ = nullptr;
        left_.wait(lock, [this] { return inside_ == 0; });
    }

  private:
    // Takes bands until none is left.
    void take(const std::function<void(int, int)>& draw, int rows, int bands) {
        for (int band = next_.fetch_add(1, std::memory_order_relaxed); band < bands;
             band = next_.fetch_add(1, std::memory_order_relaxed)) {
            const int first = int(long(rows) * band / bands);
            const int end = int(long(rows) * (band + 1) / bands);
            draw(first, end);
            done_.fetch_add(1, std::memory_order_release);
        }
    }

    void help(int index) {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            lock.unlock();
            const auto until = std::chrono::steady_clock::now() + kStayAwake;
            while (job_.load(std::memory_order_acquire) == seen &&
                   std::chrono::steady_clock::now() < until)
                relax();
            lock.lock();
            wake_.wait(lock, [&] {
                return stopping_ || (draw_ != nullptr && job_ != seen && index < taking_);
            });
            if (stopping_) return;
            seen = job_;
            const std::function<void(int, int)>& draw = *draw_;
            const int rows = rows_, bands = bands_;
            ++inside_;
            lock.unlock();
            take(draw, rows, bands);
            lock.lock();
            if (--inside_ == 0) left_.notify_all();
        }
    }

    std::atomic<int> wanted_{defaultHelpers()};
    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_, left_;
    // The job, under the mutex; its bands are counted without it.
    const std::function<void(int, int)>* draw_ = nullptr;
    int rows_ = 0, bands_ = 0, taking_ = 0, inside_ = 0;
    std::atomic<unsigned long> job_{0};  // written under the mutex
    bool stopping_ = false;
    std::atomic<int> next_{0}, done_{0};
};

BandPool& pool() {
    static BandPool bands;
    return bands;
}

}  // namespace

void drawInBands(int rows, long pixels, const std::function<void(int, int)>& draw) {
    if (rows <= 0) return;
    BandPool& bands = pool();
    if (pixels < kLargeDraw || rows < 2 || bands.wanted() == 0) {
        draw(0, rows);
        return;
    }
    bands.run(rows, draw);
}

void setBandHelpers(int helpers) {
    pool().setWanted(helpers);
}

int bandHelpers() {
    return pool().wanted();
}

}  // namespace engine
