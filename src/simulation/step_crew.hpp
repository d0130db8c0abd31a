#pragma once
// Helper threads that stay with a field from step to step, so that a step on
// many cores costs a wake-up rather than the start of a thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace morv::simulation {

class StepCrew {
  public:
    StepCrew() = default;
    // A copy starts without helpers: each field has a crew of its own.
    StepCrew(const StepCrew&) {}
    StepCrew& operator=(const StepCrew&) { return *this; }
    ~StepCrew();

    // Runs work(0) .. work(jobs - 1), work(0) on the calling thread, the others
    // on helpers, and returns when all have returned. work must not throw.
    void run(int jobs, const std::function<void(int)>& work);

  private:
    void serve(int job, std::uint64_t seen);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* work_ = nullptr;
    int jobs_ = 0;
    // Helpers still at work in this round, every helper counted (those without a job too).
    std::atomic<int> running_ = 0;
    std::atomic<std::uint64_t> round_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> helpers_;
};

}  // namespace morv::simulation
