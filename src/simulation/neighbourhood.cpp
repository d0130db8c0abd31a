/*
 * Scores the 3 x 3 blocks of a picture whose opposite edges are joined, and flags those where both
 * sides are present. scoreNeighbourhood walks nine cells for one position, while scoreWholeField
 * reaches the same results for the whole field in three passes: cells to packed counts, counts to
 * column sums, three column sums to a block. The scoring rules stand twice, in scoreNeighbourhood
 * and in scoreOfTally, so a change to one has to be made in the other.
 */
#include "simulation/neighbourhood.hpp"

#include "simulation/step_scratch.hpp"

namespace morv::simulation {

std::int8_t scoreNeighbourhood(const Picture& currentPicture, std::int8_t x, std::int8_t y,
                               bool& fighting) {
    fighting = false;
    std::int8_t plainSum = 0;
    std::int8_t militarySum = 0;
    // The side of the units met so far: 1 good, -1 bad, 0 while none was met. A unit of the other
    // side sets fighting, which nothing clears again within the call.
    std::int16_t sideMarker = 0;

    // Every cell of the block is read, even once the block is known to fight:
    // the plain sum is the score of a fighting cell.
    for (int i = x - 1; i <= x + 1; ++i) {
        for (int j = y - 1; j <= y + 1; ++j) {
            // For a centre at x = 0 the loop starts at i = -1, which folds to 100, so the block
            // continues at the opposite edge instead of reading the border ring.
            switch (currentPicture(wrapCoordinate(static_cast<std::int16_t>(i)),
                                   wrapCoordinate(static_cast<std::int16_t>(j)))) {
                case Good:
                    if (sideMarker == -1) {
                        fighting = true;
                    } else {
                        sideMarker = 1;
                    }
                    ++plainSum;
                    break;
                case Bad:
                    if (sideMarker == 1) {
                        fighting = true;
                    } else {
                        sideMarker = -1;
                    }
                    --plainSum;
                    break;
                case MilitaryGood:
                    if (sideMarker == -1) {
                        fighting = true;
                    }
                    militarySum = static_cast<std::int8_t>(militarySum + 2);
                    sideMarker = 1;
                    break;
                case MilitaryBad:
                    if (sideMarker == 1) {
                        fighting = true;
                    }
                    militarySum = static_cast<std::int8_t>(militarySum - 2);
                    sideMarker = -1;
                    break;
                default:
                    break;
            }
        }
    }

    if (fighting) {
        return plainSum;  // military units only make the block fight
    }
    // The centre is read where it stands, without folding its coordinates.
    switch (currentPicture(x, y)) {
        case Good:
            // A plain unit counts neither itself nor the military units around it: a good centre
            // with two more goods and one military good gives 3 - 1 = 2. An empty centre with the
            // same three neighbours gives 2 + 2 = 4.
            return static_cast<std::int8_t>(plainSum - 1);
        case Bad:
            return static_cast<std::int8_t>(plainSum + 1);
        default:
            return static_cast<std::int8_t>(plainSum + militarySum);
    }
}

namespace {

constexpr int Side = FieldScores::Side;

// Four counts packed in one word, one byte each (a block holds at most nine of
// a kind): plain goods, plain bads, military goods, military bads.
constexpr std::uint32_t tallyOf(CellState cell) {
    switch (cell) {
        case Good:
            return 0x00000001u;
        case Bad:
            return 0x00000100u;
        case MilitaryGood:
            return 0x00010000u;
        case MilitaryBad:
            return 0x01000000u;
        default:
            return 0;
    }
}

// For offsets of one the single fold is a true torus.
constexpr int before(int v) {
    return v == 0 ? FieldMax : v - 1;
}
constexpr int after(int v) {
    return v == FieldMax ? 0 : v + 1;
}

std::int8_t scoreOfTally(std::uint32_t tally, CellState centre, bool& fighting) {
    const int goods = static_cast<int>(tally & 0xFFu);
    const int bads = static_cast<int>((tally >> 8) & 0xFFu);
    const int militaryGoods = static_cast<int>((tally >> 16) & 0xFFu);
    const int militaryBads = static_cast<int>(tally >> 24);
    // Gives the same answer as the side marker in scoreNeighbourhood: one unit of each side, plain
    // or military, is enough.
    fighting = (goods + militaryGoods) > 0 && (bads + militaryBads) > 0;
    const int plainSum = goods - bads;
    if (fighting) {
        // The centre stays included here, so a good unit whose only neighbour is a bad one scores
        // 1 - 1 = 0.
        return static_cast<std::int8_t>(plainSum);
    }
    switch (centre) {
        case Good:
            return static_cast<std::int8_t>(plainSum - 1);
        case Bad:
            return static_cast<std::int8_t>(plainSum + 1);
        default:
            return static_cast<std::int8_t>(plainSum + 2 * (militaryGoods - militaryBads));
    }
}

}  // namespace

void scoreWholeField(const Picture& currentPicture, FieldScores& scores, StepScratch& scratch) {
    auto& cellTally = scratch.cellTally;
    auto& columnTally = scratch.columnTally;  // the three cells y - 1..y + 1
    for (int x = 0; x < Side; ++x) {
        for (int y = 0; y < Side; ++y) {
            cellTally[x * Side + y] = tallyOf(currentPicture(x, y));
        }
    }
    for (int x = 0; x < Side; ++x) {
        const std::uint32_t* column = &cellTally[x * Side];
        for (int y = 0; y < Side; ++y) {
            // One addition sums the four counts side by side, as no byte can pass nine and carry
            // into the next: two goods and one bad give 0x00000102.
            columnTally[x * Side + y] = column[before(y)] + column[y] + column[after(y)];
        }
    }
    // Needs the column sums of the whole field finished first, because column 0 also reads column
    // 100.
    for (int x = 0; x < Side; ++x) {
        const std::uint32_t* left = &columnTally[before(x) * Side];
        const std::uint32_t* middle = &columnTally[x * Side];
        const std::uint32_t* right = &columnTally[after(x) * Side];
        for (int y = 0; y < Side; ++y) {
            bool fighting = false;
            scores.score[x * Side + y] =
                scoreOfTally(left[y] + middle[y] + right[y], currentPicture(x, y), fighting);
            scores.fighting[x * Side + y] = fighting;
        }
    }
}

}  // namespace morv::simulation
