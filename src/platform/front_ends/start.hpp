#pragma once
// Starting the platform services from the command line's choices: the front
// end and the recorders are built here, each handed its options.
#include <optional>
#include <string>

#include "platform/capture/recording_options.hpp"
#include "platform/front_ends/run_status.hpp"
#include "platform/front_ends/terminal/terminal.hpp"
#include "platform/front_ends/terminal/terminal_graphics.hpp"
#include "platform/pc/font.hpp"

namespace morv::platform {

enum class FrontEndChoice { Automatic, Headless, Window, Terminal };

struct PlatformOptions {
    FrontEndChoice frontEnd = FrontEndChoice::Automatic;
    std::string screenshotFile;  // the graphics screen as PNG, each time graphics mode is left
    std::string audioFile;       // the speaker as a 16-bit mono WAV file
    bool mute = false;
    int speed = DefaultSpeed;  // generations a second on a screen, or MaxSpeed
    std::optional<terminal_graphics::Protocol> terminalGraphics;  // else found out
    std::string fontDirectory = DefaultFontDirectory;  // MORV_FONT_DIR, when set, takes its place
    capture::RecordingOptions recording;  // the animation and the statistics of the run
};

// For a command without a screen (morv step), while it lives: Ctrl-C, SIGTERM
// and SIGHUP end the command in order at its next keyboard::checkBreak (its
// temporaries removed), and a reader that went away is a failed write.
class CommandSignals {
#if !defined(__EMSCRIPTEN__)  // a page sends no signals
  private:
    terminal::Hold hold_{-1};  // no terminal in raw mode, only the signals
#endif
};

// Starts the console, keyboard, speaker, the chosen front end and the recorders
// the options ask for. A window that cannot be opened when one was asked for
// ends the program with exit code 1 and one line on standard error, as does a
// sound recording that cannot be created.
void startPlatform(const PlatformOptions& options);

}  // namespace morv::platform
