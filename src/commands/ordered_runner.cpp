/*
 * Computes numbered jobs on several threads and hands their results on in ascending order from the
 * calling thread. Workers claim the lowest job not yet claimed or skipped, compute it unlocked and
 * leave the result in a map; the caller takes out the one that is next in order. One mutex guards
 * this shared state, and two condition variables carry the news each way: a result is there, or
 * the window has moved. JobRanges holds the jobs to pass over as sorted ranges.
 */
#include "commands/ordered_runner.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace morv::commands {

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

// Runs on each thread with a compute function of its own, until a claim falls past the last job or
// the run is stopping.
void work(const OrderedJobs& jobs, Shared& shared, std::uint64_t ahead) {
    const auto compute = jobs.makeWorker();
    for (;;) {
        std::uint64_t job = 0;
        {
            std::unique_lock lock(shared.mutex);
            job = jobs.skipped.firstNotHeldFrom(shared.nextClaim);
            // Claimed under the lock, so no two threads compute the same job.
            shared.nextClaim = job + 1;
            // Bounds the results kept in memory: with nextHandOn 10 and ahead 4, jobs 10 to 13 may
            // start while 14 waits until job 10 is handed on.
            shared.handedOn.wait(
                lock, [&] { return shared.stopping || job < shared.nextHandOn + ahead; });
            if (shared.stopping || job >= jobs.count) {
                return;
            }
        }
        std::string result = compute(job);
        {
            std::lock_guard lock(shared.mutex);
            shared.results.emplace(job, std::move(result));
        }
        shared.resultReady.notify_one();
    }
}

}  // namespace

// Finds the first range ending after the job, which holds the job or lies wholly above it. With
// [0,3) and [5,8), job 3 gives the second range, as ends are exclusive.
std::vector<JobRanges::Range>::const_iterator JobRanges::rangeFrom(std::uint64_t job) const {
    return std::upper_bound(ranges_.begin(), ranges_.end(), job,
                            [](std::uint64_t j, const Range& r) { return j < r.end; });
}

// Keeps the ranges sorted, apart and never touching, which the searches rely on; returns false for
// a job already held. Jobs added in ascending order take the two short paths at the back.
bool JobRanges::add(std::uint64_t job) {
    if (ranges_.empty() || job > ranges_.back().end) {
        ranges_.push_back(Range{job, job + 1});
        return true;
    }
    if (job == ranges_.back().end) {
        ++ranges_.back().end;
        return true;
    }
    // Never the end here, since the job lies below the last range's end.
    const auto at = ranges_.begin() + (rangeFrom(job) - ranges_.cbegin());
    if (job >= at->first) {
        return false;
    }
    const bool joinsBefore = at != ranges_.begin() && std::prev(at)->end == job;
    const bool joinsAfter = at->first == job + 1;
    // The job fills a gap of one: adding 3 to [0,3) and [4,8) leaves [0,8).
    if (joinsBefore && joinsAfter) {
        std::prev(at)->end = at->end;
        ranges_.erase(at);
    } else if (joinsBefore) {
        ++std::prev(at)->end;
    } else if (joinsAfter) {
        --at->first;
    } else {
        ranges_.insert(at, Range{job, job + 1});
    }
    return true;
}

bool JobRanges::contains(std::uint64_t job) const {
    const auto at = rangeFrom(job);
    return at != ranges_.end() && job >= at->first;
}

// One step is enough because ranges never touch: the end of a range is itself not held.
std::uint64_t JobRanges::firstNotHeldFrom(std::uint64_t job) const {
    const auto at = rangeFrom(job);
    return at != ranges_.end() && job >= at->first ? at->end : job;
}

std::uint64_t JobRanges::countBelow(std::uint64_t limit) const {
    std::uint64_t count = 0;
    for (const Range& r : ranges_) {
        if (r.first >= limit) {
            break;
        }
        // The range across the limit counts in part: [0,3) and [5,8) below 6 give 3 + 1 = 4.
        count += std::min(r.end, limit) - r.first;
    }
    return count;
}

RunnerOutcome runOrderedJobs(const OrderedJobs& jobs) {
    const auto started = std::chrono::steady_clock::now();
    RunnerOutcome outcome;
    outcome.progress.pending = jobs.count - jobs.skipped.countBelow(jobs.count);
    Shared shared;
    shared.nextHandOn = jobs.skipped.firstNotHeldFrom(0);
    const unsigned threadCount = std::max(1u, jobs.threads);
    // At least 1, or no job would ever lie inside the window and every worker would wait.
    const std::uint64_t ahead = std::max<std::uint64_t>(1, jobs.aheadPerThread * threadCount);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t) {
        // The threads hold references to jobs and shared, so they must be joined before this
        // function returns.
        threads.emplace_back(work, std::cref(jobs), std::ref(shared), ahead);
    }

    bool stopped = false;
    auto lastProgress = started;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        // Passing over jobs done before moves the window too: threads may wait for it.
        if (const std::uint64_t next = jobs.skipped.firstNotHeldFrom(shared.nextHandOn);
            next != shared.nextHandOn) {
            shared.nextHandOn = next;
            shared.handedOn.notify_all();
        }
        if (shared.nextHandOn >= jobs.count) {
            break;
        }
        const auto ready = shared.results.find(shared.nextHandOn);
        const bool found = ready != shared.results.end();
        if (found) {
            const std::uint64_t job = ready->first;
            const std::string result = std::move(ready->second);
            shared.results.erase(ready);
            // Handing on runs unlocked so that workers can go on storing and claiming; the result
            // was taken out of the map first.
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
            // Asked only along with progress, so a stop is noticed at the next interval and not
            // after each job.
            const bool stop = jobs.stopRequested();
            lock.lock();
            if (stop) {
                stopped = true;
                break;
            }
        }
        if (!found) {
            // The wait is timed so that progress and stop requests are still served while a long
            // job runs.
            shared.resultReady.wait_for(lock, ProgressInterval);
        }
    }

    // On a stop the jobs being computed finish, and those that close the gap
    // are handed on; nothing more is handed on once handing on failed.
    shared.stopping = true;
    // Wakes the workers held back by the window, which would otherwise never end and block the
    // joins.
    shared.handedOn.notify_all();
    lock.unlock();
    for (auto& thread : threads) {
        thread.join();
    }
    lock.lock();
    if (stopped) {
        for (auto ready = shared.results.begin(); ready != shared.results.end();) {
            shared.nextHandOn = jobs.skipped.firstNotHeldFrom(shared.nextHandOn);
            // With 7, 8 and 10 stored and 7 next, 7 and 8 are handed on; 10 stays behind missing
            // job 9 and counts as dropped.
            if (ready->first != shared.nextHandOn || !jobs.handOn(ready->first, ready->second)) {
                break;
            }
            ++shared.nextHandOn;
            ++outcome.progress.finished;
            ready = shared.results.erase(ready);
        }
    }
    outcome.dropped = shared.results.size();
    // Judged by the count alone, so a stopped run whose last results closed the gap is still
    // complete.
    outcome.complete = outcome.progress.finished == outcome.progress.pending;
    outcome.progress.elapsed = std::chrono::steady_clock::now() - started;
    return outcome;
}

}  // namespace morv::commands
