/*
 * Computes numbered jobs on several threads and hands their results on in job order from the
 * calling thread. Each worker claims the next number, waits while it is too far ahead of the
 * oldest job not yet handed on, computes, and files the result in a map under that number. The
 * calling thread takes the results out in order, reports progress and looks for a stop request,
 * then joins the workers and sums up the outcome. One mutex guards all that the threads share.
 */
#include "dialogue/ordered_runner.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace morv::dialogue {

namespace {

constexpr auto ProgressInterval = std::chrono::milliseconds(200);

// What the threads share: the next job to claim, the results not yet handed on,
// and the oldest job still to hand on, which holds them back when too far ahead.
struct Shared {
    std::mutex mutex;
    std::condition_variable resultReady;
    std::condition_variable handedOn;
    std::map<std::uint64_t, std::string> results;
    std::uint64_t nextClaim = 0;
    std::uint64_t nextHandOn = 0;
    bool stopping = false;
};

// The list must be sorted in ascending order, both for this search and for the count of pending
// jobs.
bool skipped(const OrderedJobs& jobs, std::uint64_t job) {
    return std::binary_search(jobs.skipped.begin(), jobs.skipped.end(), job);
}

void work(const OrderedJobs& jobs, Shared& shared, std::uint64_t ahead) {
    // Made once per thread and on that thread, so makeWorker may be running on several threads at
    // once.
    const auto compute = jobs.makeWorker();
    for (;;) {
        std::uint64_t job = 0;
        {
            std::unique_lock lock(shared.mutex);
            do {
                job = shared.nextClaim++;
            } while (job < jobs.count && skipped(jobs, job));
            // Limits how many results pile up behind a slow job: with ahead = 8 and job 0
            // unfinished, jobs 1 to 7 may be computed, but job 8 waits until nextHandOn is 1.
            shared.handedOn.wait(
                lock, [&] { return shared.stopping || job < shared.nextHandOn + ahead; });
            if (shared.stopping || job >= jobs.count) {
                return;
            }
        }
        // Runs without the lock; otherwise the threads would compute one after another.
        std::string result = compute(job);
        {
            std::lock_guard lock(shared.mutex);
            shared.results.emplace(job, std::move(result));
        }
        // One wake-up is enough, since the thread in runOrderedJobs is the sole waiter.
        shared.resultReady.notify_one();
    }
}

}  // namespace

RunnerOutcome runOrderedJobs(const OrderedJobs& jobs) {
    const auto started = std::chrono::steady_clock::now();
    RunnerOutcome outcome;
    // Skipped numbers at or past count must not lower pending: count 10 with 2, 5 and 12 skipped
    // gives 10 - 2 = 8.
    const auto below = std::lower_bound(jobs.skipped.begin(), jobs.skipped.end(), jobs.count);
    outcome.progress.pending =
        jobs.count - static_cast<std::uint64_t>(below - jobs.skipped.begin());
    Shared shared;
    const unsigned threadCount = std::max(1u, jobs.threads);
    // At least 1, because with 0 even the oldest job would be held back.
    const std::uint64_t ahead = std::max<std::uint64_t>(1, jobs.aheadPerThread * threadCount);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t) {
        threads.emplace_back(work, std::cref(jobs), std::ref(shared), ahead);
    }

    bool stopped = false;
    auto lastProgress = started;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        while (shared.nextHandOn < jobs.count && skipped(jobs, shared.nextHandOn)) {
            ++shared.nextHandOn;
        }
        if (shared.nextHandOn >= jobs.count) {
            break;
        }
        const auto ready = shared.results.find(shared.nextHandOn);
        const bool found = ready != shared.results.end();
        if (found) {
            const std::uint64_t job = ready->first;
            // Moved out and erased before the lock is released, so handOn can take its time while
            // workers add to the map.
            const std::string result = std::move(ready->second);
            shared.results.erase(ready);
            lock.unlock();
            const bool handed = jobs.handOn(job, result);
            lock.lock();
            if (!handed) {
                break;
            }
            ++shared.nextHandOn;
            ++outcome.progress.finished;
            shared.handedOn.notify_all();
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastProgress >= ProgressInterval) {
            lastProgress = now;
            outcome.progress.elapsed = now - started;
            lock.unlock();
            jobs.progress(outcome.progress);
            const bool stop = jobs.stopRequested();
            lock.lock();
            if (stop) {
                stopped = true;
                break;
            }
        }
        if (!found) {
            // The timeout keeps progress and stop requests going during long jobs. It also picks
            // up a result that was stored while the lock was released for the progress call.
            shared.resultReady.wait_for(lock, ProgressInterval);
        }
    }

    // On a stop the jobs being computed finish, and those that close the gap
    // are handed on; nothing more is handed on once handing on failed.
    shared.stopping = true;
    shared.handedOn.notify_all();
    lock.unlock();
    for (auto& thread : threads) {
        thread.join();
    }
    lock.lock();
    if (stopped) {
        // With nextHandOn at 4 and results 4, 5 and 7 left, 4 and 5 are handed on and 7 counts as
        // dropped, unless 6 is a skipped job.
        for (auto ready = shared.results.begin(); ready != shared.results.end();) {
            while (shared.nextHandOn < jobs.count && skipped(jobs, shared.nextHandOn)) {
                ++shared.nextHandOn;
            }
            if (ready->first != shared.nextHandOn || !jobs.handOn(ready->first, ready->second)) {
                break;
            }
            ++shared.nextHandOn;
            ++outcome.progress.finished;
            ready = shared.results.erase(ready);
        }
    }
    outcome.dropped = shared.results.size();
    outcome.complete = outcome.progress.finished == outcome.progress.pending;
    outcome.progress.elapsed = std::chrono::steady_clock::now() - started;
    return outcome;
}

}  // namespace morv::dialogue
