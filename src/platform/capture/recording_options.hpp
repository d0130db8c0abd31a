#pragma once
// What the command line asks the recorders of a run for.
#include <string>

#include "platform/capture/frame_geometry.hpp"

namespace morv::platform::capture {

struct RecordingOptions {
    std::string animationFile;  // .gif or .webp; empty for none
    Crop crop = Crop::Screen;
    int scale = 1;
    int framesPerSecond = 0;  // 0: from the run's pacing, or the default rate
    std::string statsFile;    // CSV, one line per generation; empty for none
};

}  // namespace morv::platform::capture
