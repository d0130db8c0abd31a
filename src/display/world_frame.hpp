#pragma once
// A world of any size as a picture of colour numbers, one pixel a cell in the
// board's cell colours, shrunk to fit a frame or enlarged.
#include <cstdint>
#include <vector>

#include "simulation/field.hpp"

namespace morv::display {

// Every shrink-th cell along each side, each shown as enlarge x enlarge pixels.
struct WorldFrameLayout {
    int shrink = 1;
    int enlarge = 1;

    int width(const simulation::Field& field) const;
    int height(const simulation::Field& field) const;
};

constexpr int LargestWorldFrame = 1024;

// The layout of a recording: shrunk to at most LargestWorldFrame pixels a side
// unless an enlargement is asked for (then every cell, at that many pixels).
WorldFrameLayout worldFrameLayout(const simulation::Field& field, int enlarge);

// The frame, row by row, into frame (resized to fit).
void drawWorldFrame(const simulation::Field& field, const WorldFrameLayout& layout,
                    std::vector<std::uint8_t>& frame);

}  // namespace morv::display
