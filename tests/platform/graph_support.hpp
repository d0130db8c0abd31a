#pragma once
// What the graphics tests share: a screen in graphics mode with a front end that
// counts what it is told, pictures of framebuffer regions, scratch directories
// and a PNG reader.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/font.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/screen.hpp"
#include "support/framebuffer_rows.hpp"
#include "support/png_image.hpp"

namespace morv::platform::graph_testing {

struct FrontEndCalls {
    int displayModeChanged = 0;
    int graphicsDrawn = 0;
};

class CountingFrontEnd final : public FrontEnd {
  public:
    explicit CountingFrontEnd(FrontEndCalls& calls) : calls_(calls) {}
    void textWritten(std::string_view) override {}
    void textCleared() override {}
    void displayModeChanged() override { ++calls_.displayModeChanged; }
    void graphicsDrawn() override { ++calls_.graphicsDrawn; }
    void pollInput(bool) override {}
    void sound(std::uint16_t) override {}
    void delay(std::uint16_t) override {}

  private:
    FrontEndCalls& calls_;
};

using morv::testing::pixel;

inline std::string pixels(int left, int top, int width, int height) {
    return morv::testing::pixelRows(left, top, width, height);
}

inline std::string picture(std::initializer_list<std::string_view> rows) {
    std::string joined;
    for (std::string_view row : rows) {
        joined.append(row);
        joined += '\n';
    }
    return joined;
}

// How many pixels of the whole screen have this colour.
inline int countColour(std::uint8_t colour) {
    int count = 0;
    for (std::uint8_t p : screen::framebuffer) {
        count += p == colour ? 1 : 0;
    }
    return count;
}

// A fresh directory, removed with its contents at the end of the scope.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morv-gfx-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a scratch directory";
        }
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

using testing::readPng;
using testing::RgbImage;

inline std::uint32_t hexOf(screen::Rgb c) {
    return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// The screen right after a successful InitGraph, with a counting front end; the
// platform options and the text mode are given back afterwards.
class GraphicsScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        setFrontEnd(std::make_unique<CountingFrontEnd>(calls));
        std::int16_t driver = Detect;
        std::int16_t mode = 0;
        InitGraph(driver, mode, "c:\\tp\\bgi");
        ASSERT_EQ(GraphResult(), grOk);
        calls = FrontEndCalls{};
    }

    void TearDown() override {
        screen::displayMode = screen::DisplayMode::Text;
        setFontDirectory(DefaultFontDirectory);
        setFrontEnd(nullptr);
    }

    FrontEndCalls calls;
};

}  // namespace morv::platform::graph_testing
