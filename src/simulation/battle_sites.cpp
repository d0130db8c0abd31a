#include "simulation/battle_sites.hpp"

#include <new>

#include "platform/run_time.hpp"
#include "simulation/picture.hpp"

namespace morv::simulation {

namespace {

constexpr std::int16_t SentinelMark = -1;
constexpr std::int16_t MobilisationReach = 2;  // the 5 x 5 block around a site

BattleSite* allocateBattleSite(std::int16_t x, std::int16_t y, BattleSite* next) {
    auto* site = new (std::nothrow) BattleSite{x, y, next};
    if (site == nullptr) {
        platform::runtimeError(platform::RuntimeErrors::HeapOverflow);
    }
    return site;
}

void promote(CellState& cell) {
    if (cell == Good) {
        cell = MilitaryGood;
    } else if (cell == Bad) {
        cell = MilitaryBad;
    }
}

void mobiliseAround(const BattleSite& site) {
    for (int i = site.x - MobilisationReach; i <= site.x + MobilisationReach; ++i) {
        for (int j = site.y - MobilisationReach; j <= site.y + MobilisationReach; ++j) {
            promote(nextPicture(wrapCoordinate(static_cast<std::int16_t>(i)),
                                wrapCoordinate(static_cast<std::int16_t>(j))));
        }
    }
}

}  // namespace

void createBattleSites() {
    battleSites = allocateBattleSite(SentinelMark, SentinelMark, nullptr);
}

void pushBattleSite(std::int16_t x, std::int16_t y, BattleSite*& top) {
    top = allocateBattleSite(x, y, top);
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
