// The names of the terminal's graphics protocols, apart from their encoders so
// that a build without libsixel (the browser's) still reads the command line.
#include "platform/front_ends/terminal/terminal_graphics.hpp"

namespace morv::platform::terminal_graphics {

std::optional<Protocol> protocolNamed(std::string_view name) {
    if (name == "sixel") {
        return Protocol::Sixel;
    }
    if (name == "kitty") {
        return Protocol::Kitty;
    }
    if (name == "iterm") {
        return Protocol::Iterm;
    }
    if (name == "symbols") {
        return Protocol::Symbols;
    }
    return std::nullopt;
}

const char* protocolName(Protocol protocol) {
    switch (protocol) {
        case Protocol::Sixel:
            return "sixel";
        case Protocol::Kitty:
            return "kitty";
        case Protocol::Iterm:
            return "iterm";
        case Protocol::Symbols:
            break;
    }
    return "symbols";
}

}  // namespace morv::platform::terminal_graphics
