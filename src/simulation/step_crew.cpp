#include "simulation/step_crew.hpp"

namespace morv::simulation {

StepCrew::~StepCrew() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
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
        const int job = static_cast<int>(helpers_.size()) + 1;
        helpers_.emplace_back([this, job] { serve(job); });
    }
    {
        std::lock_guard lock(mutex_);
        work_ = &work;
        jobs_ = jobs;
        running_ = jobs - 1;
        ++round_;
    }
    wake_.notify_all();
    work(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return running_ == 0; });
    work_ = nullptr;
}

void StepCrew::serve(int job) {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_) {
            return;
        }
        seen = round_;
        if (job >= jobs_) {
            continue;
        }
        const std::function<void(int)>* work = work_;
        lock.unlock();
        (*work)(job);
        lock.lock();
        if (--running_ == 0) {
            done_.notify_one();
        }
    }
}

}  // namespace morv::simulation
