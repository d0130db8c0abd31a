#pragma once
// The graphics screen for the display tests: graphics mode with the cell
// sprites made, a front end that counts drawing calls and hands over scripted
// keys one at a time, and the framebuffer read back as rows of characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display/board.hpp"
#include "platform/front_ends/start.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/pointer.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"
#include "simulation/picture.hpp"
#include "simulation/world.hpp"
#include "support/framebuffer_rows.hpp"

namespace morv::testing {

// The colour shown by field cell (x, y), or -1 when its four pixels differ.
inline int cellColour(int x, int y) {
    const int c = pixel(2 * x + 1, 2 * y + 1);
    if (pixel(2 * x + 2, 2 * y + 1) != c || pixel(2 * x + 1, 2 * y + 2) != c ||
        pixel(2 * x + 2, 2 * y + 2) != c) {
        return -1;
    }
    return c;
}

// A region of field cells as rows (y down, x across), each cell by the colour
// it shows: '.' blue (empty), 'g' green, 'r' red, 'w' white, 'k' black,
// 'y' yellow (the cursor), '?' anything else.
inline std::string cellRows(int left, int top, int width, int height) {
    std::string rows;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            switch (cellColour(x, y)) {
                case 1:
                    rows += '.';
                    break;
                case 2:
                    rows += 'g';
                    break;
                case 4:
                    rows += 'r';
                    break;
                case 15:
                    rows += 'w';
                    break;
                case 0:
                    rows += 'k';
                    break;
                case 14:
                    rows += 'y';
                    break;
                default:
                    rows += '?';
                    break;
            }
        }
        rows += '\n';
    }
    return rows;
}

inline std::string rows(std::initializer_list<std::string_view> lines) {
    std::string joined;
    for (std::string_view line : lines) {
        joined.append(line);
        joined += '\n';
    }
    return joined;
}

// One PC key as the keyboard queue holds it: a character, or 0 and a scan
// code; or, instead of a key, pointer events that come together.
struct Key {
    std::vector<std::uint8_t> codes;
    std::vector<platform::pointer::PointerEvent> pointerEvents;
    static Key character(char c) { return {{static_cast<std::uint8_t>(c)}, {}}; }
    static Key extended(std::uint8_t scanCode) { return {{0, scanCode}, {}}; }
    static Key pointer(std::vector<platform::pointer::PointerEvent> events) {
        return {{}, std::move(events)};
    }
};

// Counts drawing calls; each time the program waits for a key it hands over
// the next scripted one, after telling the test (which can look at the screen).
class ScriptedKeysFrontEnd final : public platform::FrontEnd {
  public:
    int drawCalls = 0;  // PutImage, FillPoly, OutTextXY, PutPixel
    std::string transcript;
    std::deque<Key> keys;
    std::function<void()> beforeEachKey;

    void textWritten(std::string_view text) override { transcript += text; }
    void textCleared() override {}
    void displayModeChanged() override {}
    void graphicsDrawn() override { ++drawCalls; }
    void pollInput(bool wait) override {
        if (!wait || platform::keyboard::hasKey() || platform::pointer::hasEvent()) {
            return;
        }
        if (beforeEachKey) {
            beforeEachKey();
        }
        if (keys.empty()) {
            ADD_FAILURE() << "the program wants more keys than the test gave";
            platform::keyboard::pushKey('q');
            return;
        }
        for (std::uint8_t code : keys.front().codes) {
            platform::keyboard::pushKey(code);
        }
        for (const platform::pointer::PointerEvent& event : keys.front().pointerEvents) {
            platform::pointer::push(event);
        }
        keys.pop_front();
    }
    void sound(std::uint16_t) override {}
    void delay(std::uint16_t) override {}
};

// Graphics mode as the game opens it: sprites made, field square drawn, both
// pictures cleared.
class BoardScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        auto frontEnd = std::make_unique<ScriptedKeysFrontEnd>();
        scripted = frontEnd.get();
        platform::setFrontEnd(std::move(frontEnd));
        while (platform::keyboard::hasKey()) {
            platform::keyboard::popKey();
        }
        display::openGraphicsScreen();
        display::createCellSprites();
        display::drawFieldBackground();
        simulation::clearPicture(currentPicture);
        simulation::clearPicture(nextPicture);
        scripted->drawCalls = 0;
    }

    void TearDown() override {
        // The game keeps its sprites for the whole run; each test makes its own.
        for (void** sprite :
             {&display::emptySprite, &display::goodSprite, &display::badSprite,
              &display::militaryGoodSprite, &display::militaryBadSprite, &display::cursorSprite}) {
            platform::FreeMem(*sprite, display::spriteSize);
            *sprite = nullptr;
        }
        platform::screen::displayMode = platform::screen::DisplayMode::Text;
        platform::setFrontEnd(nullptr);
    }

    ScriptedKeysFrontEnd* scripted = nullptr;
    // The field the screen shows.
    std::unique_ptr<simulation::World> ownWorld = std::make_unique<simulation::World>();
    simulation::World& world = *ownWorld;
    simulation::Picture& currentPicture = world.currentPicture;
    simulation::Picture& nextPicture = world.nextPicture;
};

}  // namespace morv::testing
