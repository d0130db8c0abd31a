#pragma once
// A picture of the field, the rule set of the two civilisations and the small
// operations on pictures that the rest of the system shares.
#include <array>
#include <cstdint>

namespace morv::simulation {

// One byte holding an ASCII digit: '0' empty, '1' good, '2' bad, '3' military good,
// '4' military bad. The characters themselves are stored and saved.
using CellState = char;

constexpr CellState Empty = '0';
constexpr CellState Good = '1';
constexpr CellState Bad = '2';
constexpr CellState MilitaryGood = '3';
constexpr CellState MilitaryBad = '4';

constexpr std::int16_t FieldMax = 100;
constexpr std::int16_t PictureFirst = -1;  // the border ring, storage only
constexpr std::int16_t PictureLast = 101;
constexpr int PictureSide = PictureLast - PictureFirst + 1;

// Cells addressed (x, y) with both coordinates in -1..101; x is the outer index.
// A new picture is empty, its border ring included.
struct Picture {
    std::array<CellState, PictureSide* PictureSide> cells = [] {
        std::array<CellState, PictureSide * PictureSide> empty;
        empty.fill(Empty);
        return empty;
    }();

    CellState& operator()(int x, int y) { return cells[index(x, y)]; }
    CellState operator()(int x, int y) const { return cells[index(x, y)]; }
    static constexpr int index(int x, int y) {
        return (x - PictureFirst) * PictureSide + (y - PictureFirst);
    }
};

// The bad side's five fields hold the negation of the values typed, because a
// score counts bad units negatively.
struct RuleSet {
    std::int16_t goodSurvivalMin = 0;
    std::int16_t goodSurvivalMax = 0;
    std::int16_t goodBirthMin = 0;
    std::int16_t goodBirthMax = 0;
    std::int16_t goodMilitaryNeed = 0;
    std::int16_t badSurvivalMin = 0;
    std::int16_t badSurvivalMax = 0;
    std::int16_t badBirthMin = 0;
    std::int16_t badBirthMax = 0;
    std::int16_t badMilitaryNeed = 0;
};

// A single fold, not a remainder: below 0 becomes 100, above 100 becomes 0.
constexpr std::int16_t wrapCoordinate(std::int16_t v) {
    if (v > FieldMax) {
        return 0;
    }
    if (v < 0) {
        return FieldMax;
    }
    return v;
}

// Sets every field cell to '0'; the border ring keeps its contents.
void clearPicture(Picture& p);

}  // namespace morv::simulation
