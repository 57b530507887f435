// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/grid_workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "signal/plausibility.h"
#include "spectrum/spectrum.h"
#include "tests/random_table.h"

namespace {

// The 80 bits of an extended value (the rest of its storage is padding).
bool Same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

void Expect_same_bits(const Spectrum& a, const Spectrum& b)
{
    int differing = 0;
    for (int k = 1; k <= n_omega; ++k) {
        if (!Same_bits(a.U_re[k], b.U_re[k]) || !Same_bits(a.U_im[k], b.U_im[k]) ||
            !Same_bits(a.U_abs[k], b.U_abs[k]) || !Same_bits(a.U_phi[k], b.U_phi[k])) {
            if (++differing <= 3) ADD_FAILURE() << "grid point " << k << " differs";
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(Same_bits(a.U_abs_max, b.U_abs_max));
    EXPECT_TRUE(Same_bits(a.U_range, b.U_range));
}

TEST(GridWorkers, EveryPointOnceForAnyCountAndThreads)
{
    for (int threads : {1, 2, 3, 7}) {
        GridWorkers workers(threads);
        EXPECT_EQ(workers.Threads(), threads);
        for (int count : {0, 1, 2, 5, 63, 1000}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, " << count << " points");
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(count) + 2);
            workers.Run(count, [&](int first, int last) {
                ASSERT_LE(1, first);
                ASSERT_LE(first, last);
                ASSERT_LE(last, count);
                for (int k = first; k <= last; ++k) ++hits[static_cast<std::size_t>(k)];
            });
            for (int k = 1; k <= count; ++k) EXPECT_EQ(hits[static_cast<std::size_t>(k)], 1) << k;
            EXPECT_EQ(hits[0], 0);
            EXPECT_EQ(hits[static_cast<std::size_t>(count) + 1], 0);
        }
    }
}

// Started, a job runs on the workers while the caller does something else; Finish does the
// rest and returns with every point done once. Without workers, Finish computes it all.
TEST(GridWorkers, StartedJobRunsWhileTheCallerWorks)
{
    for (int threads : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        GridWorkers workers(threads);
        constexpr int count = 1000;
        std::vector<std::atomic<int>> hits(count + 1);
        std::atomic<int> done_by_workers{0};
        const std::thread::id caller = std::this_thread::get_id();
        const GridWorkers::RangeBody body = [&](int first, int last) {
            for (int k = first; k <= last; ++k) ++hits[static_cast<std::size_t>(k)];
            if (std::this_thread::get_id() != caller) done_by_workers += last - first + 1;
        };
        workers.Start(count, body);
        if (threads > 1) {
            // The caller's own work: here, waiting until a worker has computed something.
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (done_by_workers == 0 && std::chrono::steady_clock::now() < give_up) {
                std::this_thread::yield();
            }
            EXPECT_GT(done_by_workers, 0);
        } else {
            EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 0);
        }
        workers.Finish();
        for (int k = 1; k <= count; ++k) ASSERT_EQ(hits[static_cast<std::size_t>(k)], 1) << k;
        // The workers serve the next job as before.
        std::atomic<int> next{0};
        workers.Run(count, [&](int first, int last) { next += last - first + 1; });
        EXPECT_EQ(next, count);
    }
}

// Several threads may compute spectra at once (the window and a tool sharing the workers):
// their jobs run one after another and each gets its own result.
TEST(GridWorkers, CallersFromSeveralThreadsAreServedInTurn)
{
    GridWorkers workers(3);
    std::vector<std::thread> callers;
    std::vector<long long> sums(4, 0);
    for (std::size_t c = 0; c < sums.size(); ++c) {
        callers.emplace_back([&, c] {
            for (int round = 0; round < 50; ++round) {
                std::atomic<long long> sum{0};
                workers.Run(1000, [&](int first, int last) {
                    for (int k = first; k <= last; ++k) sum += k;
                });
                sums[c] += sum;
            }
        });
    }
    for (std::thread& t : callers) t.join();
    for (long long s : sums) EXPECT_EQ(s, 50LL * 500500);
}

// Many short jobs in a row, most of them over before a worker is awake: a worker that comes
// late for a job takes nothing of it nor of the next one. Every point is computed once, by its
// own job, while that job runs (the bodies are kept, so that a late call would be counted
// rather than undefined).
TEST(GridWorkers, LateWorkersTakeNothingOfLaterJobs)
{
    constexpr int jobs = 10000;
    std::vector<std::atomic<bool>> over(jobs);
    std::vector<std::atomic<int>> points(jobs);
    std::vector<std::atomic<long long>> sums(jobs);
    std::atomic<int> late_calls{0};
    std::deque<GridWorkers::RangeBody> bodies;
    {
        GridWorkers workers(3);
        for (int j = 0; j < jobs; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            // From one range to many: the long jobs keep the workers busy, the short ones are
            // often over before a worker wakes for them.
            const int count = j % 5 == 4 ? 400 : 1 + (j % 5) * 5;
            bodies.emplace_back([&, uj](int first, int last) {
                if (over[uj]) ++late_calls;
                for (int k = first; k <= last; ++k) {
                    // A little work per point, so that a range takes a moment.
                    volatile int spin = 0;
                    for (int w = 0; w < 200; ++w) spin = spin + w;
                    ++points[uj];
                    sums[uj] += k;
                }
            });
            workers.Run(count, bodies.back());
            over[uj] = true;
            const int computed = points[uj];
            const long long sum = sums[uj];
            if (computed != count || sum != count * (count + 1LL) / 2) {
                ADD_FAILURE() << "job " << j << " of " << count << " points: " << computed
                              << " computed, their numbers add up to " << sum;
                break;
            }
        }
    }
    EXPECT_EQ(late_calls, 0);
}

// The spectrum on several threads is the single-thread one, bit for bit: all 15 functions and
// random tables, both scales, on the shared workers and on an odd number of threads.
TEST(ComputeSpectrumThreads, BitIdenticalToOneThread)
{
    GridWorkers one(1);
    GridWorkers three(3);
    std::vector<SupportTable> tables;
    for (unsigned f = 0; f < predefined_count; ++f) {
        SupportTable table;
        Load_signal(table, f);
        tables.push_back(table);
    }
    std::mt19937 rng(20261217);
    for (int r = 0; r < 40; ++r) {
        tables.push_back(Random_plausible_table(rng));
        ASSERT_EQ(Check_plausibility(tables.back()).fault, PlausibilityFault::none);
    }
    auto single = std::make_unique<Spectrum>();
    auto shared = std::make_unique<Spectrum>();
    auto odd = std::make_unique<Spectrum>();
    for (std::size_t n = 0; n < tables.size(); ++n) {
        for (bool linear : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "table " << n << (linear ? " linear" : " dB"));
            Compute_spectrum(tables[n], linear, *single, one);
            Compute_spectrum(tables[n], linear, *shared);
            Compute_spectrum(tables[n], linear, *odd, three);
            Expect_same_bits(*single, *shared);
            Expect_same_bits(*single, *odd);
        }
    }
}

}  // namespace
