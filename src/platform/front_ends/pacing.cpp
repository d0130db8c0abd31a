#include "platform/front_ends/pacing.hpp"

#include <cmath>

namespace morv::platform::pacing {

bool frameDue(const FrameClock& clock, double nowMs) {
    return nowMs >= clock.nextFrameMs;
}

void framePresented(FrameClock& clock, double nowMs) {
    // The frames keep to a beat of one display refresh; a late one waits for the
    // next beat, as a display's own refresh would make it.
    clock.nextFrameMs += clock.periodMs;
    if (clock.nextFrameMs <= nowMs) {
        const double beatsBehind = std::floor((nowMs - clock.nextFrameMs) / clock.periodMs) + 1;
        clock.nextFrameMs += beatsBehind * clock.periodMs;
    }
}

void startGenerations(GenerationClock& clock, double nowMs) {
    clock.startMs = nowMs;
    clock.count = 0;
}

double nextGenerationDue(const GenerationClock& clock) {
    return clock.startMs + static_cast<double>(clock.count + 1) * clock.periodMs;
}

void generationShown(GenerationClock& clock, double nowMs) {
    const double due = nextGenerationDue(clock);
    ++clock.count;
    if (nowMs - due > MaxLagMs) {
        startGenerations(clock, nowMs);
    }
}

}  // namespace morv::platform::pacing
