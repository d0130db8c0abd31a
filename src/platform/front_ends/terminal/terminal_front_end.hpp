#pragma once
// The front end of a terminal: the text screen as terminal text and the
// graphics screen as an image (sixel, kitty, iTerm2) or as half blocks, in the
// terminal's alternate screen; keys from the terminal.
#include <memory>
#include <optional>

#include "platform/front_ends/run_status.hpp"
#include "platform/front_ends/terminal/terminal_graphics.hpp"
#include "platform/pc/front_end.hpp"

namespace morv::platform {

struct TerminalOptions {
    int speed = DefaultSpeed;                             // generations a second, or MaxSpeed
    std::optional<terminal_graphics::Protocol> graphics;  // asked for; else found out
};

// Whether standard input and standard output are both terminals.
bool standardStreamsAreTerminals();

// Takes over the terminal on standard input and output.
std::unique_ptr<FrontEnd> openTerminalFrontEnd(const TerminalOptions& options);

}  // namespace morv::platform
