// SPDX-License-Identifier: GPL-3.0-or-later
// Persistent worker threads that share out the points of the frequency grid.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads, started once, that run one job at a time: the 1-based points
// 1..count are cut into ranges, and each thread (the caller's included) takes the next free
// range until none is left. Which thread computes a point never changes what it computes.
class GridWorkers {
public:
    // Range handler: computes points first..last (1-based, inclusive).
    using RangeBody = std::function<void(int first, int last)>;

    // threads >= 1 counts the calling thread: threads - 1 workers are started here.
    explicit GridWorkers(int threads);
    // Stops and joins the workers.
    ~GridWorkers();
    GridWorkers(const GridWorkers&) = delete;
    GridWorkers& operator=(const GridWorkers&) = delete;

    // Runs body over 1..count (count >= 0) and returns when every range is done. Calls from
    // several threads are served one after another.
    void Run(int count, const RangeBody& body);

    // Threads that share a job, the caller's included.
    int Threads() const { return static_cast<int>(workers_.size()) + 1; }

private:
    void Work_loop();
    // Takes ranges of the current job until none is left.
    void Take_ranges();

    std::mutex run_mutex_;  // one job at a time
    std::mutex mutex_;      // guards the fields below up to next_range_
    std::condition_variable wake_;
    std::condition_variable done_;
    const RangeBody* body_ = nullptr;
    int count_ = 0;
    int range_size_ = 1;
    std::uint64_t generation_ = 0;  // counts the jobs handed out
    int busy_ = 0;                  // workers still on the current job
    bool stop_ = false;
    std::atomic<int> next_range_{0};
    std::vector<std::thread> workers_;
};

// The workers the spectrum uses: one thread per core, started on first use.
GridWorkers& Shared_grid_workers();
