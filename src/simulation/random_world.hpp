#pragma once
// A reproducible random start for a field of any size, drawn as the classic
// field's (random_field.hpp) cell by cell in the same order, so that a
// 101 x 101 field gets the same cells as the picture from the same seed.
#include <cstdint>

#include "simulation/field.hpp"
#include "simulation/random_field.hpp"

namespace morv::simulation {

// Every cell of the field, x outer 0..width - 1 and y inner 0..height - 1,
// from one output of SplitMix64(seed) each, as fillRandomField draws a picture's.
void fillRandomWorld(Field& field, double density, std::uint64_t seed,
                     double goodShare = DefaultGoodShare);

}  // namespace morv::simulation
