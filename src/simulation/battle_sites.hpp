#pragma once
// The fighting cells of the generation step in progress, and the mobilisation
// around them.
#include <cstdint>

#include "simulation/padded_field.hpp"

namespace morv::simulation {

struct World;

// One mark per field cell: 0xFF on a battle site, 0 elsewhere (the margin
// included). Marking needs no memory of its own, so a step can record every
// cell of the field.
struct BattleSites {
    static constexpr std::uint8_t Site = 0xFF;

    Plane marks;

    void mark(int x, int y) { marks(x, y) = Site; }
    bool marked(int x, int y) const { return marks(x, y) == Site; }
    int count() const;
    void clear() { marks.bytes.fill(0); }
};

// Turns every '1' into '3' and every '2' into '4' in the 5 x 5 block of
// nextPicture around each marked site (folded once at the edges), then clears
// the marks.
void mobiliseAroundBattleSites(World& world);

}  // namespace morv::simulation
