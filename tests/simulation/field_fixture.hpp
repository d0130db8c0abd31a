#pragma once
// Small hand-drawn pictures for the simulation tests: rows of characters placed
// at an origin, the typed rule values, and a clean field for every test.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "simulation/picture.hpp"
#include "simulation/world.hpp"

namespace morv::simulation::testing {

constexpr int FieldSide = FieldMax + 1;

// Field coordinates taken round the field as on a torus, so that a drawing may
// straddle an edge or a corner: -1 is column 100, 101 is column 0.
constexpr int onField(int v) {
    return ((v % FieldSide) + FieldSide) % FieldSide;
}

// Row r of the drawing is y = originY + r, character c of a row is x = originX + c.
// '.' stands for '0' so that large drawings stay readable.
inline void place(Picture& p, int originX, int originY,
                  std::initializer_list<std::string_view> rows) {
    int r = 0;
    for (std::string_view row : rows) {
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            p(onField(originX + c), onField(originY + r)) = row[c] == '.' ? Empty : row[c];
        }
        ++r;
    }
}

inline void place(Picture& p, int x, int y, CellState state) {
    p(onField(x), onField(y)) = state;
}

// The cells of a width x height window as rows, the same way place() draws them.
inline std::vector<std::string> rowsOf(const Picture& p, int originX, int originY, int width,
                                       int height) {
    std::vector<std::string> rows;
    for (int r = 0; r < height; ++r) {
        std::string row;
        for (int c = 0; c < width; ++c) {
            row += p(onField(originX + c), onField(originY + r));
        }
        rows.push_back(row);
    }
    return rows;
}

// Every non-empty field cell, keyed by (x, y).
using Units = std::map<std::pair<int, int>, CellState>;

inline Units unitsOf(const Picture& p) {
    Units units;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            if (p(x, y) != Empty) {
                units[{x, y}] = p(x, y);
            }
        }
    }
    return units;
}

// The values as the user types them; the bad side is negated on the way in,
// as the set-up dialogue stores it.
struct TypedRules {
    int goodSurvivalMin, goodSurvivalMax, goodBirthMin, goodBirthMax, goodMilitaryNeed;
    int badSurvivalMin, badSurvivalMax, badBirthMin, badBirthMax, badMilitaryNeed;
};

inline void useRules(RuleSet& ruleSet, const TypedRules& t) {
    auto value = [](int v) { return static_cast<std::int16_t>(v); };
    ruleSet.goodSurvivalMin = value(t.goodSurvivalMin);
    ruleSet.goodSurvivalMax = value(t.goodSurvivalMax);
    ruleSet.goodBirthMin = value(t.goodBirthMin);
    ruleSet.goodBirthMax = value(t.goodBirthMax);
    ruleSet.goodMilitaryNeed = value(t.goodMilitaryNeed);
    ruleSet.badSurvivalMin = value(-t.badSurvivalMin);
    ruleSet.badSurvivalMax = value(-t.badSurvivalMax);
    ruleSet.badBirthMin = value(-t.badBirthMin);
    ruleSet.badBirthMax = value(-t.badBirthMax);
    ruleSet.badMilitaryNeed = value(-t.badMilitaryNeed);
}

// Existence 2 3, birth 3 3, military 9 for both sides.
constexpr TypedRules ClassicRules{2, 3, 3, 3, 9, 2, 3, 3, 3, 9};

// A world of its own for every test: both pictures cleared (their border rings
// too), insurrection on, the classic rules. The world's members go by their
// own names, so that a test reads as the rules are written.
class FieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        currentPicture.cells.fill(Empty);
        nextPicture.cells.fill(Empty);
        insurrectionOff = false;
        useRules(ClassicRules);
    }

    void useRules(const TypedRules& t) { testing::useRules(ruleSet, t); }

    // Draws into currentPicture and makes nextPicture equal to it, as after a commit.
    void draw(int originX, int originY, std::initializer_list<std::string_view> rows) {
        place(currentPicture, originX, originY, rows);
        nextPicture = currentPicture;
    }
    void draw(int x, int y, CellState state) {
        place(currentPicture, x, y, state);
        nextPicture = currentPicture;
    }

    void computeGeneration() { simulation::computeGeneration(world); }
    int commitGeneration() { return simulation::commitGeneration(world); }
    void step() { runGeneration(world); }

    std::unique_ptr<World> ownWorld = std::make_unique<World>();
    World& world = *ownWorld;
    Picture& currentPicture = world.currentPicture;
    Picture& nextPicture = world.nextPicture;
    RuleSet& ruleSet = world.ruleSet;
    bool& insurrectionOff = world.insurrectionOff;
    BattleSites& battleSites = world.battleSites;
    const std::int16_t& goodCount = world.goodCount;
    const std::int16_t& badCount = world.badCount;
    const std::int16_t& strengthBonus = world.strengthBonus;
};

}  // namespace morv::simulation::testing
