// `morv step` from one picture file to another on small hand-drawn fields.
#include "dialogue/step_command.hpp"

#include <initializer_list>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "persistence/picture_file.hpp"
#include "simulation/picture.hpp"
#include "support/file_fixtures.hpp"

namespace morv::dialogue {
namespace {

using morv::testing::drawRows;
using morv::testing::fieldBytes;
using morv::testing::fillField;
using morv::testing::readBytes;
using morv::testing::ScratchDirectory;
using morv::testing::writeBytes;
using simulation::Picture;
using ::testing::ElementsAre;
using ::testing::ExitedWithCode;

// Goods and bads alike: existence 2 3, birth 3 3, the military number last.
std::string rules(char goodMilitary = '9', char badMilitary = '9') {
    // Five characters for the goods, then five for the bads: rules('2') gives 2333223339. A cell
    // has at most eight neighbours, so the 9 given by default is never reached and nobody turns
    // military.
    return std::string("2333") + goodMilitary + "2333" + badMilitary;
}

// The field starts out empty and the rows are drawn with their first character at left, top.
// Inputs and expected outputs are both built here, so each comparison covers the whole file, with
// the rules at its end.
std::string pictureFile(std::initializer_list<std::string_view> rows, int left, int top,
                        const std::string& ruleCharacters) {
    Picture p{};
    fillField(p, simulation::Empty);
    drawRows(p, left, top, rows);
    return fieldBytes(p) + ruleCharacters;
}

// Calls the command in this process with an argv like that of main. The count includes the word
// step but not the closing null pointer.
int step(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "step");
    std::vector<char*> argv;
    // The pointers lead into the strings of the vector, so step has to be inserted before this
    // loop: a later insertion would move the strings and leave the pointers dangling.
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return runStepCommand(static_cast<int>(arguments.size()), argv.data());
}

class StepCommandTest : public ::testing::Test {
  protected:
    std::string file(std::string_view name) const { return scratch.file(name); }
    ScratchDirectory scratch;
};

// The flat blinker covers columns 10 to 12 of row 10 and turns about its middle at column 11. The
// upright one therefore starts at column 11, row 9.
TEST_F(StepCommandTest, ABlinkerTurnsAndTurnsBack) {
    const std::string flat = pictureFile({"111"}, 10, 10, rules());
    const std::string upright = pictureFile({"1", "1", "1"}, 11, 9, rules());
    writeBytes(file("in"), flat);

    EXPECT_EQ(step({"--generations", "1", file("in"), file("one")}), 0);
    EXPECT_EQ(readBytes(file("one")), upright);
    // This run starts from the first picture again, so it checks two generations within one run
    // rather than two runs of one.
    EXPECT_EQ(step({"--generations", "2", file("in"), file("two")}), 0);
    EXPECT_EQ(readBytes(file("two")), flat);
}

TEST_F(StepCommandTest, TheRulesComeFromTheFile) {
    // The goods' military number 2 turns the middle of the blinker military.
    writeBytes(file("in"), pictureFile({"111"}, 10, 10, rules('2')));
    EXPECT_EQ(step({"--generations", "1", file("in"), file("one")}), 0);
    // The middle cell has two neighbours, which is the goods' military number here, and becomes a
    // 3. The ends of the line have only one neighbour each and die.
    EXPECT_EQ(readBytes(file("one")), pictureFile({"1", "3", "1"}, 11, 9, rules('2')));
    EXPECT_EQ(step({"--generations", "2", file("in"), file("two")}), 0);
    // With the default rules this would be the flat blinker again. The four corners show that the
    // soldier changes the second generation as well.
    EXPECT_EQ(readBytes(file("two")), pictureFile({"1.1", "...", "1.1"}, 10, 9, rules('2')));
}

// The block covers columns and rows 49 to 51. Its corners have three neighbours and stay, its
// sides have five and die, and a cell is born beyond each side. The two expected pictures differ
// only in the middle cell, which is a 2 with insurrection and empty without it.
TEST_F(StepCommandTest, InsurrectionIsOnUnlessTurnedOff) {
    writeBytes(file("in"), pictureFile({"111", "111", "111"}, 49, 49, rules()));
    EXPECT_EQ(step({"--generations", "1", file("in"), file("rebels")}), 0);
    EXPECT_EQ(readBytes(file("rebels")),
              pictureFile({"..1..", ".1.1.", "1.2.1", ".1.1.", "..1.."}, 48, 48, rules()));
    EXPECT_EQ(step({"--no-insurrection", "--generations", "1", file("in"), file("calm")}), 0);
    EXPECT_EQ(readBytes(file("calm")),
              pictureFile({"..1..", ".1.1.", "1...1", ".1.1.", "..1.."}, 48, 48, rules()));
}

// The rows lie at the left edge in rows 99 and 100, the last two of the field. Some of the rule
// characters are no digits, and with no generation to compute they have to come out as they went
// in.
TEST_F(StepCommandTest, NoGenerationsCopiesThePictureAndItsRules) {
    const std::string odd = pictureFile({"1234", "4321"}, 0, 99, "0:/\\~2345-");
    writeBytes(file("in"), odd);
    EXPECT_EQ(step({"--generations", "0", file("in"), file("out")}), 0);
    // The length is 10201 cells, 101 by 101, and the ten rule characters.
    EXPECT_EQ(readBytes(file("out")), odd.substr(0, 10211));
}

TEST_F(StepCommandTest, OutMayReplaceIn) {
    writeBytes(file("picture"), pictureFile({"111"}, 10, 10, rules()));
    EXPECT_EQ(step({"--generations", "1", file("picture"), file("picture")}), 0);
    EXPECT_EQ(readBytes(file("picture")), pictureFile({"1", "1", "1"}, 11, 9, rules()));
    // The folder holds the picture alone, so nothing the command may have used on the way to
    // replacing it is left beside it.
    EXPECT_THAT(scratch.entries(), ElementsAre("picture"));
}

// Each parameter is the list of arguments after the word step.
class StepUsageTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(StepUsageTest, WrongArgumentsGiveTheUsageLineAndCode64) {
    ScratchDirectory scratch;
    writeBytes(scratch.file("in"), pictureFile({"111"}, 10, 10, rules()));
    std::vector<std::string> arguments;
    for (const auto& argument : GetParam()) {
        // Only a whole argument IN or OUT becomes a path in the scratch directory. OUT.gif is
        // passed on as it stands.
        arguments.push_back(argument == "IN"    ? scratch.file("in")
                            : argument == "OUT" ? scratch.file("out")
                                                : argument);
    }
    ::testing::internal::CaptureStderr();
    // Wrong arguments make the command return 64 rather than end the process, so the call can run
    // here with standard error captured around it.
    EXPECT_EQ(step(arguments), 64);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "usage: morv step [--no-insurrection] --generations N [--record FILE.gif|FILE.webp\n"
              "            [--every K] [--record-crop field] [--record-scale N] [--record-fps N]]\n"
              "            [--stats FILE.csv|-] IN OUT\n");
    EXPECT_THAT(scratch.entries(), ElementsAre("in")) << "nothing written";
}

// The rows cover a missing or malformed count, too few, too many or empty file names, an unknown
// option, recording options that are wrong or come without --record, and options given twice,
// which are refused even with the same value. Where a value is left out, the next argument is
// taken for it: in the last row --stats takes IN, and only one file name remains.
INSTANTIATE_TEST_SUITE_P(
    Table, StepUsageTest,
    ::testing::Values(
        std::vector<std::string>{}, std::vector<std::string>{"IN", "OUT"},
        std::vector<std::string>{"--generations", "IN", "OUT"},
        std::vector<std::string>{"IN", "OUT", "--generations"},
        std::vector<std::string>{"--generations", "-1", "IN", "OUT"},
        std::vector<std::string>{"--generations", "two", "IN", "OUT"},
        std::vector<std::string>{"--generations", "3x", "IN", "OUT"},
        std::vector<std::string>{"--generations", "", "IN", "OUT"},
        std::vector<std::string>{"--generations", "99999999999999999999999", "IN", "OUT"},
        std::vector<std::string>{"--generations", "1", "IN"},
        std::vector<std::string>{"--generations", "1", "", "OUT"},
        std::vector<std::string>{"--generations", "1", "IN", ""},
        std::vector<std::string>{"--generations", "1", "IN", "OUT", "OUT"},
        std::vector<std::string>{"--generations", "1", "--fast", "IN", "OUT"},
        std::vector<std::string>{"--generations", "1", "--record", "OUT.png", "IN", "OUT"},
        std::vector<std::string>{"--generations", "1", "--record", "IN", "OUT"},
        std::vector<std::string>{"--generations", "1", "--every", "2", "IN", "OUT"},
        std::vector<std::string>{"--generations", "1", "--record", "OUT.gif", "--every", "0", "IN",
                                 "OUT"},
        std::vector<std::string>{"--generations", "1", "--record-scale", "2", "IN", "OUT"},
        std::vector<std::string>{"--generations", "1", "--record", "OUT.gif", "--record-crop",
                                 "half", "IN", "OUT"},
        std::vector<std::string>{"--generations", "3", "--generations", "4", "IN", "OUT"},
        std::vector<std::string>{"--generations", "3", "IN", "OUT", "--generations", "3"},
        std::vector<std::string>{"--no-insurrection", "--generations", "1", "--no-insurrection",
                                 "IN", "OUT"},
        std::vector<std::string>{"--generations", "1", "--record", "a.gif", "--record", "b.gif",
                                 "IN", "OUT"},
        std::vector<std::string>{"--generations", "1", "--stats", "a.csv", "--stats", "a.csv", "IN",
                                 "OUT"},
        std::vector<std::string>{"--generations", "1", "--stats", "IN", "OUT"}));

// These failures end the process, so each call runs in a child process of EXPECT_EXIT. The codes
// tell them apart: 2 for an input that cannot be opened, 201 for one that is too short, 3 for an
// output that cannot be opened. The empty pattern accepts any words on standard error.
TEST_F(StepCommandTest, FilesThatCannotBeUsedEndWithTheirErrorNumber) {
    writeBytes(file("short"), std::string(100, '0'));
    writeBytes(file("in"), pictureFile({"111"}, 10, 10, rules()));
    EXPECT_EXIT(step({"--generations", "1", file("missing"), file("out")}), ExitedWithCode(2), "");
    EXPECT_EXIT(step({"--generations", "1", file("short"), file("out")}), ExitedWithCode(201), "");
    EXPECT_EXIT(step({"--generations", "1", file("in"), file("nowhere/out")}), ExitedWithCode(3),
                "");
    // The child processes work in the same scratch directory, so an out file begun by one of them
    // would show up here.
    EXPECT_THAT(scratch.entries(), ElementsAre("in", "short"));
}

}  // namespace
}  // namespace morv::dialogue
