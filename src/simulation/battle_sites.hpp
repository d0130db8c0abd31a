#pragma once
// The stack of the fighting cells of the current generation step, and the
// mobilisation around them.
#include <cstdint>

namespace morv::simulation {

struct BattleSite {
    std::int16_t x;  // -1 marks the sentinel at the bottom
    std::int16_t y;
    BattleSite* next;
};

inline BattleSite* battleSites = nullptr;

void createBattleSites();
void pushBattleSite(std::int16_t x, std::int16_t y, BattleSite*& top);
void mobiliseAroundBattleSites(BattleSite*& top);
void releaseBattleSites();

}  // namespace morv::simulation
