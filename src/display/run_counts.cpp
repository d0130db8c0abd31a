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

// The field cells in which two pictures differ. The field is one stretch of the
// storage from its first cell to its last, but for the two border-ring cells
// between each column and the next, which are taken out again; a plain loop over
// bytes that the compiler turns into vector compares.
std::int32_t changedFieldCells(const simulation::Picture& a, const simulation::Picture& b) {
    using simulation::FieldMax;
    using simulation::Picture;
    const auto first = static_cast<std::size_t>(Picture::index(0, 0));
    const auto last = static_cast<std::size_t>(Picture::index(FieldMax, FieldMax));
    std::int32_t changed = 0;
    for (std::size_t i = first; i <= last; ++i) {
        changed += a.cells[i] != b.cells[i] ? 1 : 0;
    }
    for (int x = 0; x < FieldMax; ++x) {
        const auto ring = static_cast<std::size_t>(Picture::index(x, simulation::PictureLast));
        changed -= (a.cells[ring] != b.cells[ring] ? 1 : 0) +
                   (a.cells[ring + 1] != b.cells[ring + 1] ? 1 : 0);
    }
    return changed;
}

}  // namespace

platform::GenerationCounts countGeneration(const simulation::World& world) {
    platform::GenerationCounts counts = unitsOf(world.nextPicture);
    counts.battleSites = world.battleSiteCount;
    counts.cellsChanged = changedFieldCells(world.nextPicture, world.currentPicture);
    counts.strengthBonus = world.strengthBonus;
    return counts;
}

platform::GenerationCounts countCommitted(const simulation::World& world, int changedCells) {
    platform::GenerationCounts counts = unitsOf(world.currentPicture);
    counts.battleSites = world.battleSiteCount;
    counts.strengthBonus = world.strengthBonus;
    counts.cellsChanged = changedCells;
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
