/*
 * Fills the field from a seed in two ways: by an independent chance for each cell, or with fixed
 * numbers of units. Both take one generator output per cell, empty cells included, so the loop
 * order is part of what a seed means and changing it changes every picture.
 */
#include "simulation/random_field.hpp"

#include <cmath>

namespace morv::simulation {

namespace {

constexpr int FractionBits = 53;
constexpr double FractionScale = 9007199254740992.0;  // 2^53

double unitInterval(double v) {
    // Comparisons with NaN are false, so the negated test catches it before fractionLimit converts
    // the value to an integer.
    if (!(v > 0.0)) {  // NaN too
        return 0.0;
    }
    return v < 1.0 ? v : 1.0;
}

// The number of 53-bit fractions below v; a scale by a power of two is exact, so
// the limit is the same on every IEEE machine.
std::uint64_t fractionLimit(double v) {
    return static_cast<std::uint64_t>(v * FractionScale);
}

constexpr int Side = FieldMax + 1;

// The top 64 bits of the 128-bit product, from 32-bit halves.
std::uint64_t highProduct(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xffffffffu;
    const std::uint64_t aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xffffffffu;
    const std::uint64_t bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    // Three terms below 2^32 cannot overflow 64 bits; the upper half of this sum is the carry into
    // the top word.
    const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xffffffffu) + (lowHigh & 0xffffffffu);
    return aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32);
}

}  // namespace

void fillRandomField(Picture& picture, double density, std::uint64_t seed, double goodShare) {
    density = unitInterval(density);
    goodShare = unitInterval(goodShare);
    const std::uint64_t occupiedLimit = fractionLimit(density);
    // Never above occupiedLimit, as the share is at most 1. With density 0.4 and share 0.5, u
    // below 0.2 is good, from 0.2 up to 0.4 bad, and the rest empty.
    const std::uint64_t goodLimit = fractionLimit(density * goodShare);
    SplitMix64 generator(seed);
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            const std::uint64_t u = generator.next() >> (64 - FractionBits);
            if (u < goodLimit) {
                picture(x, y) = Good;
            } else if (u < occupiedLimit) {
                picture(x, y) = Bad;
            } else {
                picture(x, y) = Empty;
            }
        }
    }
}

ExactCounts exactCounts(double density, double goodShare) {
    constexpr int Cells = Side * Side;
    const auto units = static_cast<int>(std::llround(unitInterval(density) * Cells));
    const auto goods = static_cast<int>(std::llround(units * unitInterval(goodShare)));
    // Subtracting keeps the sum exact where rounding twice might not: density 0.5 gives 5100.5, so
    // 5101 units, then 2551 goods and 2550 bads.
    return ExactCounts{goods, units - goods};
}

void fillExactField(Picture& picture, double density, std::uint64_t seed, double goodShare) {
    const ExactCounts counts = exactCounts(density, goodShare);
    std::uint64_t goods = static_cast<std::uint64_t>(counts.goods);
    std::uint64_t units = goods + static_cast<std::uint64_t>(counts.bads);
    std::uint64_t left = static_cast<std::uint64_t>(Side) * Side;
    SplitMix64 generator(seed);
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y, --left) {
            // k is below left, and units never exceeds left. Once they are equal every remaining
            // cell is filled, and once units is 0 none is, so the counts come out exactly.
            const std::uint64_t k = highProduct(generator.next(), left);
            if (k < goods) {
                picture(x, y) = Good;
                --goods;
                // units counts goods and bads together, so a placed good lowers both numbers.
                --units;
            } else if (k < units) {
                picture(x, y) = Bad;
                --units;
            } else {
                picture(x, y) = Empty;
            }
        }
    }
}

}  // namespace morv::simulation
