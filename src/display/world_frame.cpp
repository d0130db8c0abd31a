/*
 * Samples a field into a buffer of colour numbers, one byte a pixel. The layout is chosen first,
 * and its width and height then fix the buffer size that drawWorldFrame fills.
 */
#include "display/world_frame.hpp"

#include <algorithm>
#include <array>

#include "display/board.hpp"

namespace morv::display {

int WorldFrameLayout::width(const simulation::Field& field) const {
    // Rounds up, so a partial last group still gets a pixel: 2500 cells at shrink 3 give 834.
    return (field.width() + shrink - 1) / shrink * enlarge;
}

int WorldFrameLayout::height(const simulation::Field& field) const {
    return (field.height() + shrink - 1) / shrink * enlarge;
}

WorldFrameLayout worldFrameLayout(const simulation::Field& field, int enlarge) {
    if (enlarge > 0) {
        return {1, enlarge};
    }
    const int side = std::max(field.width(), field.height());
    // The longer side sets one shrink for both, which keeps the proportions: 1024 gives 1, 1025
    // gives 2, 2500 gives 3.
    return {(side + LargestWorldFrame - 1) / LargestWorldFrame, 1};
}

void drawWorldFrame(const simulation::Field& field, const WorldFrameLayout& layout,
                    std::vector<std::uint8_t>& frame) {
    // Indexed by state minus Empty, so the order must follow the state values.
    const std::array<std::uint8_t, 5> colours{
        static_cast<std::uint8_t>(emptyColour), static_cast<std::uint8_t>(goodColour),
        static_cast<std::uint8_t>(badColour), static_cast<std::uint8_t>(militaryGoodColour),
        static_cast<std::uint8_t>(militaryBadColour)};
    const int w = layout.width(field);
    const int h = layout.height(field);
    frame.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::vector<simulation::CellState> row(static_cast<std::size_t>(field.width()));
    for (int fy = 0; fy < h; fy += layout.enlarge) {
        field.readRow(fy / layout.enlarge * layout.shrink, row);
        std::uint8_t* out =
            frame.data() + static_cast<std::size_t>(fy) * static_cast<std::size_t>(w);
        for (int fx = 0; fx < w; ++fx) {
            // Dividing before multiplying picks the sampled cell: at shrink 3, pixel 833 reads
            // cell 2499.
            const auto cell = row[static_cast<std::size_t>(fx / layout.enlarge * layout.shrink)];
            out[fx] = colours[static_cast<std::size_t>(cell - simulation::Empty)];
        }
        for (int k = 1; k < layout.enlarge; ++k) {
            std::copy(out, out + w,
                      out + static_cast<std::size_t>(k) * static_cast<std::size_t>(w));
        }
    }
}

}  // namespace morv::display
