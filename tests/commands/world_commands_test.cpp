// The commands on worlds of any size: a new world, a step from file to file
// with its statistics and recording, conversions both ways, and the refusals.
#include "commands/world_commands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "persistence/picture_file.hpp"
#include "persistence/world_file.hpp"
#include "simulation/random_field.hpp"
#include "simulation/random_world.hpp"
#include "simulation/world.hpp"
#include "support/file_fixtures.hpp"

namespace morv::commands {
namespace {

using morv::testing::readBytes;
using morv::testing::ScratchDirectory;
using morv::testing::writeBytes;
using simulation::Edges;
using simulation::Field;

// The ten numbers go in by position, so their order has to follow the fields of RuleSet.
simulation::RuleSet classicRules() {
    return simulation::RuleSet{2, 3, 3, 3, 3, -2, -3, -3, -3, -3};
}

// The reader reports a failure with EXPECT because an ASSERT cannot leave a function that returns
// a value. The caller may therefore get an empty optional and has to check it before using the
// field.
std::optional<persistence::WorldImage> readWorld(
    const std::string& path, persistence::ColourMatch match = persistence::ColourMatch::Exact) {
    persistence::WorldFileProblem problem;
    auto image = persistence::readWorldFile(path, match, problem);
    EXPECT_TRUE(image) << problem.line;
    return image;
}

// GoogleTest builds a new fixture object for each test, so each has its own scratch directory and
// names such as in.png can be used again.
class WorldCommands : public ::testing::Test {
  protected:
    std::string file(std::string_view name) const { return scratch.file(name); }
    ScratchDirectory scratch;
};

TEST_F(WorldCommands, ANewWorldIsDrawnAsTheRandomFieldOfItsSeed) {
    // The edges are left open here, and the file has to come back as a torus.
    ASSERT_EQ(newWorld({300, 200, std::nullopt, 0.3, 5, classicRules(), false, file("new.png")}),
              0);
    const auto image = readWorld(file("new.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->field.width(), 300);
    EXPECT_EQ(image->field.height(), 200);
    EXPECT_EQ(image->field.edges(), Edges::Torus);
    EXPECT_TRUE(image->hasRules);
    Field expected(300, 200);
    simulation::fillRandomWorld(expected, 0.3, 5);
    EXPECT_TRUE(simulation::sameCells(image->field, expected));
    // Without rules the world says so, and the step refuses it.
    ASSERT_EQ(newWorld({64, 64, Edges::Fold, 0.5, 1, std::nullopt, false, file("bare.png")}), 0);
    EXPECT_FALSE(readWorld(file("bare.png"))->hasRules);
    EXPECT_EQ(stepWorld({.input = file("bare.png"), .output = file("out.png"), .generations = 1}),
              persistence::BadWorldExitCode);
}

// The expected field is read back from the file, not drawn again, so it starts with the same rules
// and edges that the command reads. Both thread counts have to end in the same cells.
TEST_F(WorldCommands, AStepFromFileToFileIsTheFieldsOwnStepOnAnyThreads) {
    ASSERT_EQ(newWorld({257, 190, std::nullopt, 0.45, 9, classicRules(), false, file("in.png")}),
              0);
    Field expected = readWorld(file("in.png"))->field;
    for (int g = 0; g < 30; ++g) {
        expected.step();
    }
    for (const int threads : {1, 4}) {
        const std::string out = file("out" + std::to_string(threads) + ".png");
        ASSERT_EQ(stepWorld({.input = file("in.png"),
                             .output = out,
                             .generations = 30,
                             .threads = threads,
                             .statsFile = file("stats.csv")}),
                  0);
        EXPECT_TRUE(simulation::sameCells(readWorld(out)->field, expected)) << threads;
    }
    // The statistics: the comment, the header, generation 0 and one line a generation.
    const std::string stats = readBytes(file("stats.csv"));
    // Thirty generations and generation 0 make 31 rows, 33 lines with the comment and the header.
    // Both thread counts write to the same file, so a second run that appended to the first would
    // fail here.
    EXPECT_EQ(std::count(stats.begin(), stats.end(), '\n'), 2 + 31);
    const std::string last = std::to_string(expected.population().goods);
    // The leading line end ties the match to the row of generation 30, so a 30 inside another row
    // does not count.
    EXPECT_NE(stats.find("\n30," + last + "," + std::to_string(expected.population().bads) + ","),
              std::string::npos)
        << stats;
}

// A classic picture file stepped as a world gives what the classic step gives.
TEST_F(WorldCommands, TheClassicFieldStepsAsTheClassicGame) {
    // The world holds two whole pictures, so it is put on the heap instead of the stack.
    auto world = std::make_unique<simulation::World>();
    simulation::fillRandomField(world->currentPicture, 0.4, 77);
    world->nextPicture = world->currentPicture;
    world->ruleSet = classicRules();
    // The start has to be written before the loop, because runGeneration changes the world in
    // place and its currentPicture is the expected result afterwards.
    writeBytes(file("in.mor"),
               persistence::pictureFileBytes(world->currentPicture, world->ruleSet));
    for (int g = 0; g < 50; ++g) {
        simulation::runGeneration(*world);
    }
    ASSERT_EQ(stepWorld({.input = file("in.mor"), .output = file("out.png"), .generations = 50}),
              0);
    // Going back to a picture file lets one comparison of bytes cover the cells and the rules
    // together.
    ConvertPlan back{file("out.png"), file("out.mor"), std::nullopt, std::nullopt};
    ASSERT_EQ(convertWorld(back), 0);
    EXPECT_EQ(readBytes(file("out.mor")),
              persistence::pictureFileBytes(world->currentPicture, world->ruleSet));
}

TEST_F(WorldCommands, ConvertTurnsAPictureFileIntoAnImageAndBack) {
    auto picture = std::make_unique<simulation::Picture>();
    simulation::fillRandomField(*picture, 0.6, 3, 0.2);
    const std::string bytes = persistence::pictureFileBytes(*picture, classicRules());
    writeBytes(file("a.mor"), bytes);
    ASSERT_EQ(convertWorld({file("a.mor"), file("a.png"), std::nullopt, std::nullopt}), 0);
    const auto image = readWorld(file("a.png"));
    ASSERT_TRUE(image);
    // A picture file becomes a world with fold edges, unlike a new world, which is a torus unless
    // told otherwise.
    EXPECT_EQ(image->field.edges(), Edges::Fold);
    ASSERT_EQ(convertWorld({file("a.png"), file("b.mor"), std::nullopt, std::nullopt}), 0);
    EXPECT_EQ(readBytes(file("b.mor")), bytes);
    // A larger world has no picture file.
    ASSERT_EQ(newWorld({102, 101, std::nullopt, 0.5, 1, classicRules(), false, file("c.png")}), 0);
    EXPECT_EQ(convertWorld({file("c.png"), file("c.mor"), std::nullopt, std::nullopt}),
              persistence::UnwritableWorldExitCode);
    // Other edges on the way.
    ASSERT_EQ(convertWorld({file("a.png"), file("t.png"), std::nullopt, Edges::Torus}), 0);
    EXPECT_EQ(readWorld(file("t.png"))->field.edges(), Edges::Torus);
}

TEST_F(WorldCommands, FilesWithoutAWorldAreRefusedWithTheirExitCodes) {
    writeBytes(file("text.png"), "not an image at all");
    writeBytes(file("short.mor"), "0123");
    struct Case {
        std::string input;
        int code;
    };
    // A file that is not there gives the unreadable code, and one that is there without holding a
    // world gives the bad-world code. Step and convert have to agree on both, whatever the ending
    // of the name.
    for (const Case& c : {Case{file("missing.png"), persistence::UnreadableWorldExitCode},
                          Case{file("missing.mor"), persistence::UnreadableWorldExitCode},
                          Case{file("text.png"), persistence::BadWorldExitCode},
                          Case{file("short.mor"), persistence::BadWorldExitCode}}) {
        EXPECT_EQ(stepWorld({.input = c.input, .output = file("out.png"), .generations = 1}),
                  c.code)
            << c.input;
        EXPECT_EQ(convertWorld({c.input, file("out.png"), std::nullopt, std::nullopt}), c.code)
            << c.input;
    }
    // Checked after all eight refused calls, so none of them may have left an output file behind.
    EXPECT_FALSE(std::filesystem::exists(file("out.png")));
}

TEST_F(WorldCommands, ALargeWorldIsRecordedShrunkToFitAFrame) {
    ASSERT_EQ(newWorld({2500, 600, std::nullopt, 0.3, 2, classicRules(), false, file("big.png")}),
              0);
    ASSERT_EQ(stepWorld({.input = file("big.png"),
                         .output = file("big2.png"),
                         .generations = 2,
                         .recordFile = file("run.gif")}),
              0);
    const std::string gif = readBytes(file("run.gif"));
    ASSERT_GT(gif.size(), 10u);
    // A GIF keeps its width and height in bytes 6 to 9, low byte first: 834 is 0x0342, stored as
    // 42 03. The casts matter because a byte from 0x80 up, such as the C8 of 200, would be
    // negative in a signed char and spoil the sum.
    const int width = static_cast<unsigned char>(gif[6]) | static_cast<unsigned char>(gif[7]) << 8;
    const int height = static_cast<unsigned char>(gif[8]) | static_cast<unsigned char>(gif[9]) << 8;
    // 2500 / 3 is 833.3 and rounds up to 834, since the last started group of cells still gets a
    // pixel; 600 / 3 is 200 exactly.
    EXPECT_EQ(width, 834);  // every third cell
    EXPECT_EQ(height, 200);
}

TEST(WorldArguments, SizesAndDensities) {
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(parseWorldSize("4096x4096"), (std::pair{4096, 4096}));
    EXPECT_EQ(parseWorldSize("8x65536"), (std::pair{8, 65536}));
    // Sides run from 8 to 65536, so 7 and 65537 fall just outside; the x has to be lower-case and
    // both numbers present with nothing after them.
    for (const char* wrong :
         {"7x100", "100x", "x100", "100", "100x100x", "-8x8", "8x65537", "8X8"}) {
        EXPECT_EQ(parseWorldSize(wrong), std::nullopt) << wrong;
    }
    // Without a seed the parser fills in 1. A density of exactly 1 is still allowed, as the next
    // line shows.
    EXPECT_EQ(parseDensity("0.3"), (std::pair{0.3, std::uint64_t{1}}));
    EXPECT_EQ(parseDensity("1:42"), (std::pair{1.0, std::uint64_t{42}}));
    for (const char* wrong : {"", "1.5", "-0.1", "0.3:", "0.3:x", "a", "nan"}) {
        EXPECT_EQ(parseDensity(wrong), std::nullopt) << wrong;
    }
}

}  // namespace
}  // namespace morv::commands
