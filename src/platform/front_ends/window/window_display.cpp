/*
 * Picks SDL's video drivers, and whether to try a window at all, from environment variables alone.
 */
#include <cstdlib>
#include <string>

#include "platform/front_ends/window/window_front_end.hpp"

namespace morv::platform {

std::string desktopVideoDrivers() {
    std::string drivers;
    if (std::getenv("WAYLAND_DISPLAY") != nullptr) {
        drivers = "wayland";
    }
    if (std::getenv("DISPLAY") != nullptr) {
        // With both variables set the result is "wayland,x11", Wayland first.
        drivers += drivers.empty() ? "x11" : ",x11";
    }
    return drivers;
}

bool hasDisplay(std::string& whyNot) {
    // SDL_VIDEODRIVER alone is enough, even with an empty list.
    if (desktopVideoDrivers().empty() && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        whyNot = "no display to open a window on (DISPLAY is not set)";
        return false;
    }
    return true;
}

}  // namespace morv::platform
