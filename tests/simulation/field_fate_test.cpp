// The fate of a field of any size, followed by its own counts and hash: on the
// classic field the same fate as the picture's.
#include <gtest/gtest.h>

#include <memory>

#include "simulation/fate.hpp"
#include "simulation/random_field.hpp"
#include "simulation/random_world.hpp"
#include "simulation/world.hpp"

namespace morv::simulation {
namespace {

// Nine fields run through the three rule sets in turn, each with a higher second argument to
// fillRandomField, from 0.2 for k = 0 to 1.0 for k = 8. The fate reached by stepping the classic
// world is the expected value.
TEST(FieldFate, TheClassicFieldMeetsThePicturesFate) {
    const RuleSet rules[] = {{2, 3, 3, 3, 9, -2, -3, -3, -3, -9},
                             {1, 4, 1, 6, 8, 0, -3, -3, -7, -5},
                             {2, 6, 1, 3, 1, -7, -8, -5, -5, -3}};
    for (int k = 0; k < 9; ++k) {
        auto world = std::make_unique<World>();
        fillRandomField(world->currentPicture, 0.2 + 0.1 * k, 40 + k);
        world->nextPicture = world->currentPicture;
        world->ruleSet = rules[k % 3];
        // The field has to be taken from the picture here: the lambda below moves
        // world->currentPicture on a generation at each call, so a field built after it would
        // start from a later one.
        Field field = Field::fromPicture(world->currentPicture, world->ruleSet, false);
        const Fate expected = followFate(world->currentPicture, 600, [&]() -> const Picture& {
            runGeneration(*world);
            return world->currentPicture;
        });
        EXPECT_EQ(followFate(field, 600, 1 + k % 3), expected) << "field " << k;
    }
}

TEST(FieldFate, ABlinkerOnATorusOscillates) {
    Field field(40, 24, Edges::Torus);
    field.ruleSet = RuleSet{2, 3, 3, 3, 9, -2, -3, -3, -3, -9};
    // x = 38, 39, 40 gives columns 38, 39 and 0 of row 0. One generation later the blinker stands
    // upright in column 39, on rows 23, 0 and 1, so it crosses the other edge too.
    for (int x = 38; x <= 40; ++x) {
        field.setCell(x % 40, 0, Good);  // across the edge
    }
    const Fate fate = followFate(field, 100);
    EXPECT_EQ(fate.outcome, Outcome::GoodsOnly);
    EXPECT_EQ(fate.period, 2u);
    EXPECT_EQ(fate.final.goods, 3);
    Field empty(8, 8);
    EXPECT_EQ(followFate(empty, 10).outcome, Outcome::Extinct);
}

}  // namespace
}  // namespace morv::simulation
