#pragma once
// The generation step exactly as the rules are written, cell by cell: every
// block read cell by cell through wrapCoordinate, the side marker, one record
// on the heap per battle site. Slow and plain, so that the program's own step
// can be held against it.
#include <cstdint>

#include "simulation/picture.hpp"
#include "simulation/world.hpp"

namespace morv::simulation::reference {

struct BattleSite {
    std::int16_t x;  // -1 marks the sentinel at the bottom
    std::int16_t y;
    BattleSite* next;
};

std::int8_t scoreNeighbourhood(const Picture& current, std::int8_t x, std::int8_t y,
                               bool& fighting);

// May write nextPicture(x, y) only.
void rebel(World& world, std::int16_t x, std::int16_t y, bool goodSide);

void pushBattleSite(std::int16_t x, std::int16_t y, BattleSite*& top);
void mobiliseAroundBattleSites(Picture& next, BattleSite*& top);

// Reads currentPicture, the rule set and insurrectionOff, writes nextPicture and
// the step's working values (goodCount, badCount, strengthBonus,
// battleSiteCount); touches nothing else of the world.
void computeGeneration(World& world);

// Cell by cell, stopping with run-time error 201 at the first foreign byte;
// sets changedCellCount.
void commitGeneration(World& world);

}  // namespace morv::simulation::reference

#include <vector>

#include "simulation/field.hpp"

namespace morv::simulation::reference {

// A world of any size for the literal step: cells column by column, x outer.
struct Grid {
    int width = 0;
    int height = 0;
    Edges edges = Edges::Torus;
    std::vector<CellState> cells;
    RuleSet ruleSet;
    bool insurrectionOff = false;

    CellState& operator()(int x, int y) {
        return cells[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) +
                     static_cast<std::size_t>(y)];
    }
    CellState operator()(int x, int y) const {
        return cells[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) +
                     static_cast<std::size_t>(y)];
    }
};

// The same rules on a world of any size, with 64-bit counts, bonus and score,
// each coordinate of a block taken through the edge rule (the fold or the
// remainder of a torus), the battle sites on a heap stack. The commit follows.
struct GridStep {
    std::int64_t goodCount = 0;  // plain units of the generation before
    std::int64_t badCount = 0;
    std::int64_t strengthBonus = 0;
    std::int64_t battleSites = 0;
    std::int64_t changedCells = 0;
};
GridStep stepGrid(Grid& grid);

Grid gridOf(const Field& field);

}  // namespace morv::simulation::reference
