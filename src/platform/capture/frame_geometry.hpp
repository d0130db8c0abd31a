#pragma once
// Which part of the 640 x 480 graphics screen a recording keeps, and how much
// it enlarges it.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace morv::platform::capture {

enum class Crop { Screen, Field };

constexpr int MaxScale = 8;

// A rectangle of the screen and a whole enlargement factor.
struct FrameGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int scale = 1;

    int outputWidth() const { return width * scale; }
    int outputHeight() const { return height * scale; }
};

// The whole screen, or the blue field square (1, 1)..(202, 202).
FrameGeometry frameGeometry(Crop crop, int scale);

std::optional<Crop> cropNamed(std::string_view name);

// The rectangle of a 640 x 480 screen of colour numbers, enlarged with
// nearest neighbour, row by row into frame (resized to fit).
void cutFrame(const std::uint8_t* screen, const FrameGeometry& geometry,
              std::vector<std::uint8_t>& frame);

}  // namespace morv::platform::capture
