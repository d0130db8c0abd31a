/*
 * Chooses the rectangle of the screen that a recording keeps and copies it out enlarged.
 * frameGeometry() turns a crop into that rectangle, and cutFrame() applies it to a screen, reading
 * rows that lie screen::GraphWidth bytes apart and writing them without gaps.
 */
#include "platform/capture/frame_geometry.hpp"

#include <algorithm>

#include "platform/pc/screen.hpp"

namespace morv::platform::capture {

FrameGeometry frameGeometry(Crop crop, int scale) {
    FrameGeometry geometry;
    geometry.scale = scale;
    if (crop == Crop::Field) {
        // The field square of 101 cells of 2 x 2 pixels, from pixel 1 to 202.
        geometry.left = 1;
        geometry.top = 1;
        geometry.width = 202;
        geometry.height = 202;
    } else {
        geometry.width = screen::GraphWidth;
        geometry.height = screen::GraphHeight;
    }
    return geometry;
}

// Matches the exact lower-case names; anything else gives nullopt.
std::optional<Crop> cropNamed(std::string_view name) {
    if (name == "field") {
        return Crop::Field;
    }
    if (name == "screen") {
        return Crop::Screen;
    }
    return std::nullopt;
}

// With scale 2 a row 5 6 7 becomes 5 5 6 6 7 7, written twice. The scale must be at least 1.
void cutFrame(const std::uint8_t* screen, const FrameGeometry& geometry,
              std::vector<std::uint8_t>& frame) {
    const int scale = geometry.scale;
    const auto outputWidth = static_cast<std::size_t>(geometry.outputWidth());
    // Sized before the iterator is taken, since the loops write through it and do not grow the
    // frame.
    frame.resize(outputWidth * static_cast<std::size_t>(geometry.outputHeight()));
    auto out = frame.begin();
    for (int y = 0; y < geometry.height; ++y) {
        const std::uint8_t* row = screen +
                                  static_cast<std::size_t>(geometry.top + y) * screen::GraphWidth +
                                  geometry.left;
        const auto rowStart = out;
        if (scale == 1) {
            out = std::copy(row, row + geometry.width, out);
        } else {
            for (int x = 0; x < geometry.width; ++x) {
                out = std::fill_n(out, scale, row[x]);
            }
        }
        // The row's first copy is already there, so scale 3 adds two more.
        for (int repeat = 1; repeat < scale; ++repeat) {
            out = std::copy(rowStart, rowStart + static_cast<std::ptrdiff_t>(outputWidth), out);
        }
    }
}

}  // namespace morv::platform::capture
