#pragma once
#include <cstdint>

namespace morv::simulation {

// Reads currentPicture and the rule set, writes nextPicture: one generation,
// mobilisation around the battle sites included.
void computeGeneration();

// The insurrection of an over-crowded plain unit at (x, y).
void rebel(std::int16_t x, std::int16_t y, bool goodSide);

// Working values of the last step, kept for inspection.
inline std::int16_t goodCount = 0;
inline std::int16_t badCount = 0;
inline std::int16_t strengthBonus = 0;

}  // namespace morv::simulation
