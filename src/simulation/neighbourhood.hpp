#pragma once
#include <cstdint>

#include "simulation/picture.hpp"

namespace morv::simulation {

// Scores the 3 x 3 block of the current picture around (x, y) and tells whether
// both sides meet in it. The score fits a signed 8-bit value, -18..18.
std::int8_t scoreNeighbourhood(const Picture& current, std::int8_t x, std::int8_t y,
                               bool& fighting);

}  // namespace morv::simulation

#include <array>

namespace morv::simulation {

// The score and fighting flag of every field cell of currentPicture at once,
// indexed x * (FieldMax + 1) + y; each equals what scoreNeighbourhood gives for
// that cell. The generation step uses it because it tallies each block from
// column sums instead of reading nine cells per cell.
struct FieldScores {
    static constexpr int Side = FieldMax + 1;
    std::array<std::int8_t, Side * Side> score{};
    std::array<bool, Side * Side> fighting{};
};

struct StepScratch;
void scoreWholeField(const Picture& current, FieldScores& scores, StepScratch& scratch);

}  // namespace morv::simulation
