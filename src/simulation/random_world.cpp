/*
 * Draws each cell of a field of any size from one generator output, comparing its fraction with
 * two limits that are worked out once before the loops.
 */
#include "simulation/random_world.hpp"

#include <vector>

namespace morv::simulation {

namespace {

double unitInterval(double v) {
    if (!(v > 0.0)) {  // NaN too
        return 0.0;
    }
    return v < 1.0 ? v : 1.0;
}

// The number of 53-bit fractions below v, exact on every IEEE machine.
std::uint64_t fractionLimit(double v) {
    return static_cast<std::uint64_t>(v * 9007199254740992.0);
}

}  // namespace

void fillRandomWorld(Field& field, double density, std::uint64_t seed, double goodShare) {
    density = unitInterval(density);
    goodShare = unitInterval(goodShare);
    const std::uint64_t occupiedLimit = fractionLimit(density);
    const std::uint64_t goodLimit = fractionLimit(density * goodShare);
    SplitMix64 generator(seed);
    for (int x = 0; x < field.width(); ++x) {
        for (int y = 0; y < field.height(); ++y) {
            // Dropping 11 of 64 bits leaves the 53 that fractionLimit counts in. The output is
            // taken for empty cells too, which keeps later cells in step.
            const std::uint64_t u = generator.next() >> 11;
            field.setCell(x, y, u < goodLimit ? Good : u < occupiedLimit ? Bad : Empty);
        }
    }
}

}  // namespace morv::simulation
