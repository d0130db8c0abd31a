#pragma once
// The front end of a desktop: the PC screen in a window, its keyboard, and the
// speaker through the sound card. The parts that need no window (key meanings,
// scaling and the picture, pacing, the tone) have headers of their own:
// window_keys.hpp, window_picture.hpp, pacing.hpp, square_wave.hpp.
#include <memory>
#include <string>

#include "platform/front_ends/run_status.hpp"
#include "platform/pc/font.hpp"
#include "platform/pc/front_end.hpp"

namespace morv::platform {

struct WindowOptions {
    // Generations a second (SlowestSpeed or more), or MaxSpeed: as fast as the
    // step allows.
    int speed = DefaultSpeed;
    bool mute = false;
    std::string fontDirectory = DefaultFontDirectory;  // of cp850-8x16.psf.gz
};

// The desktop displays named in the environment, as SDL calls their drivers.
// Others are never tried: SDL would fall back to drawing off screen, or take
// over the console's screen.
std::string desktopVideoDrivers();

// Whether the environment names a display a window could open on (SDL_VIDEODRIVER,
// when set, chooses for SDL); if not, the reason goes to whyNot.
bool hasDisplay(std::string& whyNot);

// Opens the window front end. Empty, with the reason in whyNot, when no display
// can be opened (or the console font is missing). It lives in a module of its
// own with SDL, so that the program loads neither unless a window opens.
std::unique_ptr<FrontEnd> openWindowFrontEnd(const WindowOptions& options, std::string& whyNot);

// Loads the window's module and opens the window front end with it. Empty, with
// the reason in whyNot, when there is no display, or the module or the
// libraries it needs cannot be loaded, or openWindowFrontEnd fails.
std::unique_ptr<FrontEnd> loadWindowFrontEnd(const WindowOptions& options, std::string& whyNot);

// The name of the module's entry, a function like openWindowFrontEnd that
// hands over the front end it made.
using OpenWindowFrontEnd = FrontEnd* (*)(const WindowOptions& options, std::string& whyNot);
constexpr const char* WindowModuleEntry = "morvOpenWindowFrontEnd";

}  // namespace morv::platform
