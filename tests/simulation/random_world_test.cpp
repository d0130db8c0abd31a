#include "simulation/random_world.hpp"

#include <gtest/gtest.h>

namespace morv::simulation {
namespace {

// A field of any size is drawn in the picture's order, so that the classic
// field gets the same cells either way.
TEST(RandomWorld, AFieldOfTheClassicSizeGetsThePicturesCells) {
    for (const double density : {0.0, 0.37, 1.0}) {
        Picture picture;
        fillRandomField(picture, density, 99, 0.3);
        Field field(101, 101);
        fillRandomWorld(field, density, 99, 0.3);
        Picture fromField;
        field.toPicture(fromField);
        EXPECT_EQ(fromField.cells, picture.cells) << density;
    }
    Field other(300, 40);
    fillRandomWorld(other, 0.5, 7);
    EXPECT_NEAR(static_cast<double>(other.population().units()) / other.cellCount(), 0.5, 0.02);
    EXPECT_NEAR(static_cast<double>(other.population().goods) / other.population().units(), 0.5,
                0.03);
}

}  // namespace
}  // namespace morv::simulation
