/*
 * Builds a title from each finished frame and lets it through at most once per interval, keeping
 * the newest text so that the end of a run can still show it.
 */
#include "platform/front_ends/run_counter.hpp"

namespace morv::platform::window {

std::string counterTitle(const FrameInfo& frame) {
    const GenerationCounts& c = frame.counts;
    return std::string(PlainTitle) + " - generation " + std::to_string(frame.generation) +
           " - goods " + std::to_string(c.goods) + " + " + std::to_string(c.militaryGoods) +
           " military, bads " + std::to_string(c.bads) + " + " + std::to_string(c.militaryBads) +
           " military";
}

bool RunCounter::frameFinished(const FrameInfo& frame, double nowMs) {
    latest_ = counterTitle(frame);
    // A title equal to the one shown leaves nextMs_ alone. After one shown at 500 ms, a different
    // one waits until 600.
    if (nowMs < nextMs_ || latest_ == shown_) {
        return false;
    }
    shown_ = latest_;
    nextMs_ = nowMs + CounterIntervalMs;
    return true;
}

bool RunCounter::runStops() {
    nextMs_ = 0;  // the run's next frame, after a pause, shows at once
    if (latest_ == shown_) {
        return false;
    }
    shown_ = latest_;
    return true;
}

}  // namespace morv::platform::window
