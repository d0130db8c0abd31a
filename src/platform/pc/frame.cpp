/*
 * Hands finished frames and the speaker's events to the registered recorders. finishFrame runs the
 * sequence for a frame: recorders, input, front end, with a check for a pending break before the
 * first and after each of the other two. The shared recorder list holds plain pointers it does not
 * own.
 */
#include "platform/pc/frame.hpp"

#include <algorithm>
#include <vector>

#include "platform/pc/front_end.hpp"
#include "platform/pc/keyboard.hpp"

namespace morv::platform {

namespace {

std::vector<FrameObserver*>& recorders() {
    static std::vector<FrameObserver*> observers;
    return observers;
}

template <typename Call>
void tellRecorders(Call call) {
    // A copy: an observer may remove itself while it is told.
    const std::vector<FrameObserver*> observers = recorders();
    // An observer added during the telling is not in the copy and hears from the next call on.
    for (FrameObserver* observer : observers) {
        call(*observer);
    }
}

}  // namespace

void addObserver(FrameObserver& observer) {
    recorders().push_back(&observer);
}

void removeObserver(FrameObserver& observer) {
    auto& observers = recorders();
    // Every entry with this address goes; an unknown observer changes nothing.
    observers.erase(std::remove(observers.begin(), observers.end(), &observer), observers.end());
}

bool frameCountsWanted() {
    return frontEnd().wantsCounts() ||
           std::any_of(recorders().begin(), recorders().end(),
                       [](const FrameObserver* observer) { return observer->wantsCounts(); });
}

void finishFrame(const FrameInfo& info) {
    keyboard::checkBreak();
    // The pixels are a view of the live framebuffer, so a recorder that needs them later must copy
    // them.
    const Frame frame{info, screen::displayMode, screen::framebuffer};
    tellRecorders([&](FrameObserver& observer) { observer.frameFinished(frame); });
    frontEnd().pollInput(false);
    // Input just polled may have brought a break, which then ends the program before the picture
    // is presented.
    keyboard::checkBreak();
    frontEnd().frameFinished(frame);
    keyboard::checkBreak();
}

bool runIsWatched() {
    return frontEnd().watchesRun();
}

namespace observers {

void leavingGraphics() {
    tellRecorders([](FrameObserver& observer) { observer.leavingGraphics(); });
}

void toneChanged(std::uint16_t hz) {
    tellRecorders([hz](FrameObserver& observer) { observer.toneChanged(hz); });
}

void timePassed(std::uint16_t ms) {
    tellRecorders([ms](FrameObserver& observer) { observer.timePassed(ms); });
}

void programEnding() {
    tellRecorders([](FrameObserver& observer) { observer.programEnding(); });
}

}  // namespace observers

}  // namespace morv::platform
