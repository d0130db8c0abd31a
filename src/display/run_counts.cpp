#include "display/run_counts.hpp"

#include "simulation/fate.hpp"
#include "simulation/picture.hpp"

namespace morv::display {

namespace {

platform::GenerationCounts unitsOf(const simulation::Picture& p) {
    const simulation::Population units = simulation::countPopulation(p);
    platform::GenerationCounts counts;
    counts.goods = units.goods;
    counts.bads = units.bads;
    counts.militaryGoods = units.militaryGoods;
    counts.militaryBads = units.militaryBads;
    return counts;
}

std::string side(const std::string& name, int survivalMin, int survivalMax, int birthMin,
                 int birthMax, int military) {
    return name + " existence " + std::to_string(survivalMin) + ".." + std::to_string(survivalMax) +
           ", birth " + std::to_string(birthMin) + ".." + std::to_string(birthMax) + ", military " +
           std::to_string(military);
}

}  // namespace

platform::GenerationCounts countGeneration(const simulation::World& world) {
    platform::GenerationCounts counts = unitsOf(world.nextPicture);
    counts.battleSites = world.battleSiteCount;
    for (std::int16_t x = 0; x <= simulation::FieldMax; ++x) {
        for (std::int16_t y = 0; y <= simulation::FieldMax; ++y) {
            counts.cellsChanged += world.nextPicture(x, y) != world.currentPicture(x, y) ? 1 : 0;
        }
    }
    counts.strengthBonus = world.strengthBonus;
    return counts;
}

platform::GenerationCounts countStartingPicture(const simulation::World& world) {
    return unitsOf(world.currentPicture);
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

}  // namespace morv::display
