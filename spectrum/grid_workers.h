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
// The caller waits only for ranges taken: a worker that wakes after the caller has taken
// every range finds nothing left, and the job is done without it.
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

    // Run in two halves, so that the caller can do other work while the workers begin: Start
    // hands the job to the workers and returns at once; Finish takes what is left in the
    // caller and returns when every range is done. body must outlive Finish, and the caller
    // must call Finish before it starts another job (a job of another thread waits for it).
    // Without workers, Finish computes everything.
    void Start(int count, const RangeBody& body);
    void Finish();

    // Threads that share a job, the caller's included.
    int Threads() const { return static_cast<int>(workers_.size()) + 1; }

private:
    // One job as a thread sees it when it joins.
    struct Job {
        std::uint32_t number;
        const RangeBody* body;
        int count;
        int range_size;
        std::uint32_t ranges;
    };

    void Work_loop();
    Job Current_job() const;  // call with mutex_ held
    // Takes ranges of job until none is left; returns how many it computed.
    std::uint32_t Take_ranges(const Job& job);

    std::mutex run_mutex_;  // one job at a time: held from Start to Finish
    Job started_{};  // the started job, for Finish
    std::mutex mutex_;      // guards the fields below up to next_range_
    std::condition_variable wake_;
    std::condition_variable done_;
    const RangeBody* body_ = nullptr;
    int count_ = 0;
    int range_size_ = 1;
    std::uint32_t job_ = 0;          // counts the jobs handed out
    std::uint32_t ranges_ = 0;       // ranges of the current job
    std::uint32_t ranges_done_ = 0;  // of those, computed and reported
    bool stop_ = false;
    // The current job's number (high half) and its next free range (low half): a thread that
    // comes late for one job can take no range of the next.
    std::atomic<std::uint64_t> next_range_{0};
    std::vector<std::thread> workers_;
};

// The workers the spectrum uses: one thread per core, started on first use.
GridWorkers& Shared_grid_workers();
