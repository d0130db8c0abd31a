#include "simulation/neighbourhood.hpp"

#include "simulation/picture.hpp"

namespace morv::simulation {

std::int8_t scoreNeighbourhood(std::int8_t x, std::int8_t y, bool& fighting) {
    fighting = false;
    std::int8_t plainSum = 0;
    std::int8_t militarySum = 0;
    std::int16_t sideMarker = 0;

    // Every cell of the block is read, even once the block is known to fight:
    // the plain sum is the score of a fighting cell.
    for (int i = x - 1; i <= x + 1; ++i) {
        for (int j = y - 1; j <= y + 1; ++j) {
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
            return static_cast<std::int8_t>(plainSum - 1);
        case Bad:
            return static_cast<std::int8_t>(plainSum + 1);
        default:
            return static_cast<std::int8_t>(plainSum + militarySum);
    }
}

}  // namespace morv::simulation
