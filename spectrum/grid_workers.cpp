// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/grid_workers.h"

#include <algorithm>
#include <cassert>

namespace {

// Ranges per thread: small enough that a thread slowed by other programs hands its share on.
constexpr int ranges_per_thread = 8;

}  // namespace

GridWorkers::GridWorkers(int threads)
{
    assert(threads >= 1);
    workers_.reserve(static_cast<std::size_t>(threads - 1));
    for (int k = 1; k < threads; ++k) workers_.emplace_back([this] { Work_loop(); });
}

GridWorkers::~GridWorkers()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& w : workers_) w.join();
}

void GridWorkers::Run(int count, const RangeBody& body)
{
    assert(count >= 0);
    const std::lock_guard<std::mutex> run(run_mutex_);
    if (workers_.empty()) {
        if (count > 0) body(1, count);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        body_ = &body;
        count_ = count;
        range_size_ = std::max(1, count / (Threads() * ranges_per_thread));
        next_range_.store(0, std::memory_order_relaxed);
        busy_ = static_cast<int>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    Take_ranges();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    body_ = nullptr;
}

void GridWorkers::Work_loop()
{
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        lock.unlock();
        Take_ranges();
        lock.lock();
        if (--busy_ == 0) done_.notify_one();
    }
}

void GridWorkers::Take_ranges()
{
    // body_, count_ and range_size_ were written under mutex_ before the job was handed out
    // and stay fixed until every thread has reported back.
    for (;;) {
        const int r = next_range_.fetch_add(1, std::memory_order_relaxed);
        const long long first = static_cast<long long>(r) * range_size_ + 1;
        if (first > count_) return;
        const int last = static_cast<int>(std::min<long long>(first + range_size_ - 1, count_));
        (*body_)(static_cast<int>(first), last);
    }
}

GridWorkers& Shared_grid_workers()
{
    static GridWorkers workers(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    return workers;
}
