#include "simulation/random_field.hpp"

namespace morv::simulation {

namespace {

constexpr int FractionBits = 53;
constexpr double FractionScale = 9007199254740992.0;  // 2^53

double unitInterval(double v) {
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

}  // namespace

void fillRandomField(Picture& picture, double density, std::uint64_t seed, double goodShare) {
    density = unitInterval(density);
    goodShare = unitInterval(goodShare);
    const std::uint64_t occupiedLimit = fractionLimit(density);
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

}  // namespace morv::simulation
