#pragma once
// What the frame of a front end tells about a run: its speed, changed a step at
// a time, and the title line with the live counts. Plain values and text, the
// same for every front end that has a title to set.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/frame.hpp"

namespace morv::platform {

// ---- Speed

// Generations a second; MaxSpeed runs them as fast as the step allows.
constexpr int MaxSpeed = -1;
constexpr int DefaultSpeed = 10;
constexpr int SlowestSpeed = 1;
// The fastest counted speed: a step up from above half of it goes to MaxSpeed,
// a step down from MaxSpeed comes back to it.
constexpr int FastestCountedSpeed = 1000;

// Each notch doubles (notches > 0) or halves (notches < 0) the speed, within
// SlowestSpeed..MaxSpeed; halving rounds down.
int speedAfterNotches(int speed, int notches);

// "10/s", or "max".
std::string speedText(int speed);

// ---- Title

constexpr std::string_view PlainTitle = "MORV";

// "MORV - generation 1,234 - goods 210 (12) - bads 180 (9) - 10/s": the
// generation shown, the plain units of each side with their military units in
// brackets, then the speed.
std::string runTitle(std::int64_t generation, const GenerationCounts& counts, int speed);

// A whole number with a comma between groups of three digits: 1,234,567.
std::string groupedDigits(std::int64_t value);

// Setting a title costs a round trip to the display or the terminal: at most
// one every TitlePeriodMs.
constexpr double TitlePeriodMs = 250;
struct TitleClock {
    std::string shown{PlainTitle};
    double lastChangeMs = -TitlePeriodMs;
};
// True when text differs from what is shown and the period has passed since
// the last change, which the caller then makes; urgent skips the wait (leaving
// the run, or a speed change the user should see at once).
bool titleDue(TitleClock& clock, const std::string& text, double nowMs, bool urgent = false);

// The title of a front end that watches the run: the last counted frame's
// counts and the speed while the run goes, PlainTitle outside it. Each call
// that tells of a change answers the text to set now, if the title is to change.
class RunTitle {
  public:
    // Whether a frame shown at that time could change the title: only then are
    // its counts worth taking (the first frame of a run always is).
    bool countsWanted(double shownAtMs) const;
    // A frame of the run has been shown at that speed; one without counts
    // leaves the title as it is.
    std::optional<std::string> frameShown(const FrameInfo& info, int speed, double nowMs);
    // The speed changed: shown at once while the run goes.
    std::optional<std::string> speedChanged(int speed, double nowMs);
    // The run is left (the text screen, the end of the program): at once.
    std::optional<std::string> runLeft(double nowMs);

  private:
    std::optional<std::string> due(const std::string& text, double nowMs, bool urgent);

    std::optional<FrameInfo> lastCounted_;  // of the run going on; none outside a run
    TitleClock clock_;
};

// The period of one generation at a counted speed; 0 for MaxSpeed.
double generationPeriodMs(int speed);

}  // namespace morv::platform
