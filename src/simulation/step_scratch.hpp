#pragma once
// The working space of one generation step, kept with its world so that the
// step allocates nothing and keeps nothing of its own.
#include <array>
#include <cstdint>

#include "simulation/neighbourhood.hpp"

namespace morv::simulation {

struct StepScratch {
    FieldScores scores;
    std::array<std::uint32_t, FieldScores::Side * FieldScores::Side> cellTally{};
    std::array<std::uint32_t, FieldScores::Side * FieldScores::Side> columnTally{};
};

}  // namespace morv::simulation
