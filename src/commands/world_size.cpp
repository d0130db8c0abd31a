/*
 * Reads a world's size from text such as "640x480" and gives nothing unless both sides are whole
 * numbers within the field's limits.
 */
#include "commands/world_size.hpp"

#include <charconv>
#include <system_error>

#include "simulation/field.hpp"

namespace morv::commands {

std::optional<std::pair<int, int>> parseWorldSize(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    int sides[2] = {0, 0};
    const std::string_view parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int k = 0; k < 2; ++k) {
        const std::string_view part = parts[k];
        const auto [stop, error] =
            std::from_chars(part.data(), part.data() + part.size(), sides[k]);
        // The number must fill its part: "64x64k" stops at the 'k' and is refused, as are an empty
        // side and one too large for an int.
        if (part.empty() || error != std::errc{} || stop != part.data() + part.size() ||
            sides[k] < simulation::Field::MinimumSide ||
            sides[k] > simulation::Field::MaximumSide) {
            return std::nullopt;
        }
    }
    return std::pair{sides[0], sides[1]};
}

}  // namespace morv::commands
