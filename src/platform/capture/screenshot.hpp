#pragma once
// The graphics screen as a PNG file, taken each time the program leaves
// graphics mode and when it ends in graphics mode.
#include <string>

#include "platform/pc/frame.hpp"

namespace morv::platform::capture {

// Writes the graphics screen as an 8-bit RGB PNG file of 640 x 480 pixels.
// Returns false, leaving no partial file, when it cannot be written; the
// system's reason then goes to *error where one is given.
bool writePng(const char* path, int* error = nullptr);

class ScreenshotRecorder final : public FrameObserver {
  public:
    explicit ScreenshotRecorder(std::string file) : file_(std::move(file)) {}

    void leavingGraphics() override;
    void programEnding() override;

  private:
    // A screenshot that cannot be written is reported; the program goes on.
    void take();

    std::string file_;
};

}  // namespace morv::platform::capture
