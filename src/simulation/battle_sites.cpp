#include "simulation/battle_sites.hpp"

#include <array>

#include "simulation/world.hpp"

namespace morv::simulation {

namespace {

constexpr int MobilisationReach = 2;  // the 5 x 5 block around a site

// What a promotion makes of each byte: '1' becomes '3', '2' becomes '4', every
// other value stays.
constexpr std::array<CellState, 256> promotionTable = [] {
    std::array<CellState, 256> table{};
    for (int code = 0; code < 256; ++code) {
        table[code] = static_cast<CellState>(code);
    }
    table[static_cast<unsigned char>(Good)] = MilitaryGood;
    table[static_cast<unsigned char>(Bad)] = MilitaryBad;
    return table;
}();

void promote(CellState& cell) {
    cell = promotionTable[static_cast<unsigned char>(cell)];
}

void mobiliseAround(Picture& next, int x, int y) {
    for (int i = x - MobilisationReach; i <= x + MobilisationReach; ++i) {
        const std::int16_t column = wrapCoordinate(static_cast<std::int16_t>(i));
        for (int j = y - MobilisationReach; j <= y + MobilisationReach; ++j) {
            promote(next(column, wrapCoordinate(static_cast<std::int16_t>(j))));
        }
    }
}

}  // namespace

int BattleSites::count() const {
    int sites = 0;
    for (std::uint8_t mark : marks.bytes) {
        sites += mark == Site ? 1 : 0;
    }
    return sites;
}

void mobiliseAroundBattleSites(World& world) {
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            if (world.battleSites.marked(x, y)) {
                mobiliseAround(world.nextPicture, x, y);
            }
        }
    }
    world.battleSites.clear();
}

}  // namespace morv::simulation
