#include "simulation/step_crew.hpp"

#include <chrono>

namespace morv::simulation {

namespace {

// How long a helper, and the caller, look for the next step or the end of this
// one before they sleep: long enough to bridge the gap between the two halves
// of a step and between steps, short enough to cost nothing when idle.
constexpr auto SpinTime = std::chrono::microseconds(30);

template <typename Ready>
bool spinUntil(Ready&& ready) {
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    for (int k = 0;; ++k) {
        if (ready()) {
            return true;
        }
        std::this_thread::yield();
        if (k % 8 == 7 && std::chrono::steady_clock::now() > until) {
            return false;
        }
    }
}

}  // namespace

StepCrew::~StepCrew() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        round_.fetch_add(1);
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) {
        helper.join();
    }
}

void StepCrew::run(int jobs, const std::function<void(int)>& work) {
    if (jobs <= 1) {
        work(0);
        return;
    }
    while (static_cast<int>(helpers_.size()) < jobs - 1) {
        // A new helper waits for the round after the present one, so that it
        // takes no part in (nor counts itself out of) one that has ended.
        const int job = static_cast<int>(helpers_.size()) + 1;
        const std::uint64_t present = round_.load();
        helpers_.emplace_back([this, job, present] { serve(job, present); });
    }
    {
        std::lock_guard lock(mutex_);
        work_ = &work;
        jobs_ = jobs;
        running_.store(static_cast<int>(helpers_.size()));
        round_.fetch_add(1);
    }
    wake_.notify_all();
    work(0);
    if (!spinUntil([&] { return running_.load() == 0; })) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return running_.load() == 0; });
    }
}

void StepCrew::serve(int job, std::uint64_t seen) {
    for (;;) {
        if (!spinUntil([&] { return round_.load() != seen; })) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return round_.load() != seen; });
        }
        const std::function<void(int)>* work = nullptr;
        int jobs = 0;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
            seen = round_.load();
            work = work_;
            jobs = jobs_;
        }
        if (job < jobs) {
            (*work)(job);
        }
        if (running_.fetch_sub(1) == 1) {
            std::lock_guard lock(mutex_);
            done_.notify_one();
        }
    }
}

}  // namespace morv::simulation
