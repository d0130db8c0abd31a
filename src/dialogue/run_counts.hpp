#pragma once
// The counts a frame of the run carries, taken from the simulation's state.
#include "platform/pc/frame.hpp"
#include "simulation/world.hpp"

namespace morv::dialogue {

// Of the generation just computed and drawn, before its commit: the units of
// nextPicture, the battle sites and strength bonus of the step, and the cells
// in which nextPicture differs from currentPicture.
platform::GenerationCounts countGeneration(const simulation::World& world);

// Of the picture the run starts from (currentPicture): drawn by no step, so no
// battle, no bonus, no change.
platform::GenerationCounts countStartingPicture(const simulation::World& world);

}  // namespace morv::dialogue
