/*
 * Counts the battle sites by comparing every stored byte with the mark.
 */
#include "simulation/battle_sites.hpp"

namespace morv::simulation {

int BattleSites::count() const {
    int sites = 0;
    for (std::uint8_t mark : marks.bytes) {
        sites += mark == Site ? 1 : 0;
    }
    return sites;
}

}  // namespace morv::simulation
