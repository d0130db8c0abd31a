#pragma once
// A reproducible random start field. The generator and the way a cell is drawn
// from it are fixed here, in plain integer arithmetic, so that one seed gives the
// same picture on every machine and with every standard library.
#include <cstdint>

#include "simulation/picture.hpp"

namespace morv::simulation {

// SplitMix64: a 64-bit state advanced by the golden-ratio constant
// 0x9e3779b97f4a7c15, each output the state run through two xor-shift-multiply
// rounds. Seed 1234567 gives 6457827717110365317, 3203168211198807973, ...
class SplitMix64 {
  public:
    explicit constexpr SplitMix64(std::uint64_t seed) : state_(seed) {}

    constexpr std::uint64_t next() {
        state_ += 0x9e3779b97f4a7c15u;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }

  private:
    std::uint64_t state_;
};

// Half the units are goods unless a caller asks otherwise.
constexpr double DefaultGoodShare = 0.5;

// Writes every field cell of the picture, in the usual order (x outer 0..100,
// y inner 0..100), from one output of SplitMix64(seed) per cell. The top 53 bits
// of the output, read as a fraction u in [0, 1), decide: u < density * goodShare
// gives a good unit, otherwise u < density a bad unit, otherwise an empty cell.
// So density is the expected share of occupied cells and goodShare the expected
// share of goods among them. Only plain units ('1', '2') are placed; the border
// ring is left as it was. Both values are taken into 0..1 (a NaN counts as 0).
void fillRandomField(Picture& picture, double density, std::uint64_t seed,
                     double goodShare = DefaultGoodShare);

// The numbers of units an exact field holds: round(density x 10201) units, of
// which round(units x goodShare) goods and the rest bads (the values taken into
// 0..1 as above).
struct ExactCounts {
    int goods = 0;
    int bads = 0;
};
ExactCounts exactCounts(double density, double goodShare = DefaultGoodShare);

// A random field with exactly those numbers of goods and bads (plain units), every
// arrangement of them equally likely: the cells are visited in the usual order and
// each takes one output z of SplitMix64(seed); with r cells left to visit, of which
// g are still to be goods and b bads, k = the top 64 bits of z x r (0..r-1) gives a
// good when k < g, a bad when k < g + b, else an empty cell. The border ring is left
// as it was.
void fillExactField(Picture& picture, double density, std::uint64_t seed,
                    double goodShare = DefaultGoodShare);

}  // namespace morv::simulation
