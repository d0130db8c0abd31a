#pragma once
// The graphics screen as the tests read it: single pixels, and regions drawn as
// rows of characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pc/screen.hpp"

namespace morv::testing {

inline std::uint8_t& pixel(int x, int y) {
    return platform::screen::framebuffer[static_cast<std::size_t>(y) *
                                             platform::screen::GraphWidth +
                                         static_cast<std::size_t>(x)];
}

// A region of the framebuffer, one character a pixel: the colour as a
// hexadecimal digit, '.' for black.
inline std::string pixelRows(int left, int top, int width, int height) {
    std::string rows;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            rows += pixel(x, y) == 0 ? '.' : "0123456789abcdef"[pixel(x, y) & 0x0F];
        }
        rows += '\n';
    }
    return rows;
}

}  // namespace morv::testing
