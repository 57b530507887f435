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
    Start(count, body);
    Finish();
}

void GridWorkers::Start(int count, const RangeBody& body)
{
    assert(count >= 0);
    run_mutex_.lock();
    // Without ranges (no workers, or nothing to do) Finish runs body itself.
    started_ = Job{0, &body, count, 0, 0};
    if (workers_.empty() || count == 0) return;
    const int range_size = std::max(1, count / (Threads() * ranges_per_thread));
    const auto ranges = static_cast<std::uint32_t>((count + range_size - 1) / range_size);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        body_ = &body;
        count_ = count;
        range_size_ = range_size;
        ranges_ = ranges;
        ranges_done_ = 0;
        ++job_;
        next_range_.store(std::uint64_t{job_} << 32, std::memory_order_relaxed);
        started_ = Current_job();
    }
    // One range needs no second thread.
    if (ranges > 1) wake_.notify_all();
}

void GridWorkers::Finish()
{
    const std::unique_lock<std::mutex> run(run_mutex_, std::adopt_lock);
    if (started_.ranges == 0) {
        if (started_.count > 0) (*started_.body)(1, started_.count);
        started_ = Job{};
        return;
    }
    const std::uint32_t mine = Take_ranges(started_);
    std::unique_lock<std::mutex> lock(mutex_);
    ranges_done_ += mine;
    // Only ranges a worker has taken are waited for: once the caller has taken the rest, a
    // worker still waking up is not waited for.
    done_.wait(lock, [this] { return ranges_done_ == ranges_; });
    body_ = nullptr;
    started_ = Job{};
}

GridWorkers::Job GridWorkers::Current_job() const
{
    return {job_, body_, count_, range_size_, ranges_};
}

void GridWorkers::Work_loop()
{
    std::uint32_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || job_ != seen; });
        if (stop_) return;
        seen = job_;
        // A job that is already over has no range left, so its body (gone by now) is not called.
        const Job job = Current_job();
        lock.unlock();
        const std::uint32_t done = Take_ranges(job);
        lock.lock();
        if (done == 0) continue;
        ranges_done_ += done;
        if (ranges_done_ == ranges_) done_.notify_one();
    }
}

std::uint32_t GridWorkers::Take_ranges(const Job& job)
{
    std::uint32_t done = 0;
    std::uint64_t next = next_range_.load(std::memory_order_relaxed);
    for (;;) {
        // Claim the next range of this job, if the job is still the current one and has one.
        std::uint32_t r = 0;
        for (;;) {
            if (static_cast<std::uint32_t>(next >> 32) != job.number) return done;
            r = static_cast<std::uint32_t>(next);
            if (r >= job.ranges) return done;
            if (next_range_.compare_exchange_weak(next, next + 1, std::memory_order_relaxed)) break;
        }
        const long long first = static_cast<long long>(r) * job.range_size + 1;
        const int last = static_cast<int>(std::min<long long>(first + job.range_size - 1, job.count));
        (*job.body)(static_cast<int>(first), last);
        ++done;
        next = next_range_.load(std::memory_order_relaxed);
    }
}

GridWorkers& Shared_grid_workers()
{
    static GridWorkers workers(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    return workers;
}
