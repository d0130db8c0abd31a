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
