/*
 * Counts a field's cells by kind and puts its rules into one line of text, both from a world that
 * is only read. The populations come from currentPicture, while the battle, bonus and change
 * figures are copied from values the world already holds.
 */
#include "dialogue/generation_stats.hpp"

#include <string>

namespace morv::dialogue {

platform::capture::GenerationStats generationStats(const simulation::World& world,
                                                   std::int64_t generation, bool madeByStep) {
    platform::capture::GenerationStats stats;
    stats.generation = generation;
    // FieldMax is itself a valid index, so both loops include it.
    for (std::int16_t x = 0; x <= simulation::FieldMax; ++x) {
        for (std::int16_t y = 0; y <= simulation::FieldMax; ++y) {
            switch (world.currentPicture(x, y)) {
                case simulation::Good:
                    ++stats.goods;
                    break;
                case simulation::Bad:
                    ++stats.bads;
                    break;
                case simulation::MilitaryGood:
                    ++stats.militaryGoods;
                    break;
                case simulation::MilitaryBad:
                    ++stats.militaryBads;
                    break;
                // Empty cells go into no count, so the four counts can add up to less than the
                // whole field.
                default:
                    break;
            }
        }
    }
    // Without madeByStep these three fields keep the values a new GenerationStats starts with, and
    // the world's own figures are not passed off as belonging to this picture.
    if (madeByStep) {
        stats.battleSites = world.battleSiteCount;
        stats.strengthBonus = world.strengthBonus;
        stats.cellsChanged = world.changedCellCount;
    }
    return stats;
}

std::string describeRules(const simulation::World& world) {
    const simulation::RuleSet& r = world.ruleSet;
    // The bad side's fields hold the negation of what was typed.
    const auto typed = [](std::int16_t stored) {
        // Widening to int before negating keeps the lowest 16-bit value exact: -32768 gives 32768,
        // which 16 bits cannot hold. A stored -3 reads as 3.
        return std::to_string(-static_cast<int>(stored));
    };
    const auto side = [](const std::string& name, const std::string& survivalMin,
                         const std::string& survivalMax, const std::string& birthMin,
                         const std::string& birthMax, const std::string& military) {
        return name + " existence " + survivalMin + ".." + survivalMax + ", birth " + birthMin +
               ".." + birthMax + ", military " + military;
    };
    return side("goods", std::to_string(r.goodSurvivalMin), std::to_string(r.goodSurvivalMax),
                std::to_string(r.goodBirthMin), std::to_string(r.goodBirthMax),
                std::to_string(r.goodMilitaryNeed)) +
           "; " +
           side("bads", typed(r.badSurvivalMin), typed(r.badSurvivalMax), typed(r.badBirthMin),
                typed(r.badBirthMax), typed(r.badMilitaryNeed)) +
           "; insurrection " + (world.insurrectionOff ? "off" : "on");
}

}  // namespace morv::dialogue
