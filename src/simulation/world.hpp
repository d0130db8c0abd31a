#pragma once
// One field's whole state: both pictures, the rules, the battle sites and the
// step's working space. Worlds share nothing, so several can run at once.
#include <cstdint>
#include <utility>

#include "simulation/battle_sites.hpp"
#include "simulation/picture.hpp"
#include "simulation/step_scratch.hpp"

namespace morv::simulation {

struct World {
    // The generation shown and scored, and the one being computed.
    Picture currentPicture;
    Picture nextPicture;
    RuleSet ruleSet;
    bool insurrectionOff = false;

    // Empty between steps.
    BattleSites battleSites;

    // Working values of the last step, kept for whoever watches the run.
    std::int16_t goodCount = 0;
    std::int16_t badCount = 0;
    std::int16_t strengthBonus = 0;
    int battleSiteCount = 0;   // fighting cells of the last step
    int changedCellCount = 0;  // field cells the last commit changed

    StepScratch scratch;
};

// Reads currentPicture, the rule set and insurrectionOff; writes nextPicture:
// one generation, the mobilisation around the battle sites included.
void computeGeneration(World& world);

// Copies every field cell of nextPicture into currentPicture and returns how
// many of them changed; a value outside '0'..'4' ends the program with run-time
// error 201.
int commitGeneration(World& world);

// The instruction set the step runs on, chosen at its first call from what the
// processor offers ("AVX2", "SSE4", ...).
const char* stepInstructionSet();

// One generation from start to commit. beforeCommit sees the world with both
// generations in place, as the screen needs it to draw the changed cells.
template <typename BeforeCommit>
int runGeneration(World& world, BeforeCommit&& beforeCommit) {
    computeGeneration(world);
    std::forward<BeforeCommit>(beforeCommit)(std::as_const(world));
    return commitGeneration(world);
}

inline int runGeneration(World& world) {
    return runGeneration(world, [](const World&) {});
}

}  // namespace morv::simulation
