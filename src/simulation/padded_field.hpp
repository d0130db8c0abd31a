#pragma once
// The layout of the step's working planes: one byte per cell, column by column
// like a picture, with a margin of three cells on every side of the field, so
// that the largest block a rule looks at (7 x 7) never leaves the plane.
#include <array>
#include <cstdint>

#include "simulation/picture.hpp"

namespace morv::simulation {

struct PaddedField {
    static constexpr int Margin = 3;
    static constexpr int Side = FieldMax + 1 + 2 * Margin;
    // Room before the first and after the last cell, so that a vector may start
    // a little before a column or run past the last one.
    static constexpr int Slack = 128;
    static constexpr int Size = Slack + Side * Side + Slack;

    static constexpr int index(int x, int y) { return Slack + (x + Margin) * Side + (y + Margin); }
};

struct alignas(64) Plane {
    std::array<std::uint8_t, PaddedField::Size> bytes{};

    std::uint8_t& operator()(int x, int y) { return bytes[PaddedField::index(x, y)]; }
    std::uint8_t operator()(int x, int y) const { return bytes[PaddedField::index(x, y)]; }
    std::uint8_t* at(int x, int y) { return bytes.data() + PaddedField::index(x, y); }
    const std::uint8_t* at(int x, int y) const { return bytes.data() + PaddedField::index(x, y); }
};

}  // namespace morv::simulation
