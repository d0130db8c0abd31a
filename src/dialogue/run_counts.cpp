#include "dialogue/run_counts.hpp"

#include "simulation/generation.hpp"
#include "simulation/neighbourhood.hpp"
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
        default:
            break;
    }
}

}  // namespace

platform::GenerationCounts countGeneration() {
    platform::GenerationCounts counts;
    // The step's battle sites are the fighting cells of the picture it started from.
    static simulation::FieldScores scores;
    simulation::scoreWholeField(scores);
    for (bool fighting : scores.fighting) {
        counts.battleSites += fighting ? 1 : 0;
    }
    for (std::int16_t x = 0; x <= simulation::FieldMax; ++x) {
        for (std::int16_t y = 0; y <= simulation::FieldMax; ++y) {
            const simulation::CellState next = simulation::nextPicture(x, y);
            countUnits(next, counts);
            counts.cellsChanged += next != simulation::currentPicture(x, y) ? 1 : 0;
        }
    }
    counts.strengthBonus = simulation::strengthBonus;
    return counts;
}

platform::GenerationCounts countStartingPicture() {
    platform::GenerationCounts counts;
    for (std::int16_t x = 0; x <= simulation::FieldMax; ++x) {
        for (std::int16_t y = 0; y <= simulation::FieldMax; ++y) {
            countUnits(simulation::currentPicture(x, y), counts);
        }
    }
    return counts;
}

}  // namespace morv::dialogue
