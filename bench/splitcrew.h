// One array shared by threads kept between calls, the way the Python
// package's workers=N shares it, with nothing but the library's own calls
// involved: the calling thread and N - 1 helpers (asleep on a condition
// variable between calls) take chunks from a shared counter until none is
// left. zantrix_split_bench times it against other splits; the shared
// library zantrix_splitcrew hands it to the package's benchmark
// (bench/package_bench.py), which times it against workers=N in the same
// process.
#pragma once

#include "zantrix.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace zantrixbench {

struct span {
    const double* x;
    double* y;
    std::int64_t size;
};

// Chunks of about size / (16 threads), as the package cuts them, and at
// least 4096 abscissae.
inline std::int64_t crew_chunk(std::int64_t size, int threads) {
    return std::max<std::int64_t>(4096, size / (16 * std::int64_t{threads}));
}

class kept_threads {
  public:
    kept_threads(int helpers, zantrix_ytablearray_fn array) : array_(array) {
        for (int k = 0; k < helpers; ++k) {
            helpers_.emplace_back([this] { serve(); });
        }
    }
    kept_threads(const kept_threads&) = delete;
    kept_threads& operator=(const kept_threads&) = delete;
    ~kept_threads() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        wake_.notify_all();
        for (auto& helper : helpers_) {
            helper.join();
        }
    }

    // Table `number` at work.x into work.y, the helpers and the caller
    // taking chunks of `chunk`; returns when every chunk is done.
    void run(span work, std::int32_t number, std::int64_t chunk) {
        {
            std::lock_guard lock(mutex_);
            work_ = work;
            number_ = number;
            chunk_ = chunk;
            next_.store(0);
            running_ = static_cast<int>(helpers_.size());
            ++generation_;
        }
        wake_.notify_all();
        take_chunks();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
    }

  private:
    void take_chunks() {
        for (;;) {
            const std::int64_t first = next_.fetch_add(chunk_);
            if (first >= work_.size) {
                return;
            }
            const auto count = static_cast<std::int32_t>(std::min(chunk_, work_.size - first));
            array_(work_.x + first, &number_, &count, work_.y + first);
        }
    }

    void serve() {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return closing_ || generation_ != seen; });
                if (closing_) {
                    return;
                }
                seen = generation_;
            }
            take_chunks();
            std::lock_guard lock(mutex_);
            if (--running_ == 0) {
                done_.notify_one();
            }
        }
    }

    zantrix_ytablearray_fn array_;
    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    span work_{};
    std::int32_t number_ = 0;
    std::int64_t chunk_ = 1;
    std::atomic<std::int64_t> next_{0};
    int running_ = 0;
    std::uint64_t generation_ = 0;
    bool closing_ = false;
};

} // namespace zantrixbench
