#pragma once
// Independent jobs 0..N-1 computed on several threads and handed on in their
// own order, so that the output is the same whatever the number of threads.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace morv::commands {

struct RunnerProgress {
    std::uint64_t finished = 0;  // computed and handed on, this time
    std::uint64_t pending = 0;   // not skipped, this time
    std::chrono::steady_clock::duration elapsed{};
};

// A set of job numbers held as runs of consecutive numbers, so that it takes
// room by its gaps, not by its size: the jobs a stopped sweep finished are one
// run from job 0, however many millions they are.
class JobRanges {
  public:
    // False when the job is held already. Cheapest in ascending order.
    bool add(std::uint64_t job);
    bool contains(std::uint64_t job) const;
    // The first job from `job` on that is not held.
    std::uint64_t firstNotHeldFrom(std::uint64_t job) const;
    // How many of the jobs below `limit` are held.
    std::uint64_t countBelow(std::uint64_t limit) const;
    std::uint64_t size() const { return countBelow(UINT64_MAX); }
    std::size_t rangeCount() const { return ranges_.size(); }

  private:
    struct Range {
        std::uint64_t first;
        std::uint64_t end;  // one past the last
    };
    // The range holding `job` or the first one after it.
    std::vector<Range>::const_iterator rangeFrom(std::uint64_t job) const;

    std::vector<Range> ranges_;  // ascending, with a gap between any two
};

struct OrderedJobs {
    std::uint64_t count = 0;
    unsigned threads = 1;
    // Jobs done before: they are neither computed nor handed on.
    JobRanges skipped;
    // Called once on each thread; the function it returns computes that thread's
    // jobs, so that it can own its working state.
    std::function<std::function<std::string(std::uint64_t job)>()> makeWorker;
    // Called on the calling thread, in job order; false stops the run.
    std::function<bool(std::uint64_t job, const std::string& result)> handOn;
    // Asked on the calling thread a few times a second; true stops the run.
    std::function<bool()> stopRequested = [] { return false; };
    std::function<void(const RunnerProgress&)> progress = [](const RunnerProgress&) {};
    // How far the threads may run ahead of the oldest job not yet handed on.
    std::uint64_t aheadPerThread = 256;
};

struct RunnerOutcome {
    RunnerProgress progress;
    bool complete = false;      // every job not skipped was handed on
    std::uint64_t dropped = 0;  // computed after a gap when the run stopped
};

// A stop lets the jobs being computed finish, hands on every job up to the first
// one missing, and drops the results after it.
RunnerOutcome runOrderedJobs(const OrderedJobs& jobs);

}  // namespace morv::commands
