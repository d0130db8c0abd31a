// Jobs computed on many threads come out in their own order, skipped jobs stay
// out, and a stop hands on whole results only, up to the first one missing.
#include "commands/ordered_runner.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace morv::commands {
namespace {

// Uneven work, so that later jobs often finish before earlier ones.
std::string slowSquare(std::uint64_t job) {
    // (job * 7919) % 13 runs from 0 to 12, so the sleep lasts 0 to 1800 microseconds. Job 6 sleeps
    // 1800 and job 7 just 150, so two threads starting them together finish them in the wrong
    // order.
    std::this_thread::sleep_for(std::chrono::microseconds((job * 7919) % 13 * 150));
    return std::to_string(job * job);
}

// Both vectors grow together, so jobs[i] and results[i] come from the same hand-on. They have no
// lock, so the tests rely on hand-ons that do not overlap, however many threads compute.
struct Collected {
    std::vector<std::uint64_t> jobs;
    std::vector<std::string> results;
};

// The hand-on holds a reference to out, so out has to outlive the run. Tests replace single fields
// of the returned jobs before they start them.
OrderedJobs squares(std::uint64_t count, unsigned threads, Collected& out) {
    OrderedJobs jobs;
    jobs.count = count;
    jobs.threads = threads;
    jobs.makeWorker = [] { return slowSquare; };
    jobs.handOn = [&out](std::uint64_t job, const std::string& result) {
        out.jobs.push_back(job);
        out.results.push_back(result);
        // True lets the run go on; false ends it, as AFailedHandOnStopsAtOnce shows.
        return true;
    };
    return jobs;
}

TEST(OrderedRunner, HandsOnInJobOrderWhateverTheThreads) {
    for (const unsigned threads : {1u, 3u, 8u}) {
        Collected out;
        OrderedJobs jobs = squares(200, threads, out);
        jobs.aheadPerThread = 4;  // keeps the threads close together
        const RunnerOutcome outcome = runOrderedJobs(jobs);
        // An ASSERT and not an EXPECT, since the loop below would index past the end of a shorter
        // list.
        ASSERT_EQ(out.jobs.size(), 200u) << threads << " threads";
        for (std::uint64_t i = 0; i < 200; ++i) {
            ASSERT_EQ(out.jobs[i], i);
            ASSERT_EQ(out.results[i], std::to_string(i * i));
        }
        EXPECT_TRUE(outcome.complete);
        EXPECT_EQ(outcome.progress.finished, 200u);
        EXPECT_EQ(outcome.dropped, 0u);
    }
}

TEST(OrderedRunner, SkippedJobsAreNeitherComputedNorHandedOn) {
    Collected out;
    std::atomic<int> computedSkipped{0};
    OrderedJobs jobs = squares(50, 4, out);
    for (std::uint64_t job = 0; job < 50; ++job) {
        // The 17 multiples of 3 from 0 to 48 and the last job, 49, make 18 skipped jobs and leave
        // 32 to compute.
        if (job % 3 == 0 || job == 49) {
            jobs.skipped.add(job);
        }
    }
    jobs.skipped.add(70);  // beyond the jobs: counts for nothing
    // Several threads may call the worker at once, hence the atomic counter for jobs that should
    // not have reached it.
    jobs.makeWorker = [&computedSkipped] {
        return [&computedSkipped](std::uint64_t job) {
            if (job % 3 == 0 || job == 49) {
                ++computedSkipped;
            }
            return slowSquare(job);
        };
    };
    const RunnerOutcome outcome = runOrderedJobs(jobs);
    std::vector<std::uint64_t> expected;
    for (std::uint64_t i = 0; i < 49; ++i) {
        if (i % 3 != 0) {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(out.jobs, expected);
    EXPECT_EQ(computedSkipped.load(), 0);
    // pending still reads 32 after a complete run: it is the number of jobs there were to do, not
    // of those left.
    EXPECT_EQ(outcome.progress.pending, expected.size());
    EXPECT_TRUE(outcome.complete);
}

// A resumed sweep whose finished runs reach further than the threads may run
// ahead: the threads must not wait for the runs that are already done.
TEST(OrderedRunner, ASkippedPrefixLongerThanTheWindowHoldsNoThreadBack) {
    // Whether a thread gets stuck depends on timing, so a single pass would prove little.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Collected out;
        OrderedJobs jobs = squares(1010, 3, out);
        // Three threads with 2 jobs each may run 6 jobs ahead. Counted from job 0, that window
        // would not reach job 1000, the first one to compute.
        jobs.aheadPerThread = 2;
        for (std::uint64_t job = 0; job < 1000; ++job) {
            jobs.skipped.add(job);
        }
        const RunnerOutcome outcome = runOrderedJobs(jobs);
        ASSERT_TRUE(outcome.complete);
        ASSERT_EQ(out.jobs.size(), 10u);
        EXPECT_EQ(out.jobs.front(), 1000u);
    }
}

// A std::set of the same jobs supplies the expected answers. In the case filled from both sides, 2
// extends 0-1 to 0-2, 4 extends 5-6 to 4-6, and 3 joins the two into one range.
TEST(JobRanges, HoldEachJobOnceInAsFewRangesAsTheGapsAllow) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> added;
        std::size_t ranges;
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"a prefix in order", {0, 1, 2, 3, 4, 5}, 1},
        {"a prefix backwards", {5, 4, 3, 2, 1, 0}, 1},
        {"holes", {0, 1, 2, 5, 6, 9}, 3},
        {"a hole filled from both sides", {0, 1, 5, 6, 2, 4, 3}, 1},
        {"scattered, then joined", {8, 2, 6, 4, 0, 1, 3, 5, 7}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobRanges held;
        const std::set<std::uint64_t> expected(c.added.begin(), c.added.end());
        for (const std::uint64_t job : c.added) {
            EXPECT_TRUE(held.add(job));
        }
        for (const std::uint64_t job : c.added) {
            EXPECT_FALSE(held.add(job)) << job << " again";
        }
        EXPECT_EQ(held.rangeCount(), c.ranges);
        EXPECT_EQ(held.size(), expected.size());
        // Runs past 9, the highest job added, so that questions beyond the last range are asked
        // too.
        for (std::uint64_t job = 0; job < 12; ++job) {
            EXPECT_EQ(held.contains(job), expected.count(job) == 1) << job;
            // Walks up to the first job not in the set: with the holes 0, 1, 2, 5, 6, 9, job 0
            // gives 3, job 3 gives 3 and job 5 gives 7.
            std::uint64_t free = job;
            while (expected.count(free) == 1) {
                ++free;
            }
            EXPECT_EQ(held.firstNotHeldFrom(job), free) << job;
            // The job itself is not counted: with the same holes, job 6 has 0, 1, 2 and 5 below
            // it, which makes 4.
            EXPECT_EQ(held.countBelow(job), static_cast<std::uint64_t>(std::distance(
                                                expected.begin(), expected.lower_bound(job))))
                << job;
        }
    }
}

TEST(OrderedRunner, AStopHandsOnAnUnbrokenPrefixAndDropsTheRest) {
    Collected out;
    OrderedJobs jobs = squares(100000, 6, out);
    std::atomic<bool> stop{false};
    jobs.handOn = [&](std::uint64_t job, const std::string& result) {
        out.jobs.push_back(job);
        out.results.push_back(result);
        if (job == 40) {
            stop = true;
        }
        // True even for job 40, so that the end comes from stopRequested and not from a refused
        // hand-on.
        return true;
    };
    jobs.stopRequested = [&stop] { return stop.load(); };
    const RunnerOutcome outcome = runOrderedJobs(jobs);
    EXPECT_FALSE(outcome.complete);
    // Jobs 0 to 40 were handed on before the flag was set. More may follow, so the exact number is
    // left open.
    ASSERT_GE(out.jobs.size(), 41u);
    EXPECT_LT(out.jobs.size(), 100000u);
    for (std::size_t i = 0; i < out.jobs.size(); ++i) {
        ASSERT_EQ(out.jobs[i], i) << "no gap in what was handed on";
        ASSERT_EQ(out.results[i], std::to_string(i * i));
    }
    EXPECT_EQ(outcome.progress.finished, out.jobs.size());
    // Whatever was computed and not handed on is counted as dropped, never
    // handed on in part.
    EXPECT_LE(outcome.dropped, 6u * 256u);
}

TEST(OrderedRunner, AFailedHandOnStopsAtOnce) {
    Collected out;
    OrderedJobs jobs = squares(1000, 4, out);
    jobs.handOn = [&out](std::uint64_t job, const std::string&) {
        // Returns before the push, so out holds jobs 0 to 9. The refused job must not count as
        // finished either: both numbers are 10.
        if (job == 10) {
            return false;
        }
        out.jobs.push_back(job);
        return true;
    };
    const RunnerOutcome outcome = runOrderedJobs(jobs);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(out.jobs.size(), 10u);
    EXPECT_EQ(outcome.progress.finished, 10u);
}

TEST(OrderedRunner, ThreadsRunNoFurtherAheadThanAllowed) {
    // Job 0 is slow; the others may only run `ahead` jobs past it meanwhile.
    std::atomic<std::uint64_t> highest{0};
    std::atomic<bool> firstDone{false};
    std::atomic<std::uint64_t> highestWhileFirstRan{0};
    OrderedJobs jobs;
    jobs.count = 500;
    jobs.threads = 4;
    jobs.aheadPerThread = 5;  // 20 jobs in all
    jobs.makeWorker = [&] {
        return [&](std::uint64_t job) {
            if (job == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                highestWhileFirstRan = highest.load();
                firstDone = true;
            } else {
                // Raises highest to job without a lock. A failed exchange loads the current value
                // into seen: if job 7 saw 5 and another thread stored 9, the loop ends because 7
                // is not above 9.
                std::uint64_t seen = highest.load();
                while (job > seen && !highest.compare_exchange_weak(seen, job)) {
                }
            }
            return std::string("x");
        };
    };
    jobs.handOn = [](std::uint64_t, const std::string&) { return true; };
    EXPECT_TRUE(runOrderedJobs(jobs).complete);
    EXPECT_TRUE(firstDone.load());
    // With job 0 unfinished, the window of 20 covers jobs 0 to 19.
    EXPECT_LT(highestWhileFirstRan.load(), 20u);
    // Shows that other jobs did run during the sleep; a runner that simply waited for job 0 would
    // pass the check above.
    EXPECT_GT(highestWhileFirstRan.load(), 0u);
}

}  // namespace
}  // namespace morv::commands
