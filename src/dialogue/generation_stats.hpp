#pragma once
// The statistics line of a generation, from the world that holds it.
#include <cstdint>

#include "platform/capture/stats_file.hpp"
#include "simulation/world.hpp"

namespace morv::dialogue {

// The units of currentPicture; with madeByStep, the battle sites and strength
// bonus of the step that made it and the cells its commit changed (all 0 for
// the picture a run starts from).
platform::capture::GenerationStats generationStats(const simulation::World& world,
                                                   std::int64_t generation, bool madeByStep);

// The rule set as typed, for the statistics' first line and the chart's title.
std::string describeRules(const simulation::World& world);

}  // namespace morv::dialogue
