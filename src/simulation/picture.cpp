/*
 * Empties the 101 x 101 field cells of a picture in place.
 */
#include "simulation/picture.hpp"

namespace morv::simulation {

void clearPicture(Picture& p) {
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            p(x, y) = Empty;
        }
    }
}

}  // namespace morv::simulation
