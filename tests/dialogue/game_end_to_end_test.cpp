// The whole program, run headless with scripted keys on standard input.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "display/board.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/screen.hpp"
#include "simulation/picture.hpp"
#include "simulation/random_field.hpp"
#include "support/file_fixtures.hpp"
#include "support/png_image.hpp"
#include "support/program_run.hpp"

#ifdef MORV_BINARY
#include "support/expected_title.hpp"

namespace morv::dialogue {
namespace {

using testing::drawRows;
using testing::fieldBytes;
using testing::readBytes;
using testing::ScratchDirectory;

// Keys as a terminal sends them.
const std::string Insert = "\x1b[2~";
const std::string Delete = "\x1b[3~";
const std::string Up = "\x1b[A";
const std::string Down = "\x1b[B";
const std::string Right = "\x1b[C";
const std::string Left = "\x1b[D";
const std::string Backspace = "\x7f";

// A count of zero or less gives an empty string, so no key is sent.
std::string times(int n, const std::string& key) {
    std::string keys;
    for (int i = 0; i < n; ++i) {
        keys += key;
    }
    return keys;
}

const std::string& Title = testing::ExpectedTitle;

const std::string Banner =
    "===========================IL GIOCO MORV=================================\n";
// The questions are compared character by character with the program's output, so a changed blank
// in either place fails the tests.
const std::string Insurrection = "Do you want the insurrection option?(y,n)";
const std::string Load = "Do you want to load the picture from a file?(y,n)";
const std::string ChangeOptions = "Do you want to change the options?(y,n)";
const std::string Save = "Do you want to save the picture?(y,n)";
const std::string Continue = "Do you want to continue?(y,n)";
const std::string SaveName = "Give the name of the file you want to save : ";
const std::string LoadName = "Give the name of the file you want to load : ";
const std::string Closing = "Thank you for your collaboration.\n";

// The transcript of the six rule prompts answered with these lines.
std::string rulePrompts(const std::array<std::string, 6>& lines) {
    // Each prompt is two lines, and the order is that of the answers: life, birth and military
    // number of the goods, then the same three for the bads.
    const char* prompts[6][2] = {
        {"Give the existence interval of the life of the goods", " ( Between 0 and 8 ) :"},
        {"Give the interval of needed monster for the birth of the goods",
         " ( Between 1 and 8 ) :"},
        {"Tell me how many units are needed to create a good military unit",
         " ( Between 1 and 8 ) :"},
        {"Give the existence interval of the life of the bads", " ( Between 0 and 8 ) :"},
        {"Give the interval of needed monster for the birth of the bads", " ( Between 1 and 8 ) :"},
        {"Tell me how many units are needed to create a bad military unit",
         " ( Between 1 and 8 ) :"},
    };
    std::string text;
    for (int i = 0; i < 6; ++i) {
        text += std::string(prompts[i][0]) + "\n" + prompts[i][1] + "\n" + lines[i] + "\n";
    }
    return text;
}

// Enter reaches the program as a carriage return, while the transcript shows it as a line feed;
// this is the typed side and rulePrompts the shown one.
std::string typedLines(const std::array<std::string, 6>& lines) {
    std::string keys;
    for (const std::string& line : lines) {
        keys += line + "\r";
    }
    return keys;
}

const std::array<std::string, 6> Rules{"2 3", "3 3", "4", "2 3", "3 3", "4"};
// The six answers above without their blanks: 2 3, 3 3, 4 and the same again. These ten digits
// follow the cells in a saved file, so they have to change together with Rules.
const std::string RuleCharacters = "2333423334";

// What the pause dialogue writes before its questions: the empty line, then the
// echo of the Enter that ends the discarded line.
const std::string PauseStart = "\n\n";

// "Runtime error NNN at SSSS:OOOO." and its line end, SSSS and OOOO upper-case hexadecimal.
bool isRuntimeErrorLine(std::string_view line, std::string_view number) {
    const std::string head = "Runtime error " + std::string(number) + " at ";
    // The 11 characters after the head are nine of location, a full stop and the line end.
    // Checking the length first keeps the substr and the loop below inside the line.
    if (line.size() != head.size() + 11 || !line.starts_with(head) || !line.ends_with(".\n")) {
        return false;
    }
    const std::string_view location = line.substr(head.size(), 9);
    for (std::size_t i = 0; i < location.size(); ++i) {
        const char c = location[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        // Index 4 has to be the colon between the two groups of four; the other eight have to be
        // hexadecimal digits.
        if (i == 4 ? c != ':' : !hex) {
            return false;
        }
    }
    return true;
}

// One question with its echoed answer. An empty answer followed by a discarded line does not fit
// this form and is written out in the tests.
std::string asked(const std::string& prompt, const std::string& typed) {
    return prompt + typed + "\n";
}

using Png = testing::RgbImage;
using testing::readPng;

// The palette number of a pixel of the screenshot, -1 when it is none.
int colourAt(const Png& png, int x, int y) {
    // The pixels lie row by row with three bytes each, so the index of the red byte is three times
    // the pixel's number.
    const std::size_t i = (static_cast<std::size_t>(y) * png.width + x) * 3;
    for (int c = 0; c < 16; ++c) {
        const auto& rgb = platform::screen::Palette[c];
        if (png.rgb[i] == rgb.r && png.rgb[i + 1] == rgb.g && png.rgb[i + 2] == rgb.b) {
            return c;
        }
    }
    // No palette number is negative, so a colour outside the palette counts as wrong in each
    // comparison.
    return -1;
}

// The screen outside the field as the run shows it: only the legend, on black.
std::array<std::uint8_t, platform::screen::framebuffer.size()> legendScreen() {
    // The legend is drawn in the test's own process with the same graphics calls, so the
    // comparison covers the shapes of the letters without a stored image.
    std::int16_t driver = platform::Detect;
    std::int16_t mode = 0;
    platform::InitGraph(driver, mode, "c:\\tp\\bgi");
    EXPECT_EQ(platform::GraphResult(), platform::grOk);
    // Blackens what starting graphics may have left, so that the lines below are the whole
    // content.
    platform::screen::framebuffer.fill(0);
    platform::SetColor(15);
    const std::pair<int, const char*> lines[] = {
        {280, "The green units are the goods"},
        {300, "The white units are the military good units"},
        {320, "The red units are the bads"},
        {340, "The black units are the military bad units"},
        {360, "Press '<Enter>' to stop processing"},
    };
    for (const auto& [y, text] : lines) {
        platform::OutTextXY(40, static_cast<std::int16_t>(y), text);
    }
    // The mode and the framebuffer are shared by the whole process, so the mode is set to text
    // again. The return makes a copy that later drawing cannot change.
    platform::screen::displayMode = platform::screen::DisplayMode::Text;
    return platform::screen::framebuffer;
}

// The screenshot shows the picture in the field and the legend alone around it.
void expectRunScreen(const std::string& pngPath, const simulation::Picture& picture) {
    // An ASSERT that fails in here leaves this function alone; the calling test goes on to its
    // next line.
    const auto png = readPng(pngPath);
    ASSERT_TRUE(png.has_value()) << pngPath;
    ASSERT_EQ(png->width, 640);
    ASSERT_EQ(png->height, 480);
    // Indexed by the digit of the cell's state: 0 is an empty cell, 1 a good in green, 2 a bad in
    // red, 3 a military good in white and 4 a military bad in black.
    const int colourOfState[] = {1, 2, 4, 15, 0};
    int wrongCells = 0;
    for (int x = 0; x <= 100; ++x) {
        for (int y = 0; y <= 100; ++y) {
            const int expected = colourOfState[picture(x, y) - '0'];
            // A cell covers two by two pixels, starting one pixel in: cell 0 takes 1 and 2, cell
            // 100 takes 201 and 202.
            for (int px = 2 * x + 1; px <= 2 * x + 2; ++px) {
                for (int py = 2 * y + 1; py <= 2 * y + 2; ++py) {
                    // The counter goes up once for each wrong pixel, and the first five are
                    // described. A shifted picture could otherwise print up to 40804 messages, 101
                    // x 101 cells of four pixels.
                    if (colourAt(*png, px, py) != expected && ++wrongCells <= 5) {
                        ADD_FAILURE() << "cell " << x << "," << y << " shows colour "
                                      << colourAt(*png, px, py) << ", not " << expected;
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrongCells, 0);
    const auto legend = legendScreen();
    int wrongPixels = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The 202 by 202 pixels of the field were checked above. Row and column 0 and 203
            // already belong to the outside and have to match the legend screen.
            if (x >= 1 && x <= 202 && y >= 1 && y <= 202) {
                continue;
            }
            const int expected = legend[static_cast<std::size_t>(y) * 640 + x];
            if (colourAt(*png, x, y) != expected && ++wrongPixels <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is colour " << colourAt(*png, x, y)
                              << ", not " << expected;
            }
        }
    }
    EXPECT_EQ(wrongPixels, 0);
}

// The cells hold characters, so an empty one is the digit '0' and not a zero byte; expectRunScreen
// subtracts '0' to get an index and would leave its table otherwise.
simulation::Picture emptyPicture() {
    simulation::Picture p;
    p.cells.fill('0');
    return p;
}

class Game : public ::testing::Test {
  protected:
    // All keys are handed over at once as standard input, so the program finds later ones already
    // waiting. It runs in the scratch directory, where the names typed in the dialogue end up.
    testing::ProgramRun run(const std::vector<std::string>& arguments, const std::string& keys,
                            const std::vector<std::pair<std::string, std::string>>& env = {}) {
        return testing::runProgram(MORV_BINARY, arguments, keys, directory.path().string(), env);
    }

    ScratchDirectory directory;
};

// The cursor starts at 0,0. Fifty Down and Insert put a good at 0,50; Left wraps round to 100,50
// and two Right reach 1,50. Thirty Up and 59 Right lead to 60,20, where four Delete make the block
// of bads. The last good goes to 40,21, and Backspace from 41,21 takes it away.
TEST_F(Game, DrawnPictureRunsPausesSavesContinuesAndStops) {
    // A row of three goods across the left edge, a block of four bads, and a good
    // put and taken back with Backspace.
    const std::string drawing = times(50, Down) + Insert + Left + Insert + Right + Right + Insert +
                                times(30, Up) + times(59, Right) + Delete + Right + Delete + Down +
                                Delete + Left + Delete + times(20, Left) + Insert + Right +
                                Backspace + "q";
    // The keys follow the dialogue: Enter for the title, the insurrection answer, no loading, six
    // rule lines, the drawing up to q, then the answers at each pause. The std::string is needed
    // because two literals cannot be joined with a plus.
    const std::string keys = "\r" + std::string("x\r") + "n\r" + typedLines(Rules) + drawing +
                             "y\rfirst.mor\r" + "y\r" + "y\rsecond.mor\r" + "n\r";

    // With --pause-after the script holds no key for the line discarded at the pause. Tests that
    // pause by a key typed ahead have to supply that line themselves.
    const auto result = run({"--headless", "--pause-after", "3", "--screenshot", "shot.png"}, keys);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, Title + "\n" + Banner + asked(Insurrection, "x") + asked(Load, "n") +
                                 rulePrompts(Rules) + PauseStart + asked(Save, "y") +
                                 asked(SaveName, "first.mor") + asked(Continue, "y") + PauseStart +
                                 asked(Save, "y") + asked(SaveName, "second.mor") +
                                 asked(Continue, "n") + Closing);

    // Each cell of the block has three neighbours, which keeps it alive under 2 3 and lets it
    // stand unchanged in both pictures.
    simulation::Picture block = emptyPicture();
    drawRows(block, 60, 20, {"22", "22"});
    simulation::Picture odd = block;  // after 3 generations the row stands upright
    drawRows(odd, 0, 49, {"1", "1", "1"});
    simulation::Picture even = block;  // after 6 it lies across the edge again
    drawRows(even, 0, 50, {"11"});
    // The third cell of the row lies on the other side of the edge, so it is set apart from the
    // two at 0 and 1.
    even(100, 50) = '1';
    // A saved file is the cells followed by the ten rule digits; both pauses save the same rules.
    EXPECT_EQ(readBytes(directory.file("first.mor")), fieldBytes(odd) + RuleCharacters);
    EXPECT_EQ(readBytes(directory.file("second.mor")), fieldBytes(even) + RuleCharacters);
    // The screenshot is taken as graphics is left, here at the second pause.
    expectRunScreen(directory.file("shot.png"), even);
}

TEST_F(Game, KeyTypedAheadOfTheRunPausesBeforeTheFirstGenerationAndSavesTheDrawing) {
    const std::string drawing = times(5, Right) + times(5, Down) + Insert + Down + Delete + "q";
    // What follows q is waiting when the run begins and stops it before the first generation. The
    // line "ab" is then thrown away, and "yes" counts as a y.
    const std::string keys = "\r" + std::string("y\r") + "n\r" + typedLines(Rules) + drawing +
                             "ab\r" + "yes\rdrawn.mor\r" + "n\r";

    const auto result = run({"--headless"}, keys);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    // PauseStart does not fit here, because the discarded line has text and is echoed with it.
    EXPECT_EQ(result.output, Title + "\n" + Banner + asked(Insurrection, "y") + asked(Load, "n") +
                                 rulePrompts(Rules) + "\n" + "ab\n" + asked(Save, "yes") +
                                 asked(SaveName, "drawn.mor") + asked(Continue, "n") + Closing);
    simulation::Picture drawn = emptyPicture();
    drawRows(drawn, 5, 5, {"1", "2"});
    EXPECT_EQ(readBytes(directory.file("drawn.mor")), fieldBytes(drawn) + RuleCharacters);
}

TEST_F(Game, TerminalSequencesAreTakenWholeAndGiveTheirKeys) {
    // Ctrl+Right before the first answer is no character; the editor takes the
    // arrows of application-cursor mode as arrows, and drops an unknown sequence.
    const std::string appDown = "\x1bOB";
    const std::string appRight = "\x1bOC";
    // Down and Right lead to 1,1 for the good; the three sequences after it may not move the
    // cursor or type anything, so the next Right leads to 2,1 for the bad. Had Ctrl+Right counted
    // as an arrow, the bad would lie at 3,1.
    const std::string drawing = appDown + appRight + Insert + "\x1b[1;5C" + "\x1b[9~" +
                                "\x1b[<0;3;4M" + appRight + Delete + "q";
    const std::string keys = "\r" + std::string("\x1b[1;5Cn\r") + "n\r" + typedLines(Rules) +
                             drawing + "\r" + "y\rkeys.mor\r" + "n\r";

    const auto result = run({"--headless"}, keys);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    // The first answer shows a bare n, so nothing of the sequence before it was echoed or taken
    // into the line.
    EXPECT_EQ(result.output, Title + "\n" + Banner + asked(Insurrection, "n") + asked(Load, "n") +
                                 rulePrompts(Rules) + PauseStart + asked(Save, "y") +
                                 asked(SaveName, "keys.mor") + asked(Continue, "n") + Closing);
    simulation::Picture drawn = emptyPicture();
    drawRows(drawn, 1, 1, {"12"});
    EXPECT_EQ(readBytes(directory.file("keys.mor")), fieldBytes(drawn) + RuleCharacters);
}

TEST_F(Game, TabSeparatesTheNumbersOfAnInterval) {
    const std::array<std::string, 6> tabbed{"2\t3", "3\t3", "4", "2\t3", "3\t3", "4"};
    // The echo shows a blank where a tab was typed, so the transcript differs from the keys while
    // the numbers read are the same.
    const std::array<std::string, 6> echoed{"2 3", "3 3", "4", "2 3", "3 3", "4"};
    const std::string keys = "\r" + std::string("y\r") + "n\r" + typedLines(tabbed) + "q" + "\r" +
                             "y\rtab.mor\r" + "n\r";

    const auto result = run({"--headless"}, keys);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, Title + "\n" + Banner + asked(Insurrection, "y") + asked(Load, "n") +
                                 rulePrompts(echoed) + PauseStart + asked(Save, "y") +
                                 asked(SaveName, "tab.mor") + asked(Continue, "n") + Closing);
    // The editor was left at once with q, so the cells are empty and the rule digits alone show
    // that the tabs were understood.
    EXPECT_EQ(readBytes(directory.file("tab.mor")), fieldBytes(emptyPicture()) + RuleCharacters);
}

TEST_F(Game, AFileNameTypedInUtf8IsThatNameOnDisk) {
    // é typed, taken back whole by one Backspace, typed again.
    const std::string name = "caf\xc3\xa9\x7f\xc3\xa9.mor";
    const std::string keys = "\r" + std::string("y\r") + "n\r" + typedLines(Rules) + "q" + "\r" +
                             "y\r" + name + "\r" + "n\r";

    const auto result = run({"--headless"}, keys);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    // One Backspace is echoed as one step back, a blank and another step back, although the
    // character it removes is two bytes long. Erasing a single byte would leave half a character
    // in the name.
    EXPECT_EQ(result.output, Title + "\n" + Banner + asked(Insurrection, "y") + asked(Load, "n") +
                                 rulePrompts(Rules) + PauseStart + asked(Save, "y") +
                                 asked(SaveName, "caf\xc3\xa9\b \b\xc3\xa9.mor") +
                                 asked(Continue, "n") + Closing);
    EXPECT_EQ(readBytes(directory.file("caf\xc3\xa9.mor")),
              fieldBytes(emptyPicture()) + RuleCharacters);
}

// The byte is added with std::string(1, '\0'), since a literal converted to a string would end at
// it. The n behind it has to be the insurrection answer; if it were swallowed, the answers after
// it would shift by one.
TEST_F(Game, ANulByteIsCtrlAtAndSwallowsNoKey) {
    // 0 then 3 is a key without a character: the line input ignores it and the
    // 'n' after it still answers.
    const std::string keys = "\r" + std::string(1, '\0') + "n\r" + "n\r" + typedLines(Rules) + "q" +
                             "\r" + "n\r" + "n\r";

    const auto result = run({"--headless"}, keys);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, Title + "\n" + Banner + asked(Insurrection, "n") + asked(Load, "n") +
                                 rulePrompts(Rules) + PauseStart + asked(Save, "n") +
                                 asked(Continue, "n") + Closing);
}

// A 3 x 3 square of goods whose centre is over-crowded, and a block of bads that
// never changes.
simulation::Picture crowdedSquare() {
    // The centre at 50,50 has eight neighbours, far more than the three a good can bear under
    // these rules.
    simulation::Picture p = emptyPicture();
    drawRows(p, 49, 49, {"111", "111", "111"});
    drawRows(p, 10, 10, {"22", "22"});
    return p;
}

// The square one generation on (goods 2 3, 3 3, 9): its centre rebels when the
// insurrection rule is in force and dies when it is not.
simulation::Picture squareAfterOneGeneration(char centre) {
    simulation::Picture p = emptyPicture();
    // A corner of the square has three neighbours and lives, the middle of a side has five and
    // dies, and the cell just outside that middle touches three goods and is born. The question
    // mark is the centre, filled in by the next line.
    drawRows(p, 48, 48, {"..1..", ".1.1.", "1.?.1", ".1.1.", "..1.."});
    p(50, 50) = centre;
    drawRows(p, 10, 10, {"22", "22"});
    return p;
}

TEST_F(Game, LoadedPictureKeepsItsRulesAndIsShownWhole) {
    // The digits after the cells read as 2 3, 3 3, 9 for both sides. A cell has eight neighbours,
    // so a military number of 9 is out of reach and the pictures stay free of military units.
    testing::writeBytes(directory.file("start.mor"), fieldBytes(crowdedSquare()) + "2333923339");
    // A loaded picture skips the editor, so there are no drawing keys and no q; the answer n keeps
    // its rules.
    const std::string keys =
        "\r" + std::string("n\r") + "y\r" + "start.mor\r" + "n\r" + "y\rout.mor\r" + "n\r";

    const auto result = run({"--headless", "--pause-after", "1", "--screenshot", "shot.png"}, keys);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, Title + "\n" + Banner + asked(Insurrection, "n") + asked(Load, "y") +
                                 asked(LoadName, "start.mor") + asked(ChangeOptions, "n") +
                                 PauseStart + asked(Save, "y") + asked(SaveName, "out.mor") +
                                 asked(Continue, "n") + Closing);
    // Insurrection was refused, so the crowded centre dies.
    const simulation::Picture next = squareAfterOneGeneration('0');
    EXPECT_EQ(readBytes(directory.file("out.mor")), fieldBytes(next) + "2333923339");
    // The block never changes, so only the drawing of the whole loaded picture shows it.
    expectRunScreen(directory.file("shot.png"), next);
}

TEST_F(Game, LoadedPictureWithNewOptionsTakesTheTypedRules) {
    // The file's own rules are all zeros, so the expected square can come about only if the typed
    // rules replace them.
    testing::writeBytes(directory.file("start.mor"), fieldBytes(crowdedSquare()) + "0000000000");
    const std::array<std::string, 6> rules{"2 3", "3 3", "9", "2 3", "3 3", "9"};
    // The empty first answer takes the default, which turns insurrection on, and the word after it
    // is thrown away.
    const std::string keys = "\r" + std::string("\rignored\r") + "y\r" + "start.mor\r" + "y\r" +
                             typedLines(rules) + "y\rout.mor\r" + "n\r";

    const auto result = run({"--headless", "--pause-after", "1"}, keys);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, Title + "\n" + Banner + Insurrection + "\nignored\n" +
                                 asked(Load, "y") + asked(LoadName, "start.mor") +
                                 asked(ChangeOptions, "y") + rulePrompts(rules) + PauseStart +
                                 asked(Save, "y") + asked(SaveName, "out.mor") +
                                 asked(Continue, "n") + Closing);
    // The centre has rebelled and is a bad, and the file now carries the typed rules in place of
    // the zeros.
    EXPECT_EQ(readBytes(directory.file("out.mor")),
              fieldBytes(squareAfterOneGeneration('2')) + "2333923339");
}

// The defaults are no for loading and saving and yes for continuing. A discarded line taken as the
// answer would show: y at the load question would ask for a file name, and n at the continue
// question would end the program before the second pause.
TEST_F(Game, EmptyLinesTakeTheDefaultAndTheLineAfterThemIsDiscarded) {
    // Each empty answer is followed by a line that would choose the other branch.
    const std::string keys = "\r" + std::string("\rn\r") + "\ry\r" + typedLines(Rules) + "q" +
                             "\ry\r" + "\rn\r" + "n\r" + "n\r";

    const auto result = run({"--headless", "--pause-after", "1"}, keys);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, Title + "\n" + Banner + Insurrection + "\nn\n" + Load + "\ny\n" +
                                 rulePrompts(Rules) + PauseStart + Save + "\ny\n" + Continue +
                                 "\nn\n" + PauseStart + asked(Save, "n") + asked(Continue, "n") +
                                 Closing);
    // An empty directory confirms that the discarded y at the save question wrote no file.
    EXPECT_EQ(directory.entries(), std::vector<std::string>{}) << "nothing was saved";
}

TEST_F(Game, InvalidRuleNumberStopsWithError106) {
    const auto result = run({"--headless"}, "\r" + std::string("y\r") + "n\r" + "2 x\r");
    EXPECT_EQ(result.exitCode, 106);
    const std::string before = Title + "\n" + Banner + asked(Insurrection, "y") + asked(Load, "n") +
                               "Give the existence interval of the life of the goods\n" +
                               " ( Between 0 and 8 ) :\n2 x\n";
    // Asserted, because substr throws when its start lies beyond the end, as it would with an
    // output shorter than this.
    ASSERT_EQ(result.output.substr(0, before.size()), before);
    // The location in the message is not fixed by the test; its form is checked, and that nothing
    // follows the line.
    EXPECT_TRUE(isRuntimeErrorLine(result.output.substr(before.size()), "106"))
        << result.output.substr(before.size());
}

TEST_F(Game, RuleNumberOutOfRangeStopsWithError201) {
    // 40000 lies above 32767, the largest signed 16-bit number, and is refused; a 9 passes this
    // same prompt in another test.
    const auto result =
        run({"--headless"}, "\r" + std::string("y\r") + "n\r" + "2 3\r3 3\r40000\r");
    EXPECT_EQ(result.exitCode, 201);
    const std::string before = "\n40000\n";
    // The search goes from the end to the last echo of the number, so the rest of the output has
    // to be the error line alone.
    const std::size_t at = result.output.rfind(before);
    ASSERT_NE(at, std::string::npos) << result.output;
    EXPECT_TRUE(isRuntimeErrorLine(result.output.substr(at + before.size()), "201"))
        << result.output;
}

TEST_F(Game, MissingPictureFileStopsWithError2) {
    const auto result = run({"--headless"}, "\r" + std::string("y\r") + "y\r" + "missing.mor\r");
    EXPECT_EQ(result.exitCode, 2);
    const std::string before = Title + "\n" + Banner + asked(Insurrection, "y") + asked(Load, "y") +
                               LoadName + "missing.mor\n";
    ASSERT_EQ(result.output.substr(0, before.size()), before);
    // The message pads the number to three digits, while the exit code is plain 2.
    EXPECT_TRUE(isRuntimeErrorLine(result.output.substr(before.size()), "002"))
        << result.output.substr(before.size());
}

TEST_F(Game, GraphicsThatCannotStartEndWithExitCode1AndNothingMore) {
    const std::string keys = "\r" + std::string("y\r") + "n\r" + typedLines(Rules) + "q";
    // The font directory is pointed at a place that does not exist, which makes starting graphics
    // fail after the dialogue has already run.
    const auto result = run({"--headless"}, keys, {{"MORV_FONT_DIR", "/nonexistent"}});
    EXPECT_EQ(result.exitCode, 1);
    // The transcript stops right after the last rule, so no message about graphics and no closing
    // line may appear; the q in the keys goes unused.
    EXPECT_EQ(result.output, Title + "\n" + Banner + asked(Insurrection, "y") + asked(Load, "n") +
                                 rulePrompts(Rules));
}

// The editor opens on the seeded field, shown whole; a key typed ahead of the
// run pauses before the first generation, so the save holds the start itself.
TEST_F(Game, RandomStartIsTheSeededFieldAndTheKeysEditIt) {
    const std::string keys = "\r" + std::string("y\r") + "n\r" + typedLines(Rules) + Right +
                             Insert + Right + Delete + "q" + "\r" + "y\rrandom.mor\r" + "n\r";

    const auto result = run({"--headless", "--random", "0.3:42", "--screenshot", "shot.png"}, keys);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "") << "a seed given is not named again";
    simulation::Picture expected = emptyPicture();
    // The field is filled first and then edited, in the program's order. The two edits replace
    // whatever the seed put at 1,0 and 2,0, so they hold for any seed.
    simulation::fillRandomField(expected, 0.3, 42);
    expected(1, 0) = '1';
    expected(2, 0) = '2';
    EXPECT_EQ(readBytes(directory.file("random.mor")), fieldBytes(expected) + RuleCharacters);
    expectRunScreen(directory.file("shot.png"), expected);
}

TEST_F(Game, RandomStartWithoutASeedNamesTheSeedThatStartsItAgain) {
    const std::string keys = "\r" + std::string("y\r") + "n\r" + typedLines(Rules) + "q" + "\r" +
                             "y\rfirst.mor\r" + "n\r";
    const auto first = run({"--headless", "--random", "0.45"}, keys);
    // Asserted, because the rest of the test takes the seed from this run's messages.
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    const std::string head = "morv: random start --random 0.45:";
    ASSERT_TRUE(first.errors.starts_with(head) && first.errors.ends_with("\n")) << first.errors;
    // Cuts away the head and the final line end, which the check above has shown to be there; the
    // 1 is that line end.
    const std::string seedText =
        first.errors.substr(head.size(), first.errors.size() - head.size() - 1);
    const std::uint64_t seed = std::stoull(seedText);
    // stoull stops at the first character that is no digit, so "12x" would pass as 12. Printing
    // the number again and comparing shows that the text is the number and nothing else.
    EXPECT_EQ(std::to_string(seed), seedText);

    simulation::Picture expected = emptyPicture();
    simulation::fillRandomField(expected, 0.45, seed);
    const std::string saved = readBytes(directory.file("first.mor"));
    EXPECT_EQ(saved, fieldBytes(expected) + RuleCharacters);

    std::string again = keys;
    // The other name keeps the first file on disk; the 9 is the length of the name being replaced.
    again.replace(again.find("first.mor"), 9, "again.mor");
    const auto second = run({"--headless", "--random", "0.45:" + seedText}, again);
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    // The named seed has to bring back the same field, so that a start can be repeated from the
    // message alone.
    EXPECT_EQ(readBytes(directory.file("again.mor")), saved);
}

// A loaded picture is the start; the random field is for the editor only.
TEST_F(Game, RandomStartLeavesALoadedPictureAlone) {
    testing::writeBytes(directory.file("start.mor"), fieldBytes(crowdedSquare()) + "2333923339");
    // The lone Enter after the n is typed ahead of the run, so it pauses before the first
    // generation and the save holds the picture as it was loaded.
    const std::string keys =
        "\r" + std::string("y\r") + "y\r" + "start.mor\r" + "n\r" + "\r" + "y\rout.mor\r" + "n\r";
    const auto result = run({"--headless", "--random", "0.5:1"}, keys);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(readBytes(directory.file("out.mor")), fieldBytes(crowdedSquare()) + "2333923339");
}

TEST_F(Game, HelpVersionAndWrongOptions) {
    const auto help = run({"--help"}, "");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: morv"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("--pause-after N"), std::string::npos);
    for (std::string_view section : {"\nOptions:\n", "\nSubcommands:\n  step ", "\nKeys:\n"}) {
        EXPECT_NE(help.output.find(section), std::string::npos) << section;
    }
    const auto shortHelp = run({"-h"}, "");
    EXPECT_EQ(shortHelp.exitCode, 0);
    EXPECT_EQ(shortHelp.output, help.output);
    // A subcommand's help is its own, wherever -h or --help stands.
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"step", "--help"}, {"step", "--generations", "2", "-h"}}) {
        const auto other = run(step, "");
        EXPECT_EQ(other.exitCode, 0) << step.back();
        // A reverse search limited to position 0 succeeds only when the text begins with the usage
        // line.
        EXPECT_EQ(other.output.rfind("usage: morv step ", 0), 0u) << other.output;
        EXPECT_NE(other.output.find("  --generations N "), std::string::npos) << other.output;
    }

    const auto version = run({"--version"}, "");
    EXPECT_EQ(version.exitCode, 0);
    // The literals join at compile time, so MORV_VERSION has to be defined as a quoted string.
    EXPECT_EQ(version.output, "morv " MORV_VERSION "\n");

    const auto wrong = run({"--pause-after", "zero"}, "");
    // A usage error ends with 64 and writes to the error stream alone, so a script reading the
    // output gets nothing.
    EXPECT_EQ(wrong.exitCode, 64);
    EXPECT_EQ(wrong.output, "");
    EXPECT_NE(wrong.errors.find("usage: morv"), std::string::npos) << wrong.errors;

    const auto wrongStep = run({"step", "--generations", "1", "in.mor"}, "");
    EXPECT_EQ(wrongStep.exitCode, 64);
    EXPECT_EQ(wrongStep.output, "");
    // The first line is taken with its line end. If there were none, npos + 1 would wrap to 0 and
    // the comparison would fail against an empty string.
    EXPECT_EQ(wrongStep.errors.substr(0, wrongStep.errors.find('\n') + 1),
              "morv step: the file OUT is missing\n");
    EXPECT_NE(wrongStep.errors.find("\nusage: morv step "), std::string::npos) << wrongStep.errors;
}

}  // namespace
}  // namespace morv::dialogue

#endif  // MORV_BINARY
