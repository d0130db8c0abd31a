/*
 * Keeps a run at its speed: a generation clock says when a frame may be shown, a title object when
 * its text changes. A wheel notch can arrive during the wait and moves both to the new speed.
 */
#include "platform/front_ends/run_pace.hpp"

#include <algorithm>

#include "platform/pc/keyboard.hpp"

namespace morv::platform {

RunPace::RunPace(int speed, Clock nowMs) : nowMs_(nowMs), speed_(speed) {
    generations_.periodMs = platform::generationPeriodMs(speed_);
}

bool RunPace::countsWanted() const {
    double shownAt = nowMs_();
    if (speed_ != MaxSpeed) {
        shownAt = std::max(shownAt, pacing::nextGenerationDue(generations_));
    }
    return title_.countsWanted(shownAt);
}

bool RunPace::awaitGeneration(const FrameInfo& info, const WaitUntil& waitUntil) {
    if (speed_ == MaxSpeed) {
        return false;
    }
    if (info.runStarts) {
        pacing::startGenerations(generations_, nowMs_());
        return true;
    }
    // A notch moves the due time, so the wait begins again with the new one, unless a break or
    // MaxSpeed ends it.
    do {
        speedChanged_ = false;
        waitUntil(pacing::nextGenerationDue(generations_));
    } while (speedChanged_ && speed_ != MaxSpeed && !keyboard::breakPending());
    if (speed_ != MaxSpeed) {
        pacing::generationShown(generations_, nowMs_());
    }
    return true;
}

std::optional<std::string> RunPace::frameShown(const FrameInfo& info) {
    return title_.frameShown(info, speed_, nowMs_());
}

std::optional<std::string> RunPace::wheel(int notches) {
    const int speed = speedAfterNotches(speed_, notches);
    if (notches == 0 || speed == speed_) {
        return std::nullopt;
    }
    speed_ = speed;
    speedChanged_ = true;
    generations_.periodMs = platform::generationPeriodMs(speed_);
    const double now = nowMs_();
    // The old count would not fit the new period: 50 generations at 10/s, then 20/s, would put the
    // next at 2550 ms when 5000 have passed.
    pacing::startGenerations(generations_, now);
    return title_.speedChanged(speed_, now);
}

std::optional<std::string> RunPace::runLeft() {
    return title_.runLeft(nowMs_());
}

}  // namespace morv::platform
