#include "simulation/battle_sites.hpp"

#include <array>
#include <new>

#include "platform/pc/run_time.hpp"
#include "simulation/picture.hpp"

namespace morv::simulation {

namespace {

constexpr std::int16_t SentinelMark = -1;
constexpr std::int16_t MobilisationReach = 2;  // the 5 x 5 block around a site

// The stop itself needs a little heap to build its message, so the records of
// the step are given back before it.
[[noreturn]] void heapExhausted(BattleSite*& top) {
    while (top != nullptr && top->x != SentinelMark) {
        BattleSite* done = top;
        top = top->next;
        delete done;
    }
    platform::runtimeError(platform::RuntimeErrors::HeapOverflow);
}

// What a promotion makes of each byte: '1' becomes '3', '2' becomes '4', every
// other value stays. A table keeps the 25 visits of a site free of branches.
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

void mobiliseAround(const BattleSite& site) {
    constexpr int Width = 2 * MobilisationReach + 1;
    std::array<std::int16_t, Width> rows{};
    for (int d = 0; d < Width; ++d) {
        rows[d] = wrapCoordinate(static_cast<std::int16_t>(site.y - MobilisationReach + d));
    }
    for (int i = site.x - MobilisationReach; i <= site.x + MobilisationReach; ++i) {
        const std::int16_t column = wrapCoordinate(static_cast<std::int16_t>(i));
        for (std::int16_t row : rows) {
            promote(nextPicture(column, row));
        }
    }
}

}  // namespace

void createBattleSites() {
    auto* sentinel = new (std::nothrow) BattleSite{SentinelMark, SentinelMark, nullptr};
    if (sentinel == nullptr) {
        platform::runtimeError(platform::RuntimeErrors::HeapOverflow);
    }
    battleSites = sentinel;
}

void pushBattleSite(std::int16_t x, std::int16_t y, BattleSite*& top) {
    auto* site = new (std::nothrow) BattleSite{x, y, top};
    if (site == nullptr) {
        heapExhausted(top);
    }
    top = site;
}

void mobiliseAroundBattleSites(BattleSite*& top) {
    // The bottom is known by its x alone. A stack that was never created has no
    // sentinel, so its end is the null link instead.
    while (top != nullptr && top->x != SentinelMark) {
        mobiliseAround(*top);
        BattleSite* done = top;
        top = top->next;
        delete done;
    }
}

void releaseBattleSites() {
    // Between steps only the sentinel is left; anything above it would be
    // released with it rather than lost.
    while (battleSites != nullptr) {
        BattleSite* done = battleSites;
        battleSites = battleSites->next;
        delete done;
    }
}

}  // namespace morv::simulation
