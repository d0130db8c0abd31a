/*
 * Fills the counts of one frame from the world's two pictures and its step results, and puts its
 * rules into words. Both counting functions start from unitsOf, which leaves the remaining fields
 * at their initial values.
 */
#include "display/run_counts.hpp"

#include "simulation/fate.hpp"
#include "simulation/picture.hpp"
#include "simulation/rule_notation.hpp"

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

}  // namespace

platform::GenerationCounts countGeneration(const simulation::World& world) {
    platform::GenerationCounts counts = unitsOf(world.nextPicture);
    counts.battleSites = world.battleSiteCount;
    for (std::int16_t x = 0; x <= simulation::FieldMax; ++x) {
        for (std::int16_t y = 0; y <= simulation::FieldMax; ++y) {
            // The raw states are compared, so a unit that turns military counts as a change
            // although its side stays the same. Both loops include FieldMax, the last row and
            // column.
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
    return simulation::ruleNotation(
        simulation::Rules{simulation::typedRules(world.ruleSet), world.insurrectionOff});
}

}  // namespace morv::display
