#pragma once
// The live counter of a run in the window's title bar: the generation shown and
// the units of each side, so that a run can be followed (and a pause found
// where it stopped) without a recording. The window's title is its own frame,
// not the PC's screen, so nothing a script reads changes.
#include <string>

#include "platform/pc/frame.hpp"

namespace morv::platform::window {

// The title before the first frame of a run.
inline constexpr const char* PlainTitle = "MORV";

// A title bar is redrawn by the desktop, which a fast run would flood: the
// counter moves at most this often, and shows the last frame when the run stops.
inline constexpr double CounterIntervalMs = 100;

// "MORV - generation 12 - goods 300 + 20 military, bads 280 + 15 military".
std::string counterTitle(const FrameInfo& frame);

// When the counter next shows a frame: the first frame at once, then one at
// most every CounterIntervalMs, and the latest when the run stops.
class RunCounter {
  public:
    // The frame just finished; true when its title is to be shown now.
    bool frameFinished(const FrameInfo& frame, double nowMs);
    // The run stops (graphics mode is left): true when the latest frame's title
    // is not the one shown.
    bool runStops();

    const std::string& title() const { return latest_; }

  private:
    std::string latest_ = PlainTitle;
    std::string shown_ = PlainTitle;
    double nextMs_ = 0;
};

}  // namespace morv::platform::window
