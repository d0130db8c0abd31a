// The graphics screen written as a PNG file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "graph_support.hpp"
#include "platform/capture/screenshot.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform {
namespace {

using graph_testing::hexOf;
using graph_testing::pixel;
using graph_testing::readPng;
using graph_testing::ScratchDirectory;

// Counts files and directories alike, but does not look inside subdirectories.
int entriesIn(const std::filesystem::path& directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) {
        ++count;
    }
    return count;
}

// The framebuffer is global and outlives each test, so it is cleared on both sides: before, for a
// known background, and after, so that later tests do not find these pixels.
class WritePngTest : public ::testing::Test {
  protected:
    void SetUp() override { screen::framebuffer.fill(0); }
    void TearDown() override { screen::framebuffer.fill(0); }
    ScratchDirectory directory;
};

TEST_F(WritePngTest, WritesTheScreenInThePaletteColours) {
    // The standard PC colours, 0 to 15.
    const std::uint32_t expected[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    // Puts each of the 16 colours at its own place, x from 100 to 115 on row 200, so a wrong
    // palette entry is reported by its number.
    for (int colour = 0; colour < 16; ++colour) {
        pixel(100 + colour, 200) = static_cast<std::uint8_t>(colour);
    }
    // Opposite corners get different colours, so a flipped image or one cut a pixel short fails.
    // Their neighbour (1, 0) stays at the background's black.
    pixel(0, 0) = 14;
    pixel(639, 479) = 1;
    const std::string file = directory.file("screen.png");
    ASSERT_TRUE(capture::writePng(file.c_str()));

    const auto image = readPng(file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 480);
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(hexOf(image->at(100 + colour, 200)), expected[colour]) << "colour " << colour;
    }
    EXPECT_EQ(hexOf(image->at(0, 0)), 0xFFFF55u);
    EXPECT_EQ(hexOf(image->at(639, 479)), 0x0000AAu);
    EXPECT_EQ(hexOf(image->at(1, 0)), 0x000000u);
    EXPECT_EQ(entriesIn(directory.path()), 1) << "no temporary file is left";
}

TEST_F(WritePngTest, ReplacesAnExistingFile) {
    const std::string file = directory.file("screen.png");
    // The unnamed stream is closed at the end of the statement, so the old text is in the file
    // before the screenshot is written.
    std::ofstream(file) << "an older file";
    pixel(5, 5) = 15;
    ASSERT_TRUE(capture::writePng(file.c_str()));
    const auto image = readPng(file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(hexOf(image->at(5, 5)), 0xFFFFFFu);
}

// writePng does not create the missing directory: it reports failure and nothing appears.
TEST_F(WritePngTest, FailsInADirectoryThatDoesNotExist) {
    const std::string file = directory.file("missing/screen.png");
    EXPECT_FALSE(capture::writePng(file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(WritePngTest, FailureLeavesNoPartialFile) {
    // The target is a directory: the image can be written beside it, but never
    // put in its place.
    const std::string target = directory.file("taken");
    std::filesystem::create_directory(target);
    EXPECT_FALSE(capture::writePng(target.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    // The one entry is the target directory itself, so no temporary is left beside it.
    EXPECT_EQ(entriesIn(directory.path()), 1);
}

}  // namespace
}  // namespace morv::platform
