/*
 * Tallies the units of a picture by walking the whole field, FieldMax included. For a computed
 * generation it counts nextPicture and compares it with currentPicture, so it has to run before
 * the commit; for the start of a run it counts currentPicture alone.
 */
#include "dialogue/run_counts.hpp"

#include "simulation/picture.hpp"

namespace morv::dialogue {

namespace {

void countUnits(simulation::CellState state, platform::GenerationCounts& counts) {
    switch (state) {
        case simulation::Good:
            ++counts.goods;
            break;
        case simulation::Bad:
            ++counts.bads;
            break;
        case simulation::MilitaryGood:
            ++counts.militaryGoods;
            break;
        case simulation::MilitaryBad:
            ++counts.militaryBads;
            break;
        // Empty cells are not counted.
        default:
            break;
    }
}

}  // namespace

platform::GenerationCounts countGeneration(const simulation::World& world) {
    platform::GenerationCounts counts;
    counts.battleSites = world.battleSiteCount;
    for (std::int16_t x = 0; x <= simulation::FieldMax; ++x) {
        for (std::int16_t y = 0; y <= simulation::FieldMax; ++y) {
            const simulation::CellState next = world.nextPicture(x, y);
            countUnits(next, counts);
            // Counts a change of kind too: a good that becomes a military good adds one here and
            // one to militaryGoods.
            counts.cellsChanged += next != world.currentPicture(x, y) ? 1 : 0;
        }
    }
    counts.strengthBonus = world.strengthBonus;
    return counts;
}

platform::GenerationCounts countStartingPicture(const simulation::World& world) {
    // Battle sites, bonus and changed cells are not set here and keep the initial values of
    // GenerationCounts.
    platform::GenerationCounts counts;
    for (std::int16_t x = 0; x <= simulation::FieldMax; ++x) {
        for (std::int16_t y = 0; y <= simulation::FieldMax; ++y) {
            countUnits(world.currentPicture(x, y), counts);
        }
    }
    return counts;
}

}  // namespace morv::dialogue
