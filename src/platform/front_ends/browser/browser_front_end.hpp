#pragma once
// The front end of the browser build: the PC screen on the page's canvas, keys
// from the page, the speaker through Web Audio. Its other half is the page's
// script (browser/library.js for what this file calls, browser/index.html for
// the page). The game's loop blocks as on the desktop; each wait hands control
// back to the page until its time is up or a key comes.
#include <memory>
#include <string>

#include "platform/pc/font.hpp"
#include "platform/pc/front_end.hpp"

namespace morv::platform {

struct BrowserOptions {
    // Generations a second: 0 one per display refresh, -1 as fast as the step allows.
    int speed = 0;
    bool mute = false;
    std::string fontDirectory = DefaultFontDirectory;  // of the 8 x 16 font
};

// Ends the program with exit code 1 and a line on standard error when the
// 8 x 16 font cannot be read.
std::unique_ptr<FrontEnd> openBrowserFrontEnd(const BrowserOptions& options);

}  // namespace morv::platform
