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
        default:
            break;
    }
}

std::string side(const std::string& name, int survivalMin, int survivalMax, int birthMin,
                 int birthMax, int military) {
    return name + " existence " + std::to_string(survivalMin) + ".." + std::to_string(survivalMax) +
           ", birth " + std::to_string(birthMin) + ".." + std::to_string(birthMax) + ", military " +
           std::to_string(military);
}

}  // namespace

platform::GenerationCounts countGeneration(const simulation::World& world) {
    platform::GenerationCounts counts;
    counts.battleSites = world.battleSiteCount;
    for (std::int16_t x = 0; x <= simulation::FieldMax; ++x) {
        for (std::int16_t y = 0; y <= simulation::FieldMax; ++y) {
            const simulation::CellState next = world.nextPicture(x, y);
            countUnits(next, counts);
            counts.cellsChanged += next != world.currentPicture(x, y) ? 1 : 0;
        }
    }
    counts.strengthBonus = world.strengthBonus;
    return counts;
}

platform::GenerationCounts countStartingPicture(const simulation::World& world) {
    platform::GenerationCounts counts;
    for (std::int16_t x = 0; x <= simulation::FieldMax; ++x) {
        for (std::int16_t y = 0; y <= simulation::FieldMax; ++y) {
            countUnits(world.currentPicture(x, y), counts);
        }
    }
    return counts;
}

std::string describeRules(const simulation::World& world) {
    const simulation::RuleSet& r = world.ruleSet;
    // The bad side's fields hold the negation of what was typed.
    const auto typed = [](std::int16_t stored) { return -static_cast<int>(stored); };
    return side("goods", r.goodSurvivalMin, r.goodSurvivalMax, r.goodBirthMin, r.goodBirthMax,
                r.goodMilitaryNeed) +
           "; " +
           side("bads", typed(r.badSurvivalMin), typed(r.badSurvivalMax), typed(r.badBirthMin),
                typed(r.badBirthMax), typed(r.badMilitaryNeed)) +
           "; insurrection " + (world.insurrectionOff ? "off" : "on");
}

}  // namespace morv::dialogue
