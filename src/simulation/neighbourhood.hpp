#pragma once
#include <cstdint>

namespace morv::simulation {

// Scores the 3 x 3 block of currentPicture around (x, y) and tells whether both
// sides meet in it. The score fits a signed 8-bit value, -18..18.
std::int8_t scoreNeighbourhood(std::int8_t x, std::int8_t y, bool& fighting);

}  // namespace morv::simulation
