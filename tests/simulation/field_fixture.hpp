#pragma once
// Small hand-drawn pictures for the simulation tests: rows of characters placed
// at an origin, the typed rule values, and a clean field for every test.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "simulation/battle_sites.hpp"
#include "simulation/generation.hpp"
#include "simulation/picture.hpp"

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

inline void useRules(const TypedRules& t) {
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

// Both pictures cleared (their border rings too), insurrection on, the stack
// created with its sentinel, and released again after the test.
class FieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        currentPicture.cells.fill(Empty);
        nextPicture.cells.fill(Empty);
        insurrectionOff = false;
        useRules(ClassicRules);
        createBattleSites();
    }
    void TearDown() override { releaseBattleSites(); }

    // Draws into currentPicture and makes nextPicture equal to it, as after a commit.
    static void draw(int originX, int originY, std::initializer_list<std::string_view> rows) {
        place(currentPicture, originX, originY, rows);
        nextPicture = currentPicture;
    }
    static void draw(int x, int y, CellState state) {
        place(currentPicture, x, y, state);
        nextPicture = currentPicture;
    }

    static void step() {
        computeGeneration();
        commitGeneration();
    }
};

}  // namespace morv::simulation::testing
