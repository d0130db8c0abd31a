#pragma once
// The counts a frame of the run carries, taken from the world's state, and the
// rule set in words for the recorders.
#include <string>

#include "platform/pc/frame.hpp"
#include "simulation/world.hpp"

namespace morv::display {

// Of the generation just computed and drawn, before its commit: the units of
// nextPicture, the battle sites and strength bonus of the step, and the cells
// in which nextPicture differs from currentPicture.
platform::GenerationCounts countGeneration(const simulation::World& world);

// Of the picture the run starts from (currentPicture): drawn by no step, so no
// battle, no bonus, no change.
platform::GenerationCounts countStartingPicture(const simulation::World& world);

// The rule set as typed, the bad side's values included, and the insurrection
// switch in the one-line notation: "goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection".
std::string describeRules(const simulation::World& world);

}  // namespace morv::display
