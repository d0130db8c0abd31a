// The whole program in a terminal: tmux sessions with no display, keys typed
// into them, the screen read back cell by cell with its colours.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogue/game.hpp"
#include "platform/front_ends/terminal/terminal_picture.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"
#include "support/pty_session.hpp"
#include "support/tmux_session.hpp"

#ifdef MORV_BINARY
#include "support/expected_title.hpp"

namespace morv::dialogue {
namespace {

using testing::rowText;
using testing::TerminalScreen;
using testing::TmuxSession;

constexpr int Blue = 1;
constexpr int Green = 2;
constexpr int Red = 4;
constexpr int Yellow = 14;

// The colour of the upper half of a half-block cell.
int topColour(const testing::TerminalCell& cell) {
    return cell.glyph == " " || cell.glyph == "\xe2\x96\x84" ? cell.background : cell.foreground;
}

int bottomColour(const testing::TerminalCell& cell) {
    return cell.glyph == "\xe2\x96\x84" ? cell.foreground : cell.background;
}

bool tmuxInstalled() {
    return std::system("tmux -V >/dev/null 2>&1") == 0;
}

// The shell line that runs the program in the session: no display, the
// environment given, and after it one line that says how it ended and whether
// the terminal's modes are as they were.
std::string gameCommand(const testing::ScratchDirectory& directory, const std::string& environment,
                        const std::string& arguments) {
    return "cd " + testing::shellQuoted(directory.path().string()) +
           " && S=$(stty -g); env -u DISPLAY -u WAYLAND_DISPLAY " + environment +
           " sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' " MORV_BINARY " " + arguments +
           "; E=$?; if [ \"$S\" = \"$(stty -g)\" ]; then R=same; else R=changed; fi;"
           " echo \"after: exit $E, terminal $R\"; read -r _";
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        result.push_back(line);
    }
    return result;
}

std::string screenText(const TerminalScreen& screen) {
    std::string text;
    for (std::size_t row = 0; row < screen.size(); ++row) {
        text += rowText(screen, row) + "\n";
    }
    return text;
}

int findRow(const TerminalScreen& screen, const std::string& text) {
    for (std::size_t row = 0; row < screen.size(); ++row) {
        if (rowText(screen, row).find(text) != std::string::npos) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

// The terminal after the program ended: the main screen back with the last
// lines on it, the cursor shown, the colours and the modes as they were.
void expectTerminalLeftAsFound(TmuxSession& tmux, int exitCode, const std::string& lastLine) {
    // The shell that ran it waits for a line after saying how it ended.
    ASSERT_TRUE(tmux.waitForText("after: exit")) << tmux.capture();
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
    const TerminalScreen screen = tmux.screen();
    const int after = findRow(screen, "after: exit");
    ASSERT_GE(after, 0) << screenText(screen);
    EXPECT_EQ(rowText(screen, static_cast<std::size_t>(after)),
              "after: exit " + std::to_string(exitCode) + ", terminal same");
    for (const auto& cell : screen[static_cast<std::size_t>(after)]) {
        EXPECT_EQ(cell.foreground, -1);
        EXPECT_EQ(cell.background, -1);
    }
    // The final lines come just before it; the shell may name the signal in between.
    bool found = false;
    for (int row = std::max(0, after - 5); row < after; ++row) {
        found = found ||
                rowText(screen, static_cast<std::size_t>(row)).find(lastLine) != std::string::npos;
    }
    EXPECT_TRUE(found) << lastLine << " not just above the end:\n" << screenText(screen);
}

void answerTheQuestions(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.waitForText("HAVE A GOOD FUN!")) << screenText(tmux.lastScreen());
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText(std::string(Questions::Insurrection)))
        << screenText(tmux.lastScreen());
    tmux.keys({"y", "Enter"});
    ASSERT_TRUE(tmux.waitForText(std::string(Questions::LoadPicture)));
    tmux.keys({"n", "Enter"});
    for (const char* answer : {"2 3", "3 3", "8", "2 3", "3 3", "8"}) {
        tmux.type(answer);
        tmux.keys({"Enter"});
    }
}

std::vector<std::uint8_t> readPng(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> rgb;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return rgb;
    }
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        rgb.clear();
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgb;
}

TEST(TerminalEndToEnd, WholeGameWithHalfBlocksInTrueColour) {
    if (!tmuxInstalled()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testing::ScratchDirectory directory;
    TmuxSession tmux(110, 60,
                     gameCommand(directory, "COLORTERM=truecolor",
                                 "--speed 8 --pause-after 6 --screenshot shot.png"));

    // The title, line for line, with the cursor after the prompt.
    ASSERT_TRUE(tmux.waitForText("Press <ENTER> to continue :")) << screenText(tmux.lastScreen());
    const TerminalScreen title = tmux.screen();
    const std::vector<std::string> expected = lines(morv::testing::ExpectedTitle);
    for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(rowText(title, row), expected[row]) << "row " << row;
    }
    EXPECT_EQ(title[0][7].foreground, 7);
    EXPECT_EQ(title[0][7].background, 0);
    EXPECT_EQ(tmux.format("#{alternate_on} #{cursor_flag} #{cursor_x} #{cursor_y}"), "1 1 0 23");

    answerTheQuestions(tmux);
    auto editor = tmux.waitFor(
        [](const TerminalScreen& s) { return testing::fieldCellColour(s, 0, 0) == Yellow; });
    ASSERT_TRUE(editor) << screenText(tmux.lastScreen());
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "0");
    EXPECT_EQ(rowText(*editor, 52), "            Press 'q' to finish");
    EXPECT_EQ(rowText(*editor, 53), "            Press '<insert>' to insert a good");
    EXPECT_EQ(rowText(*editor, 54), "            Press '<delete>' to insert a bad");
    EXPECT_EQ(rowText(*editor, 55), "            Press '<-' to cancel the left monster.");
    EXPECT_EQ((*editor)[52][12].foreground, 15);
    EXPECT_EQ(testing::fieldCellColour(*editor, 1, 0), Blue);
    EXPECT_EQ(testing::fieldCellColour(*editor, 100, 100), Blue);
    EXPECT_EQ((*editor)[0][0].background, 0);  // the margin is the screen's black

    std::vector<std::string> keys;
    const auto add = [&](int n, const std::string& key) { keys.insert(keys.end(), n, key); };
    add(10, "Down");
    add(10, "Right");
    keys.insert(keys.end(), {"IC", "Right", "IC", "Down", "IC", "Left", "IC"});
    add(10, "Right");
    keys.insert(keys.end(), {"DC", "Right", "DC", "Up", "DC", "Left", "DC"});
    add(5, "Up");
    keys.insert(keys.end(),
                {"Right", "IC", "Right", "BSpace", "NPage", "IC", "Home", "End", "PPage"});
    tmux.keys(keys);
    editor = tmux.waitFor(
        [](const TerminalScreen& s) { return testing::fieldCellColour(s, 21, 5) == Yellow; });
    ASSERT_TRUE(editor) << screenText(tmux.lastScreen());
    struct Expected {
        int x, y, colour;
    };
    const std::vector<Expected> edited{
        {10, 10, Green}, {11, 10, Green}, {10, 11, Green}, {11, 11, Green}, {20, 10, Red},
        {21, 10, Red},   {20, 11, Red},   {21, 11, Red},   {21, 5, Yellow}, {22, 6, Green},
        {20, 6, Blue},   {22, 5, Blue},   {20, 5, Blue},   {0, 0, Blue},    {50, 50, Blue},
    };
    for (const Expected& e : edited) {
        EXPECT_EQ(testing::fieldCellColour(*editor, e.x, e.y), e.colour) << e.x << "," << e.y;
    }

    // The run: the legend as text, the lonely good at (22, 6) gone after one
    // generation, the two blocks still.
    tmux.keys({"q"});
    auto run = tmux.waitFor([](const TerminalScreen& s) {
        return rowText(s, 56) == "     Press '<Enter>' to stop processing" &&
               testing::fieldCellColour(s, 22, 6) == Blue;
    });
    ASSERT_TRUE(run) << screenText(tmux.lastScreen());
    EXPECT_EQ(rowText(*run, 52), "     The green units are the goods");
    EXPECT_EQ(rowText(*run, 53), "     The white units are the military good units");
    EXPECT_EQ(rowText(*run, 54), "     The red units are the bads");
    EXPECT_EQ(rowText(*run, 55), "     The black units are the military bad units");
    EXPECT_EQ(rowText(*run, 51), "");
    for (const Expected& e : std::vector<Expected>{
             {10, 10, Green}, {11, 11, Green}, {20, 10, Red}, {21, 11, Red}, {21, 5, Blue}}) {
        EXPECT_EQ(testing::fieldCellColour(*run, e.x, e.y), e.colour) << e.x << "," << e.y;
    }

    // The pause: the run stops by itself; the program's own screenshot of that
    // moment shows every cell as the terminal did.
    ASSERT_TRUE(tmux.waitForRow(2, std::string(Questions::SavePicture)))
        << screenText(tmux.lastScreen());
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> shot =
        readPng(directory.path().string() + "/shot.png", width, height);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    int compared = 0;
    for (int x = 0; x <= 100; ++x) {
        for (int y = 0; y <= 100; ++y) {
            const std::size_t pixel = (static_cast<std::size_t>(2 * y + 1) * 640 + 2 * x + 1) * 3;
            const int colour =
                testing::pcColourOfRgb(shot[pixel], shot[pixel + 1], shot[pixel + 2]);
            ASSERT_EQ(testing::fieldCellColour(*run, x, y), colour) << x << "," << y;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 101 * 101);

    tmux.keys({"n", "Enter"});
    ASSERT_TRUE(tmux.waitForRow(3, std::string(Questions::Continue)))
        << screenText(tmux.lastScreen());
    EXPECT_EQ(rowText(tmux.screen(), 2), std::string(Questions::SavePicture) + "n");
    tmux.keys({"n", "Enter"});
    expectTerminalLeftAsFound(tmux, 0, "Thank you for your collaboration.");
}

TEST(TerminalEndToEnd, SmallTerminalShowsTheScaledFieldAndTheSizeNeeded) {
    if (!tmuxInstalled()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testing::ScratchDirectory directory;
    TmuxSession tmux(80, 24, gameCommand(directory, "TERM=screen COLORTERM=", ""));
    answerTheQuestions(tmux);
    const auto editor = tmux.waitFor([](const TerminalScreen& s) {
        return rowText(s, 23) == platform::terminal_picture::sizeHint(80, 24);
    });
    ASSERT_TRUE(editor) << screenText(tmux.lastScreen());
    // 101 cells in 34 blocks a side: the cursor's block, yellow, top-left.
    EXPECT_EQ(topColour((*editor)[0][0]), Yellow);
    EXPECT_EQ(bottomColour((*editor)[0][0]), Blue);
    EXPECT_EQ((*editor)[16][33].background, Blue);
    EXPECT_EQ(rowText(*editor, 18), "            Press 'q' to finish");

    // A good at (0, 0), the cursor moved on to (5, 0): block 0 green, block 2 yellow.
    tmux.keys({"IC", "Right", "Right", "Right", "Right", "Right"});
    const auto moved = tmux.waitFor([](const TerminalScreen& s) {
        return s.size() > 0 && s[0].size() > 2 && topColour(s[0][2]) == Yellow;
    });
    ASSERT_TRUE(moved) << screenText(tmux.lastScreen());
    EXPECT_EQ(topColour((*moved)[0][0]), Green);
    EXPECT_EQ(topColour((*moved)[0][1]), Blue);

    tmux.keys({"q"});
    ASSERT_TRUE(tmux.waitForRow(18, "     The green units are the goods"))
        << screenText(tmux.lastScreen());
    EXPECT_EQ(rowText(tmux.screen(), 23), platform::terminal_picture::sizeHint(80, 24));
    tmux.keys({"C-c"});
    expectTerminalLeftAsFound(tmux, 255, "");
}

TEST(TerminalEndToEnd, AResizedTerminalShowsTheScreenAtItsNewSizeAtOnce) {
    if (!tmuxInstalled()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testing::ScratchDirectory directory;
    TmuxSession tmux(110, 60, gameCommand(directory, "COLORTERM=truecolor", "--mute"));
    ASSERT_TRUE(tmux.waitForText("HAVE A GOOD FUN!")) << screenText(tmux.lastScreen());
    // Fewer rows than the text screen has: the rows up to the cursor's show.
    tmux.resize(80, 20);
    ASSERT_TRUE(tmux.waitFor([](const TerminalScreen& s) {
        return rowText(s, 18).find("Press <ENTER> to continue :") != std::string::npos;
    })) << screenText(tmux.lastScreen());
    EXPECT_EQ(tmux.format("#{cursor_y}"), "19");
    tmux.resize(90, 30);
    answerTheQuestions(tmux);
    tmux.keys({"Down", "IC", "Down"});
    ASSERT_TRUE(tmux.waitFor([](const TerminalScreen& s) {
        return rowText(s, 29) == platform::terminal_picture::sizeHint(90, 30);
    })) << screenText(tmux.lastScreen());

    // Back to a size with room for every cell: the field cell for cell again,
    // with the good drawn before and the cursor below it.
    tmux.resize(110, 60);
    const auto exact = tmux.waitFor([](const TerminalScreen& s) {
        return testing::fieldCellColour(s, 0, 2) == Yellow &&
               rowText(s, 52) == "            Press 'q' to finish";
    });
    ASSERT_TRUE(exact) << screenText(tmux.lastScreen());
    EXPECT_EQ(testing::fieldCellColour(*exact, 0, 1), Green);
    EXPECT_EQ(testing::fieldCellColour(*exact, 0, 0), Blue);
    EXPECT_EQ(rowText(*exact, 59), "");
    tmux.keys({"C-c"});
    expectTerminalLeftAsFound(tmux, 255, "");
}

// During the run the title tells the generation, the units and the speed, and
// each notch of the mouse wheel doubles or halves the speed; the text screen
// gets the plain title and the mouse back.
TEST(TerminalEndToEnd, TheWheelStepsTheSpeedAndTheTitleTellsIt) {
    if (!tmuxInstalled()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testing::ScratchDirectory directory;
    TmuxSession tmux(110, 60, gameCommand(directory, "COLORTERM=truecolor", "--mute"));
    answerTheQuestions(tmux);
    ASSERT_TRUE(tmux.waitFor(
        [](const TerminalScreen& s) { return testing::fieldCellColour(s, 0, 0) == Yellow; }));
    EXPECT_EQ(tmux.format("#{pane_title} #{mouse_sgr_flag} #{mouse_button_flag}"), "MORV 1 1");
    tmux.keys({"Down", "IC", "Down", "IC", "Down", "IC", "Down", "q"});
    const auto titleEndsWith = [&](const std::string& end) {
        for (int i = 0; i < 300; ++i) {
            const std::string title = tmux.format("#{pane_title}");
            if (title.size() >= end.size() &&
                title.compare(title.size() - end.size(), end.size(), end) == 0) {
                return title;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "never: " + tmux.format("#{pane_title}");
    };
    const std::string running = titleEndsWith(" - goods 3 (0) - bads 0 (0) - 10/s");
    EXPECT_TRUE(running.starts_with("MORV - generation ")) << running;
    tmux.type("\x1b[<64;30;20M");  // a notch away from the user
    EXPECT_TRUE(titleEndsWith(" - 20/s").starts_with("MORV - generation ")) << "20/s";
    tmux.type("\x1b[<65;30;20M\x1b[<65;30;20M\x1b[<65;30;20M");
    EXPECT_TRUE(titleEndsWith(" - 2/s").starts_with("MORV - generation ")) << "2/s";
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForRow(2, std::string(Questions::SavePicture)))
        << screenText(tmux.lastScreen());
    EXPECT_EQ(tmux.format("#{pane_title} #{mouse_sgr_flag} #{mouse_button_flag}"), "MORV 0 0");
    tmux.keys({"n", "Enter", "n", "Enter"});
    expectTerminalLeftAsFound(tmux, 0, "Thank you for your collaboration.");
}

// The mouse draws in the editor as the terminal reports it: the left button a
// good, the right a bad, the middle button and Shift with the left clear; a
// drag paints a line without gaps, also across the field row that each
// terminal row holds besides the one a report points at; what is drawn shows
// at once, and the cursor goes on from the last cell drawn.
TEST(TerminalEndToEnd, TheMouseDrawsInTheEditor) {
    if (!tmuxInstalled()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testing::ScratchDirectory directory;
    TmuxSession tmux(110, 60, gameCommand(directory, "COLORTERM=truecolor", "--mute"));
    answerTheQuestions(tmux);
    ASSERT_TRUE(tmux.waitFor([](const TerminalScreen& s) {
        return testing::fieldCellColour(s, 0, 0) == Yellow;
    })) << screenText(tmux.lastScreen());
    // A report names a terminal cell from 1: column c + 2 shows field column
    // c, and row r + 1 field rows 2r - 1 and 2r, the report pointing at 2r.
    const auto report = [](int code, int x, int y, char final) {
        return "\x1b[<" + std::to_string(code) + ";" + std::to_string(x + 2) + ";" +
               std::to_string(y / 2 + 1) + final;
    };
    const auto click = [&](int code, int x, int y) {
        tmux.type(report(code, x, y, 'M') + report(code & 3, x, y, 'm'));
    };
    // A click with the left button, one with Shift that clears it again, one more.
    click(0, 10, 8);
    click(0, 12, 8);
    ASSERT_TRUE(tmux.waitFor([](const TerminalScreen& s) {
        return testing::fieldCellColour(s, 12, 8) == Green;
    })) << screenText(tmux.lastScreen());
    click(4, 12, 8);
    // A drag with the right button: along row 30, then down column 24 to row 36.
    tmux.type(report(2, 20, 30, 'M') + report(34, 24, 30, 'M') + report(34, 24, 36, 'M') +
              report(2, 24, 36, 'm'));
    // A diagonal drag with the left button, and a middle click on its start.
    tmux.type(report(0, 40, 20, 'M') + report(32, 44, 24, 'M') + report(0, 44, 24, 'm'));
    click(1, 40, 20);
    const auto drawn = tmux.waitFor([](const TerminalScreen& s) {
        return testing::fieldCellColour(s, 40, 20) == Blue &&
               testing::fieldCellColour(s, 44, 24) == Green;
    });
    ASSERT_TRUE(drawn) << screenText(tmux.lastScreen());
    struct Expected {
        int x, y, colour;
    };
    std::vector<Expected> expected{{10, 8, Green}, {12, 8, Blue}, {40, 20, Blue}, {0, 0, Blue}};
    for (int x = 20; x <= 24; ++x) {
        expected.push_back({x, 30, Red});
    }
    for (int y = 30; y <= 36; ++y) {
        expected.push_back({24, y, Red});  // the odd rows too: no gaps
    }
    for (int i = 1; i <= 4; ++i) {
        expected.push_back({40 + i, 20 + i, Green});
        expected.push_back({40 + i, 21 + i, Blue});  // exactly one cell a step
    }
    expected.insert(expected.end(),
                    {{19, 30, Blue}, {25, 30, Blue}, {24, 37, Blue}, {23, 31, Blue}});
    for (const Expected& e : expected) {
        EXPECT_EQ(testing::fieldCellColour(*drawn, e.x, e.y), e.colour) << e.x << "," << e.y;
    }
    // No cursor while the mouse draws; the keys take it on from the cell last
    // drawn on, (40, 20), and still draw.
    for (int x = 0; x <= 100; ++x) {
        for (int y = 0; y <= 100; ++y) {
            ASSERT_NE(testing::fieldCellColour(*drawn, x, y), Yellow) << x << "," << y;
        }
    }
    tmux.keys({"Right", "IC", "Down"});
    const auto keyed = tmux.waitFor(
        [](const TerminalScreen& s) { return testing::fieldCellColour(s, 41, 21) == Yellow; });
    ASSERT_TRUE(keyed) << screenText(tmux.lastScreen());
    EXPECT_EQ(testing::fieldCellColour(*keyed, 41, 20), Green);
    EXPECT_EQ(testing::fieldCellColour(*keyed, 40, 20), Blue);
    EXPECT_EQ(testing::fieldCellColour(*keyed, 44, 24), Green);
    // A report on the text lines below the field draws nothing.
    click(0, 20, 106);
    tmux.keys({"Right"});
    const auto after = tmux.waitFor(
        [](const TerminalScreen& s) { return testing::fieldCellColour(s, 42, 21) == Yellow; });
    ASSERT_TRUE(after) << screenText(tmux.lastScreen());
    EXPECT_EQ(rowText(*after, 52), "            Press 'q' to finish");
    tmux.keys({"C-c"});
    expectTerminalLeftAsFound(tmux, 255, "");
}

// A terminal that says it reports pixels is asked to, and then each half of a
// character cell is a field row of its own. The test is the terminal here, on
// a pseudo-terminal of 110 x 60 cells of 10 x 20 pixels: it answers the
// question, clicks a square of four goods into the two halves of one row of
// cells, and the run's screenshot shows the square, a still life.
TEST(TerminalEndToEnd, PixelReportsReachEachHalfOfACell) {
    testing::ScratchDirectory directory;
    testing::PtySession session(
        MORV_BINARY,
        {"--terminal", "--terminal-graphics", "symbols", "--mute", "--pause-after", "2",
         "--screenshot", "shot.png"},
        directory.path().string(),
        {{"TERM", "xterm-256color"}, {"XDG_STATE_HOME", directory.file("state")}},
        winsize{60, 110, 1100, 1200});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("\x1b[?1016$p")) << "not asked";
    session.type("\x1b[?1016;2$y");
    ASSERT_TRUE(session.waitFor("HAVE A GOOD FUN!"));
    session.type("\ry\rn\r2 3\r3 3\r8\r2 3\r3 3\r8\r");
    ASSERT_TRUE(session.waitFor("\x1b[?1016h")) << "pixel reports not turned on";
    // Field cell (x, y) is terminal column x + 1 and the upper half of row
    // (y + 1) / 2 for an odd y, the lower half for an even one.
    const auto click = [&](int x, int y) {
        const int pixelX = (x + 1) * 10 + 5;
        const int pixelY = (y + 1) * 10 + 5;
        const std::string at = std::to_string(pixelX + 1) + ";" + std::to_string(pixelY + 1);
        session.type("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
    };
    click(10, 11);
    click(11, 11);
    click(10, 12);
    click(11, 12);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    session.type("q");
    ASSERT_TRUE(session.waitFor("save the picture?(y,n)"));
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> shot =
        readPng(directory.path().string() + "/shot.png", width, height);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    for (int x = 0; x <= 100; ++x) {
        for (int y = 0; y <= 100; ++y) {
            const std::size_t pixel = (static_cast<std::size_t>(2 * y + 1) * 640 + 2 * x + 1) * 3;
            const int colour =
                testing::pcColourOfRgb(shot[pixel], shot[pixel + 1], shot[pixel + 2]);
            const bool square = (x == 10 || x == 11) && (y == 11 || y == 12);
            ASSERT_EQ(colour, square ? Green : Blue) << x << "," << y;
        }
    }
    session.type("n\rn\r");
    EXPECT_EQ(session.waitForExit(), 0);
}

// At full speed the generations far outrun the screen updates: at most one a
// display refresh goes out, each a synchronized update.
TEST(TerminalEndToEnd, AtFullSpeedAtMostSixtyScreenUpdatesASecond) {
    if (!tmuxInstalled()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testing::ScratchDirectory directory;
    const std::string output = directory.path().string() + "/output";
    TmuxSession tmux(110, 60, gameCommand(directory, "COLORTERM=truecolor", "--mute --speed max"));
    tmux.recordOutput(output);
    const auto started = std::chrono::steady_clock::now();
    answerTheQuestions(tmux);
    ASSERT_TRUE(tmux.waitFor(
        [](const TerminalScreen& s) { return testing::fieldCellColour(s, 0, 0) == Yellow; }));
    // A blinker: its two pictures alternate with every generation.
    tmux.keys({"Down", "IC", "Down", "IC", "Down", "IC", "Down", "q"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForRow(2, std::string(Questions::SavePicture)))
        << screenText(tmux.lastScreen());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::ifstream file(output, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), {});
    int updates = 0;
    for (std::size_t at = written.find("\x1b[?2026h"); at != std::string::npos;
         at = written.find("\x1b[?2026h", at + 1)) {
        ++updates;
    }
    EXPECT_LE(updates, 60 * seconds + 1) << "in " << seconds << " s";
    EXPECT_GE(updates, 5);
    tmux.keys({"n", "Enter", "n", "Enter"});
    expectTerminalLeftAsFound(tmux, 0, "Thank you for your collaboration.");
}

// Every way out leaves the terminal as found, the last line on the main screen.
TEST(TerminalEndToEnd, EveryWayOutLeavesTheTerminalAsFound) {
    if (!tmuxInstalled()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    struct WayOut {
        const char* name;
        bool inEditor;
        int signalNumber;  // sent to the program, or 0
        const char* key;   // typed, or nullptr
        int exitCode;
        const char* lastLine;
    };
    const std::vector<WayOut> waysOut{
        {"Ctrl+C at the title", false, 0, "C-c", 255, "Press <ENTER> to continue :"},
        // The last line is the stop's own, in words, where there is one.
        {"SIGINT in the editor", true, SIGINT, nullptr, 255, "morv: stopped by Ctrl-Break"},
        {"SIGTERM in the editor", true, SIGTERM, nullptr, 128 + SIGTERM,
         "morv: stopped by SIGTERM"},
        {"SIGHUP in the editor", true, SIGHUP, nullptr, 128 + SIGHUP, "morv: stopped by SIGHUP"},
        {"a run-time error", false, 0, nullptr, 106, "morv: 'x' is not a valid number"},
        {"graphics that cannot start", true, 0, nullptr, 1, "morv: cannot start graphics"},
    };
    for (const WayOut& way : waysOut) {
        SCOPED_TRACE(way.name);
        testing::ScratchDirectory directory;
        const bool noFont = way.exitCode == 1;
        TmuxSession tmux(
            110, 60, gameCommand(directory, noFont ? "MORV_FONT_DIR=/nonexistent" : "", "--mute"));
        ASSERT_TRUE(tmux.waitForText("HAVE A GOOD FUN!")) << screenText(tmux.lastScreen());
        if (noFont) {
            answerTheQuestions(tmux);
        } else if (way.inEditor) {
            answerTheQuestions(tmux);
            ASSERT_TRUE(tmux.waitFor([](const TerminalScreen& s) {
                return testing::fieldCellColour(s, 0, 0) == Yellow;
            }));
        } else if (way.exitCode == 106) {
            tmux.keys({"Enter"});
            ASSERT_TRUE(tmux.waitForText(std::string(Questions::Insurrection)));
            tmux.keys({"y", "Enter"});
            ASSERT_TRUE(tmux.waitForText(std::string(Questions::LoadPicture)));
            tmux.keys({"n", "Enter"});
            ASSERT_TRUE(tmux.waitForText("( Between 0 and 8 ) :"));
            tmux.type("x");
            tmux.keys({"Enter"});
        }
        if (way.key != nullptr) {
            tmux.keys({way.key});
        }
        if (way.signalNumber != 0) {
            std::ifstream pidFile(directory.path() / "pid");
            int pid = 0;
            pidFile >> pid;
            ASSERT_GT(pid, 0);
            ::kill(pid, way.signalNumber);
        }
        expectTerminalLeftAsFound(tmux, way.exitCode, way.lastLine);
    }
}

// Ctrl+Z stops the game with the terminal's own screen back and the cursor
// shown; continued, the game's screen is drawn anew and the game goes on.
TEST(TerminalEndToEnd, CtrlZSuspendsWithTheScreenAsFoundAndResumesDrawn) {
    if (!tmuxInstalled()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testing::ScratchDirectory directory;
    TmuxSession tmux(110, 60, gameCommand(directory, "", "--mute"));
    ASSERT_TRUE(tmux.waitForText("HAVE A GOOD FUN!")) << screenText(tmux.lastScreen());
    std::ifstream pidFile(directory.path() / "pid");
    int pid = 0;
    pidFile >> pid;
    ASSERT_GT(pid, 0);
    tmux.keys({"C-z"});
    for (int i = 0; i < 100 && tmux.format("#{alternate_on}") != "0"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0") << "the game's screen stayed while stopped";
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(tmux.waitForText("HAVE A GOOD FUN!")) << "not drawn anew";
    EXPECT_EQ(tmux.format("#{alternate_on}"), "1");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText(std::string(Questions::Insurrection)));
    tmux.keys({"C-c"});
    expectTerminalLeftAsFound(tmux, 255, "morv: stopped by Ctrl-Break");
}

TEST(TerminalEndToEnd, TerminalAskedForWithoutATerminalEndsWithCodeOne) {
    testing::ScratchDirectory directory;
    const testing::ProgramRun run =
        testing::runProgram(MORV_BINARY, {"--terminal"}, "\n", directory.path().string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "morv: --terminal needs a terminal as standard input and output\n");
}

}  // namespace
}  // namespace morv::dialogue

#endif
