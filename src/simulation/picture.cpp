#include "simulation/picture.hpp"

#include "platform/pc/run_time.hpp"

namespace morv::simulation {

void clearPicture(Picture& p) {
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            p(x, y) = Empty;
        }
    }
}

void commitGeneration() {
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            CellState cell = nextPicture(x, y);
            if (cell < Empty || cell > MilitaryBad) {
                platform::runtimeError(platform::RuntimeErrors::RangeError);
            }
            currentPicture(x, y) = cell;
        }
    }
}

}  // namespace morv::simulation
