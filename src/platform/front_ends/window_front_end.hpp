#pragma once
// The front end of a desktop: the PC screen in a window, its keyboard, and the
// speaker through the sound card. The parts that need no window (key meanings,
// scaling and the picture, pacing, the tone) have headers of their own:
// window_keys.hpp, window_picture.hpp, pacing.hpp, square_wave.hpp.
#include <memory>
#include <string>

#include "platform/pc/font.hpp"
#include "platform/pc/front_end.hpp"

namespace morv::platform {

struct WindowOptions {
    // Generations a second: 0 one per display refresh, -1 as fast as the step allows.
    int speed = 0;
    bool mute = false;
    std::string fontDirectory = DefaultFontDirectory;  // of cp850-8x16.psf.gz
};

// Opens the window front end. Empty, with the reason in whyNot, when no display
// can be opened (or the console font is missing).
std::unique_ptr<FrontEnd> openWindowFrontEnd(const WindowOptions& options, std::string& whyNot);

}  // namespace morv::platform
