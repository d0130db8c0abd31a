#pragma once
// A run as the front end that watches it keeps it: the speed of the moment,
// which the wheel steps, each generation waiting for its time at that speed,
// and the title that tells of both. The front end brings its clock and its own
// way of waiting, and sets the titles it is given.
#include <functional>
#include <optional>
#include <string>

#include "platform/front_ends/pacing.hpp"
#include "platform/front_ends/run_status.hpp"
#include "platform/pc/frame.hpp"

namespace morv::platform {

class RunPace {
  public:
    // A steady time in milliseconds.
    using Clock = double (*)();
    // Waits until that time; Ctrl-Break or speedChanged() may end it sooner.
    using WaitUntil = std::function<void(double untilMs)>;

    RunPace(int speed, Clock nowMs);

    int speed() const { return speed_; }
    // Of the speed of the moment; 0 at MaxSpeed.
    double generationPeriodMs() const { return generations_.periodMs; }

    // The speed changed since the wait under way began (or since it was forgotten).
    bool speedChanged() const { return speedChanged_; }
    void forgetSpeedChange() { speedChanged_ = false; }

    // Only a frame that can change the title is counted. At a counted speed the
    // frame is shown when it is due, not now.
    bool countsWanted() const;

    // Before a frame is shown: at a counted speed the run's first frame starts
    // the count and any other waits for its generation's time, at the speed of
    // the moment (a wheel notch during a long wait takes effect at once).
    // False at MaxSpeed, where nothing waits.
    bool awaitGeneration(const FrameInfo& info, const WaitUntil& waitUntil);

    // The frame has been shown: the title to set, if it changes.
    std::optional<std::string> frameShown(const FrameInfo& info);

    // Each notch away from the user (notches > 0) doubles the speed, each one
    // towards the user halves it; the run goes on at the new speed from now.
    // Answers the title to set at once, if it changes.
    std::optional<std::string> wheel(int notches);

    // The run is left (the text screen, the end of the program): the title to set.
    std::optional<std::string> runLeft();

  private:
    Clock nowMs_;
    int speed_;
    bool speedChanged_ = false;
    pacing::GenerationClock generations_;
    RunTitle title_;
};

}  // namespace morv::platform
