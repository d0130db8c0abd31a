#pragma once
#include <cstdint>

#include "simulation/world.hpp"

namespace morv::simulation {

// The insurrection of an over-crowded plain unit at (x, y).
void rebel(World& world, std::int16_t x, std::int16_t y, bool goodSide);

}  // namespace morv::simulation
