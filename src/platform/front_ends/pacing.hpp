#pragma once
// When a front end presents a picture and when the next generation of a run
// may follow: plain arithmetic on times in milliseconds, so that any front end
// can pace with it and a test can drive it with made-up times.
#include <cstdint>

namespace morv::platform::pacing {

// When the next picture may be presented: at most once per display refresh.
struct FrameClock {
    double periodMs = 1000.0 / 60.0;
    double nextFrameMs = 0;
};
bool frameDue(const FrameClock& clock, double nowMs);
void framePresented(FrameClock& clock, double nowMs);

// A run falling further behind its speed than this (a stall, a step slower
// than the speed) starts counting afresh instead of racing to catch up.
constexpr double MaxLagMs = 100;

// The generations of a run at a set speed. Counted from the moment the clock
// started, generation k is due at startMs + k * periodMs exactly, so a wait
// never rounds and a generation that comes a little late is made up by the
// ones after it: the rate holds over the run.
struct GenerationClock {
    double periodMs = 0;
    double startMs = 0;
    std::int64_t count = 0;  // generations since startMs
};

// The run starts (or resumes) with a generation shown at nowMs.
void startGenerations(GenerationClock& clock, double nowMs);
// When the next generation is due.
double nextGenerationDue(const GenerationClock& clock);
// The next generation is shown at nowMs (at or after its due time).
void generationShown(GenerationClock& clock, double nowMs);

}  // namespace morv::platform::pacing
