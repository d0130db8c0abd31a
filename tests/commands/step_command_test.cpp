// `morv step` from one picture file to another on small hand-drawn fields.
#include "commands/step_command.hpp"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "options/command_tables.hpp"
#include "options/help.hpp"
#include "persistence/picture_file.hpp"
#include "simulation/picture.hpp"
#include "support/case_names.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"

namespace morv::commands {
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
    // The first piece has to be a std::string: a bare literal plus a char would move a pointer
    // instead of joining text. The defaults give 2333923339, and with 9 as the military number no
    // cell in these tests turns military.
    return std::string("2333") + goodMilitary + "2333" + badMilitary;
}

// Builds the bytes of a whole picture file: an empty field with the rows drawn from column left
// and row top, both counted from 0, then the ten rule characters. Tests use it for the input and
// for the expected output, so a comparison covers the full field and the rules, not just the drawn
// cells.
std::string pictureFile(std::initializer_list<std::string_view> rows, int left, int top,
                        const std::string& ruleCharacters) {
    Picture p{};
    fillField(p, simulation::Empty);
    drawRows(p, left, top, rows);
    return fieldBytes(p) + ruleCharacters;
}

// Calls the command inside the test process with an argv like the one main gets. The strings are
// taken by value, because argv needs writable characters that stay alive until the command
// returns.
int step(std::vector<std::string> arguments) {
    // Has to come before the pointers are collected: a later insertion could move the strings and
    // leave argv pointing at freed memory.
    arguments.insert(arguments.begin(), "step");
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    // The closing null pointer that C promises after the last argument. It is not part of the
    // count, which comes from arguments.size().
    argv.push_back(nullptr);
    return runStepCommand(static_cast<int>(arguments.size()), argv.data());
}

// googletest builds a new fixture object for each test, so each one starts with its own scratch
// folder and tests cannot see one another's files.
class StepCommandTest : public ::testing::Test {
  protected:
    std::string file(std::string_view name) const { return scratch.file(name); }
    ScratchDirectory scratch;
};

// The flat row covers columns 10 to 12 of row 10. It turns about its middle at column 11, so the
// upright one starts at column 11, row 9.
TEST_F(StepCommandTest, ABlinkerTurnsAndTurnsBack) {
    const std::string flat = pictureFile({"111"}, 10, 10, rules());
    const std::string upright = pictureFile({"1", "1", "1"}, 11, 9, rules());
    writeBytes(file("in"), flat);

    EXPECT_EQ(step({"--generations", "1", file("in"), file("one")}), 0);
    EXPECT_EQ(readBytes(file("one")), upright);
    // Starts from the first picture again, not from the result of one generation, so this run has
    // to carry the first generation over to the second itself.
    EXPECT_EQ(step({"--generations", "2", file("in"), file("two")}), 0);
    EXPECT_EQ(readBytes(file("two")), flat);
}

// The middle good has two neighbours, which meets the military number 2 and makes it a 3. That
// changes the next generation too: four separate goods at the corners instead of the flat row.
TEST_F(StepCommandTest, TheRulesComeFromTheFile) {
    // The goods' military number 2 turns the middle of the blinker military.
    writeBytes(file("in"), pictureFile({"111"}, 10, 10, rules('2')));
    EXPECT_EQ(step({"--generations", "1", file("in"), file("one")}), 0);
    EXPECT_EQ(readBytes(file("one")), pictureFile({"1", "3", "1"}, 11, 9, rules('2')));
    EXPECT_EQ(step({"--generations", "2", file("in"), file("two")}), 0);
    EXPECT_EQ(readBytes(file("two")), pictureFile({"1.1", "...", "1.1"}, 10, 9, rules('2')));
}

// In the full square the corners have 3 neighbours and live on, and the edge middles have 5 and
// die. The four cells just outside the edge middles touch 3 goods and are born. The centre has 8
// neighbours: with insurrection it turns into a bad, the 2 in the drawing, and without it the cell
// dies.
TEST_F(StepCommandTest, InsurrectionIsOnUnlessTurnedOff) {
    writeBytes(file("in"), pictureFile({"111", "111", "111"}, 49, 49, rules()));
    EXPECT_EQ(step({"--generations", "1", file("in"), file("rebels")}), 0);
    EXPECT_EQ(readBytes(file("rebels")),
              pictureFile({"..1..", ".1.1.", "1.2.1", ".1.1.", "..1.."}, 48, 48, rules()));
    EXPECT_EQ(step({"--no-insurrection", "--generations", "1", file("in"), file("calm")}), 0);
    EXPECT_EQ(readBytes(file("calm")),
              pictureFile({"..1..", ".1.1.", "1...1", ".1.1.", "..1.."}, 48, 48, rules()));
}

TEST_F(StepCommandTest, RulesGivenReplaceTheFilesAndOutHoldsThem) {
    // The file's rules let nothing live or be born; the classic ones, given by name or in their
    // notation, turn the square's centre over to the bads, and without insurrection
    // let it die.
    writeBytes(file("in"), pictureFile({"111", "111", "111"}, 49, 49, "9999999999"));
    // The classic rules as OUT should hold them: 2333 and military number 4 for the goods, then
    // the same for the bads. OUT gets the rules that were used, not those found in IN.
    const std::string classic = "2333423334";
    EXPECT_EQ(step({"--rules", "classic", "--generations", "1", file("in"), file("named")}), 0);
    EXPECT_EQ(readBytes(file("named")),
              pictureFile({"..1..", ".1.1.", "1.2.1", ".1.1.", "..1.."}, 48, 48, classic));
    EXPECT_EQ(step({"--rules", "goods 2-3/3-3/4 bads 2-3/3-3/4 no-insurrection", "--generations",
                    "1", file("in"), file("calm")}),
              0);
    // The same ten characters as for the named set, although insurrection was off: the switch
    // leaves no trace in the picture file, just in the field it produced.
    EXPECT_EQ(readBytes(file("calm")),
              pictureFile({"..1..", ".1.1.", "1...1", ".1.1.", "..1.."}, 48, 48, classic));
    // Without --rules the nines of the file apply again: the field empties, and the nines are
    // written to OUT.
    EXPECT_EQ(step({"--generations", "1", file("in"), file("file")}), 0);
    EXPECT_EQ(readBytes(file("file")), pictureFile({}, 0, 0, "9999999999"));
}

TEST_F(StepCommandTest, RulesThatCannotBeReadOrThatMeetTheSwitchAreRefused) {
    writeBytes(file("in"), pictureFile({"111"}, 10, 10, rules()));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(step({"--rules", "goods 2-3/3-3/4 bads 2-3/3-3", "--generations", "1", file("in"),
                    file("out")}),
              64);
    // A rule set says for itself whether insurrection is on, so giving the switch beside it is
    // refused, even though each of the two is valid alone.
    EXPECT_EQ(step({"--rules", "war", "--no-insurrection", "--generations", "1", file("in"),
                    file("out")}),
              64);
    // One capture spans both refused calls, so the two messages are searched for in the same text.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("morv step: --rules: the bads' rules '2-3/3-3' are not "
                          "existence/birth/military like 2-3/3-3/4\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("morv step: --no-insurrection and --rules exclude each other\n"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(std::filesystem::exists(file("out")));
}

// The drawing holds the four kinds of cell in the last two rows of the field, at its left edge,
// and the rule characters are not all digits. With no generation to compute, they have to come
// through unchanged.
TEST_F(StepCommandTest, NoGenerationsCopiesThePictureAndItsRules) {
    const std::string odd = pictureFile({"1234", "4321"}, 0, 99, "0:/\\~2345-");
    writeBytes(file("in"), odd);
    EXPECT_EQ(step({"--generations", "0", file("in"), file("out")}), 0);
    // 10211 bytes are the field of 10201 cells and the ten rule characters.
    EXPECT_EQ(readBytes(file("out")), odd.substr(0, 10211));
}

TEST_F(StepCommandTest, OutMayReplaceIn) {
    writeBytes(file("picture"), pictureFile({"111"}, 10, 10, rules()));
    EXPECT_EQ(step({"--generations", "1", file("picture"), file("picture")}), 0);
    EXPECT_EQ(readBytes(file("picture")), pictureFile({"1", "1", "1"}, 11, 9, rules()));
    // The picture is the one entry left, so replacing it must not leave a helper file behind.
    EXPECT_THAT(scratch.entries(), ElementsAre("picture"));
}

struct WrongStep {
    std::vector<std::string> arguments;  // IN and OUT stand for two files of the scratch folder
    // The text between "morv step: " and the line end, without the usage line that follows it.
    std::string problem;
};

// googletest finds this function through the namespace of WrongStep, so it has to stay in that
// namespace. Without it a failing case would be printed as raw bytes.
void PrintTo(const WrongStep& wrongStep, std::ostream* out) {
    *out << wrongStep.problem;
}

// Does not build on StepCommandTest, so the test below makes a scratch folder of its own.
class StepUsageTest : public ::testing::TestWithParam<WrongStep> {};

TEST_P(StepUsageTest, WrongArgumentsSayWhatIsWrongWithTheUsageLineAndCode64) {
    ScratchDirectory scratch;
    writeBytes(scratch.file("in"), pictureFile({"111"}, 10, 10, rules()));
    std::vector<std::string> arguments;
    for (const auto& argument : GetParam().arguments) {
        // Replaces whole arguments only: "in" in small letters, "OUT.gif" and the empty string go
        // through as they are. After --record, IN becomes a path ending in "in", which is neither
        // .gif nor .webp.
        arguments.push_back(argument == "IN"    ? scratch.file("in")
                            : argument == "OUT" ? scratch.file("out")
                                                : argument);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(step(arguments), 64);
    // Compares everything on standard error, so a second complaint or a missing usage line fails
    // the case as well.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "morv step: " + GetParam().problem + "\n" + options::usage(options::stepCommand()));
    EXPECT_THAT(scratch.entries(), ElementsAre("in")) << "nothing written";
}

// An option takes the next argument as its value, whatever it looks like. With --stats IN OUT, IN
// is the statistics file and OUT the single file left, so the message names OUT as missing.
// Repeating an option is refused even with the same value. Case names come from the arguments and
// googletest needs them to be unique, so a new row must differ from the others in its arguments.
INSTANTIATE_TEST_SUITE_P(
    Table, StepUsageTest,
    ::testing::Values(
        WrongStep{{}, "--generations N is missing"},
        WrongStep{{"IN", "OUT"}, "--generations N is missing"},
        WrongStep{{"--generations", "in", "OUT"},
                  "--generations needs a whole number of 0 or more, not \"in\""},
        WrongStep{{"IN", "OUT", "--generations"}, "--generations needs a number of generations"},
        WrongStep{{"--generations", "-1", "IN", "OUT"},
                  "--generations needs a whole number of 0 or more, not \"-1\""},
        WrongStep{{"--generations", "two", "IN", "OUT"},
                  "--generations needs a whole number of 0 or more, not \"two\""},
        WrongStep{{"--generations", "3x", "IN", "OUT"},
                  "--generations needs a whole number of 0 or more, not \"3x\""},
        WrongStep{{"--generations", "", "IN", "OUT"},
                  "--generations needs a whole number of 0 or more, not \"\""},
        WrongStep{{"--generations", "99999999999999999999999", "IN", "OUT"},
                  "--generations needs a whole number of 0 or more, not "
                  "\"99999999999999999999999\""},
        WrongStep{{"--generations", "1"}, "the files IN and OUT are missing"},
        WrongStep{{"--generations", "1", "IN"}, "the file OUT is missing"},
        WrongStep{{"--generations", "1", "", "OUT"}, "IN is an empty file name"},
        WrongStep{{"--generations", "1", "IN", ""}, "OUT is an empty file name"},
        WrongStep{{"--generations", "1", "IN", "OUT", "extra"}, "one file too many: extra"},
        WrongStep{{"--generations", "1", "--fast", "IN", "OUT"}, "unknown option --fast"},
        WrongStep{{"--generations", "1", "--record", "OUT.png", "IN", "OUT"},
                  "--record needs a file name ending in .gif or .webp"},
        WrongStep{{"--generations", "1", "--record", "IN", "OUT"},
                  "--record needs a file name ending in .gif or .webp"},
        WrongStep{{"--generations", "1", "--every", "2", "IN", "OUT"},
                  "--every, --record-crop, --record-scale and --record-fps need --record"},
        WrongStep{{"--generations", "1", "--record", "OUT.gif", "--every", "0", "IN", "OUT"},
                  "--every needs a whole number of generations, 1 or more"},
        WrongStep{{"--generations", "1", "--record-scale", "2", "IN", "OUT"},
                  "--every, --record-crop, --record-scale and --record-fps need --record"},
        WrongStep{
            {"--generations", "1", "--record", "OUT.gif", "--record-crop", "half", "IN", "OUT"},
            "--record-crop takes field or screen"},
        WrongStep{{"--generations", "3", "--generations", "4", "IN", "OUT"},
                  "--generations is given more than once"},
        WrongStep{{"--generations", "3", "IN", "OUT", "--generations", "3"},
                  "--generations is given more than once"},
        WrongStep{{"--no-insurrection", "--generations", "1", "--no-insurrection", "IN", "OUT"},
                  "--no-insurrection is given more than once"},
        WrongStep{{"--generations", "1", "--record", "a.gif", "--record", "b.gif", "IN", "OUT"},
                  "--record is given more than once"},
        WrongStep{{"--generations", "1", "--stats", "a.csv", "--stats", "a.csv", "IN", "OUT"},
                  "--stats is given more than once"},
        WrongStep{{"--generations", "1", "--stats", "IN", "OUT"}, "the file OUT is missing"},
        WrongStep{{"--generations", "1", "--stats", "-", "IN", "-"},
                  "OUT - and --stats - would both write to standard output"}),
    [](const auto& info) { return morv::testing::argumentsName(info.param.arguments); });

TEST_F(StepCommandTest, FilesThatCannotBeUsedEndWithTheirErrorNumber) {
    writeBytes(file("short"), std::string(100, '0'));
    writeBytes(file("in"), pictureFile({"111"}, 10, 10, rules()));
    // EXPECT_EXIT runs the call in a child process, since these errors end the process instead of
    // returning a code. A missing IN ends with 2, a short one with 201, and an OUT in a folder
    // that does not exist with 3.
    EXPECT_EXIT(step({"--generations", "1", file("missing"), file("out")}), ExitedWithCode(2), "");
    EXPECT_EXIT(step({"--generations", "1", file("short"), file("out")}), ExitedWithCode(201), "");
    EXPECT_EXIT(step({"--generations", "1", file("in"), file("nowhere/out")}), ExitedWithCode(3),
                "");
    // The children worked in this same folder, so an OUT begun before the error would show up
    // here.
    EXPECT_THAT(scratch.entries(), ElementsAre("in", "short"));
}

#ifdef MORV_BINARY

// An OUT that cannot be written ends the command before the first generation,
// with the error stop and the line it would have given at the end: no
// statistics before it, no files left, however many generations were asked for.
TEST_F(StepCommandTest, AnOutThatCannotBeWrittenEndsTheCommandAtOnce) {
    writeBytes(file("in"), pictureFile({"111"}, 10, 10, rules()));
    struct Case {
        std::vector<std::string> arguments;
        std::string words;
    };
    // The first OUT lies in a folder that does not exist; the second treats the picture file "in"
    // as a folder. The system words these two errors differently, but the exit code is the same.
    const Case cases[] = {
        {{"--stats", "-", "in", "nowhere/out"},
         "morv: cannot open 'nowhere/out' for writing: No such file or directory\n"},
        {{"--stats", "stats.csv", "--record", "run.gif", "in", "in/out"},
         "morv: cannot open 'in/out' for writing: Not a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // A million million generations would not end within any test run, so a command that
        // computed first and opened OUT last could not get through this test.
        std::vector<std::string> arguments{"step", "--generations", "1000000000000"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto run =
            morv::testing::runProgram(MORV_BINARY, arguments, "", scratch.path().string());
        EXPECT_EQ(run.exitCode, 3);
        // Matches the whole of standard output, so a line of statistics written there by --stats -
        // would fail the first case.
        EXPECT_THAT(run.output, ::testing::MatchesRegex("Runtime error 003 at [0-9A-F:]+\\.\n"));
        EXPECT_EQ(run.errors, c.words);
        // Neither stats.csv nor run.gif may be left by the second case.
        EXPECT_THAT(scratch.entries(), ElementsAre("in"));
    }
}

// '-' as IN reads the picture from standard input, as OUT writes it to standard
// output, its bytes as they are (the rule characters above 127 too).
TEST_F(StepCommandTest, StandardInputAndOutputStandForInAndOut) {
    // The two high characters stand in the places of the military numbers. No cell has that many
    // neighbours, so the blinker turns as usual, while the bytes show whether values above 127
    // survive both streams.
    const std::string highRules = std::string("2333") + char(200) + "2333" + char(255);
    const std::string flat = pictureFile({"111"}, 10, 10, highRules);
    const std::string upright = pictureFile({"1", "1", "1"}, 11, 9, highRules);
    writeBytes(file("in"), flat);
    const std::string dir = scratch.path().string();
    const auto both =
        morv::testing::runProgram(MORV_BINARY, {"step", "--generations", "1", "-", "-"}, flat, dir);
    EXPECT_EQ(both.exitCode, 0) << both.errors;
    EXPECT_EQ(both.output, upright);
    const auto fromInput = morv::testing::runProgram(
        MORV_BINARY, {"step", "--generations", "2", "-", "two"}, flat, dir);
    EXPECT_EQ(fromInput.exitCode, 0) << fromInput.errors;
    EXPECT_EQ(readBytes(file("two")), flat);
    // The statistics go to a file here, which leaves standard output to the picture alone.
    const auto toOutput = morv::testing::runProgram(
        MORV_BINARY, {"step", "--generations", "1", "--stats", "stats.csv", "in", "-"}, "", dir);
    EXPECT_EQ(toOutput.exitCode, 0) << toOutput.errors;
    EXPECT_EQ(toOutput.output, upright);
    // A short picture on standard input is refused as a short file is.
    const auto shortInput = morv::testing::runProgram(
        MORV_BINARY, {"step", "--generations", "1", "-", "out"}, flat.substr(0, 500), dir);
    // 500 bytes end inside the field. The code is the 201 that a short file gets, and the list
    // below has no "out".
    EXPECT_EQ(shortInput.exitCode, 201);
    EXPECT_THAT(scratch.entries(), ElementsAre("in", "stats.csv", "two"));
}

#endif  // MORV_BINARY

}  // namespace
}  // namespace morv::commands
