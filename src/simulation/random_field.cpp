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

// Calls put(x, y, state) for every cell of a width x height field in order.
template <typename Put>
void fillRandom(int width, int height, double density, std::uint64_t seed, double goodShare,
                Put&& put) {
    density = unitInterval(density);
    goodShare = unitInterval(goodShare);
    const std::uint64_t occupiedLimit = fractionLimit(density);
    const std::uint64_t goodLimit = fractionLimit(density * goodShare);
    SplitMix64 generator(seed);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const std::uint64_t u = generator.next() >> (64 - FractionBits);
            put(x, y, u < goodLimit ? Good : u < occupiedLimit ? Bad : Empty);
        }
    }
}

}  // namespace

void fillRandomField(Picture& picture, double density, std::uint64_t seed, double goodShare) {
    fillRandom(FieldMax + 1, FieldMax + 1, density, seed, goodShare,
               [&](int x, int y, CellState state) { picture(x, y) = state; });
}

void fillRandomField(Field& field, double density, std::uint64_t seed, double goodShare) {
    fillRandom(field.width(), field.height(), density, seed, goodShare,
               [&](int x, int y, CellState state) { field.setCell(x, y, state); });
}

}  // namespace morv::simulation
