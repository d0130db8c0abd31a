// The picture file on real files: its exact bytes, what a load accepts and
// rejects, the prompts, and saves that fail without damaging an older file.
#include "persistence/picture_file.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"
#include "simulation/picture.hpp"
#include "support/case_names.hpp"
#include "support/file_fixtures.hpp"
#include "support/recording_front_end.hpp"

namespace morv::persistence {
namespace {

using morv::testing::drawRows;
using morv::testing::exitCodeAsNobody;
using morv::testing::fieldBytes;
using morv::testing::fillField;
using morv::testing::readBytes;
using morv::testing::RecordedConsole;
using morv::testing::ScratchDirectory;
using morv::testing::stopCodeOf;
using morv::testing::writeBytes;
using simulation::Picture;
using simulation::RuleSet;
using ::testing::ElementsAre;
using ::testing::ExitedWithCode;

// The rule set the file operations read and fill.
RuleSet ruleSet;

// Goods 2 3, 3 3, 4 and bads 2 3, 3 3, 4 as typed; the bads held negated.
RuleSet typedRules() {
    // The order is survival least and most, birth least and most, then the military need, first
    // for the goods and then for the bads. The negative sign is only in memory: a saved file holds
    // 23334 for both sides.
    return {2, 3, 3, 3, 4, -2, -3, -3, -3, -4};
}

std::array<std::int16_t, 10> fieldsOf(const RuleSet& r) {
    // The fields come in the order of the ten rule characters in the file, so index 3 here is
    // character 3 after the cells. As an array they can be compared and printed in one go.
    return {r.goodSurvivalMin,  r.goodSurvivalMax, r.goodBirthMin,   r.goodBirthMax,
            r.goodMilitaryNeed, r.badSurvivalMin,  r.badSurvivalMax, r.badBirthMin,
            r.badBirthMax,      r.badMilitaryNeed};
}

// Loads name into p and gives the error number of the stop, if any; the
// picture file is closed either way.
std::optional<int> loadStop(const std::string& name, Picture& p) {
    // The stop has to be caught before the Close below, which would otherwise be skipped and leave
    // the shared pictureFile open for the next load.
    auto code = stopCodeOf([&] { readPictureFile(name, p, ruleSet); });
    platform::Close(pictureFile);
    return code;
}

class PictureFileTest : public ::testing::Test {
  protected:
    // Loads overwrite the one ruleSet the tests share, so each test starts again from the typed
    // rules, whatever the test before it left there.
    void SetUp() override { ruleSet = typedRules(); }
    std::string file(std::string_view name) const { return scratch.file(name); }

    ScratchDirectory scratch;
    // The tests save from picture and read into loaded, so what comes back can be compared with
    // what went out.
    Picture picture{};
    Picture loaded{};
};

TEST_F(PictureFileTest, AnEmptyFieldSavesAsZerosAndTheTypedRuleDigits) {
    fillField(picture, simulation::Empty);
    writePictureFile(file("empty"), picture, ruleSet);
    // The field is 101 by 101, which makes 10201 cell characters. The ten rule digits follow
    // directly, with no line end anywhere, for 10211 bytes in all.
    EXPECT_EQ(readBytes(file("empty")), std::string(10201, '0') + "2333423334");

    // Both targets are first set to something other than the file's content, so a load that stored
    // nothing would be noticed.
    fillField(loaded, simulation::Good);
    ruleSet = {};
    readPictureFile(file("empty"), loaded, ruleSet);
    EXPECT_EQ(fieldBytes(loaded), std::string(10201, '0'));
    EXPECT_EQ(ruleSet.goodSurvivalMin, 2);
    EXPECT_EQ(ruleSet.badSurvivalMin, -2);
    EXPECT_EQ(ruleSet.badSurvivalMax, -3);
    EXPECT_EQ(fieldsOf(ruleSet), fieldsOf(typedRules()));
}

TEST_F(PictureFileTest, CellsAreStoredColumnByColumn) {
    fillField(picture, simulation::Empty);
    // The rows are drawn across, but the file runs down each column: cell (x, y) is at x * 101 +
    // y. The 3 to the right of the 1 therefore lands at offset 101, and the 2 below it at offset
    // 1.
    drawRows(picture, 0, 0, {"13", "2."});
    picture(100, 100) = simulation::MilitaryBad;
    writePictureFile(file("order"), picture, ruleSet);
    const std::string bytes = readBytes(file("order"));
    ASSERT_EQ(bytes.size(), 10211u);
    EXPECT_EQ(bytes[0], '1');      // (0, 0)
    EXPECT_EQ(bytes[1], '2');      // (0, 1)
    EXPECT_EQ(bytes[101], '3');    // (1, 0)
    EXPECT_EQ(bytes[102], '0');    // (1, 1)
    EXPECT_EQ(bytes[10200], '4');  // (100, 100)
    // Four cells are not empty, the three drawn and the corner. The count stops at 10201 so that
    // the rule digits stay out of it.
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 10201, '0'), 10201 - 4);
}

TEST_F(PictureFileTest, ASavedPictureLoadsBackCellForCellAndLeavesTheBorder) {
    fillField(picture, simulation::Empty);
    drawRows(picture, 48, 48, {".1.2.", "31224", "..3..", "4...1"});
    // This block covers columns 99 and 100, so the last column of the field is part of the round
    // trip.
    drawRows(picture, 99, 0, {"12", "34"});
    writePictureFile(file("saved"), picture, ruleSet);

    fillField(loaded, simulation::MilitaryGood);
    // The field's own indices are 0 to 100, so -1 and 101 are the border on each side, corners
    // included. The marker x is no cell value, and a load that wrote one step too far would
    // replace it.
    for (int i = -1; i <= 101; ++i) {
        loaded(-1, i) = loaded(101, i) = loaded(i, -1) = loaded(i, 101) = 'x';
    }
    readPictureFile(file("saved"), loaded, ruleSet);
    EXPECT_EQ(fieldBytes(loaded), fieldBytes(picture));
    for (int i = -1; i <= 101; ++i) {
        EXPECT_EQ(loaded(-1, i), 'x');
        EXPECT_EQ(loaded(101, i), 'x');
        EXPECT_EQ(loaded(i, -1), 'x');
        EXPECT_EQ(loaded(i, 101), 'x');
    }
}

// A rule value on its way through the file: the value typed, the one byte written for it, and the
// value that byte gives when loaded. The last differs from the first when the value does not fit
// in the byte.
struct RuleValue {
    std::int16_t typed;
    unsigned char character;
    std::int16_t loadsAs;
};

void PrintTo(const RuleValue& c, std::ostream* out) {
    *out << "typed " << c.typed;
}

class RuleCharacterTest : public PictureFileTest,
                          public ::testing::WithParamInterface<RuleValue> {};

TEST_P(RuleCharacterTest, BothSidesWriteTheTypedValuePlus48InItsLowEightBits) {
    const auto [typed, character, loadsAs] = GetParam();
    fillField(picture, simulation::Empty);
    ruleSet = typedRules();
    ruleSet.goodBirthMax = typed;
    // The bads are held negated, so both sides should write the same byte. For -32768 the negation
    // does not fit in 16 bits and the cast brings back -32768, whose low eight bits give the same
    // character anyway.
    ruleSet.badBirthMax = static_cast<std::int16_t>(-typed);
    writePictureFile(file("rules"), picture, ruleSet);
    const std::string bytes = readBytes(file("rules"));
    ASSERT_EQ(bytes.size(), 10211u);
    // The fourth rule character is the goods' highest birth count and the ninth the bads', five
    // places later.
    EXPECT_EQ(static_cast<unsigned char>(bytes[10201 + 3]), character);
    EXPECT_EQ(static_cast<unsigned char>(bytes[10201 + 8]), character);

    ruleSet = {};
    readPictureFile(file("rules"), loaded, ruleSet);
    EXPECT_EQ(ruleSet.goodBirthMax, loadsAs);
    EXPECT_EQ(ruleSet.badBirthMax, -loadsAs);
    // One field of each side that was not changed, to show that an odd character does not shift or
    // disturb its neighbours.
    EXPECT_EQ(ruleSet.goodSurvivalMin, 2);
    EXPECT_EQ(ruleSet.badMilitaryNeed, -4);
}

// The byte is the value plus 48, modulo 256, and loading takes 48 off again. 300 gives 348, which
// is stored as 92 and loads as 44. Both 207 and -49 are stored as 255 and load as 207. From -1
// comes 47, the slash, which still loads as -1, since nothing forces the result to be a digit.
INSTANTIATE_TEST_SUITE_P(Table, RuleCharacterTest,
                         ::testing::Values(RuleValue{0, '0', 0}, RuleValue{8, '8', 8},
                                           RuleValue{10, ':', 10}, RuleValue{-1, '/', -1},
                                           RuleValue{300, 92, 44}, RuleValue{-48, 0, -48},
                                           RuleValue{207, 255, 207}, RuleValue{-49, 255, 207},
                                           RuleValue{-32768, 48, 0}),
                         morv::testing::PrintedName{});

TEST_F(PictureFileTest, MissingRuleCharactersReadAsCharacter26) {
    std::string cells(10201, '1');
    writeBytes(file("cells-only"), cells);
    readPictureFile(file("cells-only"), loaded, ruleSet);
    EXPECT_EQ(fieldBytes(loaded), cells);
    // Past the end of the file each rule character reads as 26, and 26 - 48 = -22. The bads'
    // values are negated and come out as 22.
    EXPECT_EQ(fieldsOf(ruleSet),
              (std::array<std::int16_t, 10>{-22, -22, -22, -22, -22, 22, 22, 22, 22, 22}));

    // Seven characters fill the five rules of the goods and the first two of the bads; the
    // remaining three read as 26.
    writeBytes(file("some-rules"), cells + "2333423");
    readPictureFile(file("some-rules"), loaded, ruleSet);
    EXPECT_EQ(fieldsOf(ruleSet), (std::array<std::int16_t, 10>{2, 3, 3, 3, 4, -2, -3, 22, 22, 22}));
}

TEST_F(PictureFileTest, BytesPastTheTenthRuleCharacterAreIgnored) {
    writeBytes(file("long"),
               std::string(10201, '2') + "2333423334" + "\n\xff garbage" + std::string(5000, 'x'));
    readPictureFile(file("long"), loaded, ruleSet);
    EXPECT_EQ(fieldBytes(loaded), std::string(10201, '2'));
    EXPECT_EQ(fieldsOf(ruleSet), fieldsOf(typedRules()));
}

// One file that must be refused. firstBadOffset is also the number of cells stored before the
// stop; for a file that is too short it equals the file's length.
struct BadCell {
    const char* what;
    std::string content;
    int firstBadOffset;
};

void PrintTo(const BadCell& c, std::ostream* out) {
    *out << c.what;
}

class BadCellTest : public PictureFileTest, public ::testing::WithParamInterface<BadCell> {};

// The stop comes at the first bad cell; the cells before it are already stored
// and the bad one is not.
TEST_P(BadCellTest, StopsWithError201AtTheFirstBadCell) {
    const auto& bad = GetParam();
    writeBytes(file("bad"), bad.content);
    // The x marks cells the load has not reached, so the comparison below can tell how far it got.
    fillField(loaded, 'x');
    ruleSet = typedRules();
    EXPECT_EQ(loadStop(file("bad"), loaded), 201) << bad.what;
    const std::string cells = fieldBytes(loaded);
    EXPECT_EQ(cells.substr(0, bad.firstBadOffset), bad.content.substr(0, bad.firstBadOffset));
    // The bad cell itself must still hold its x, which is why this part begins at the offset and
    // not one after it.
    EXPECT_EQ(cells.substr(bad.firstBadOffset), std::string(10201 - bad.firstBadOffset, 'x'));
    EXPECT_EQ(fieldsOf(ruleSet), fieldsOf(typedRules())) << "the rules are not touched";
}

std::string withLineEnds() {
    std::string text;
    // Each of the 101 columns gets a line end, and the first one stands at offset 101, where the
    // load expects cell (1, 0).
    for (int x = 0; x <= 100; ++x) {
        text += std::string(101, '1') + "\n";
    }
    return text + "2333423334";
}

std::string withByteAt(int offset, char byte) {
    // A file that would load but for the one byte replaced. The offset must lie within its 10211
    // characters, as it is not checked.
    std::string text = std::string(10201, '3') + "2333423334";
    text[offset] = byte;
    return text;
}

// The characters 0 to 4 are cells, so the slash and the 5 are the nearest ones on either side.
// Offset 10200 is the last cell, which shows that the check runs to the very end of the field.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCellTest,
    ::testing::Values(BadCell{"a line end after each column", withLineEnds(), 101},
                      BadCell{"a short file", std::string(5000, '4'), 5000},
                      BadCell{"an empty file", "", 0},
                      BadCell{"one cell missing", std::string(10200, '0'), 10200},
                      BadCell{"character 26", withByteAt(7, 26), 7},
                      BadCell{"the digit 5, past 4", withByteAt(10200, '5'), 10200},
                      BadCell{"a slash, just below 0", withByteAt(3000, '/'), 3000},
                      BadCell{"a zero byte", withByteAt(0, '\0'), 0},
                      BadCell{"a carriage return", withByteAt(101, '\r'), 101}),
    morv::testing::PrintedName{});

TEST_F(PictureFileTest, LoadFailuresEndWithTheirErrorNumber) {
    std::filesystem::create_directory(file("folder"));
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. A
    // missing file gives 2, a missing folder on the way to it 3, and a folder in place of the file
    // 5.
    EXPECT_EXIT(readPictureFile(file("missing"), loaded, ruleSet), ExitedWithCode(2), "");
    EXPECT_EXIT(readPictureFile(file("nowhere/picture"), loaded, ruleSet), ExitedWithCode(3), "");
    EXPECT_EXIT(readPictureFile(file("folder"), loaded, ruleSet), ExitedWithCode(5), "");
}

TEST_F(PictureFileTest, SaveFailuresEndWithTheirErrorNumber) {
    std::filesystem::create_directory(file("folder"));
    EXPECT_EXIT(writePictureFile(file("nowhere/picture"), picture, ruleSet), ExitedWithCode(3), "");
    EXPECT_EXIT(writePictureFile(file("folder"), picture, ruleSet), ExitedWithCode(5), "");
    // On Linux each write to this device fails as if the disk were full. Where it does not exist
    // or cannot be written, the case is left out.
    if (::access("/dev/full", W_OK) == 0) {
        EXPECT_EXIT(writePictureFile("/dev/full", picture, ruleSet), ExitedWithCode(101), "");
    }
    // None of the failed saves may leave anything behind in the scratch directory.
    EXPECT_THAT(scratch.entries(), ElementsAre("folder"));
}

TEST_F(PictureFileTest, AFileWeMayNotUseEndsWithError5) {
    // The other user must be able to enter the directory, so that the mode of the file alone
    // decides the outcome.
    std::filesystem::permissions(scratch.path(), std::filesystem::perms(0755));
    fillField(picture, simulation::Empty);
    writePictureFile(file("locked"), picture, ruleSet);
    ::chmod(file("locked").c_str(), 0);
    // Root is not held back by a file's mode, so the load runs as nobody. An empty result means
    // the switch of user was not possible, and the test is skipped rather than failed.
    auto loadCode = exitCodeAsNobody([&] { readPictureFile(file("locked"), loaded, ruleSet); });
    if (!loadCode) {
        GTEST_SKIP() << "cannot run as nobody here";
    }
    EXPECT_EQ(loadCode, 5);
    EXPECT_EQ(exitCodeAsNobody([&] { writePictureFile(file("locked"), picture, ruleSet); }), 5);
    // The refused save must not have replaced or emptied the file either.
    EXPECT_EQ(readBytes(file("locked")), std::string(10201, '0') + "2333423334");
}

void limitFileSize(rlim_t bytes) {
    // By default this signal ends a process that writes past the limit. With it ignored, the write
    // returns an error instead, which the save can then report.
    std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit is lowered along with the soft one, and an ordinary process cannot raise it
    // again. That is why this is called only inside the child process of a death test.
    rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(PictureFileTest, AFailedSaveKeepsTheOlderPictureAndLeavesNoPartialFile) {
    fillField(picture, simulation::Empty);
    writePictureFile(file("picture"), picture, ruleSet);
    const std::string older = readBytes(file("picture"));
    // The new picture differs from the saved one, so a file that had been replaced, even in part,
    // would show.
    fillField(picture, simulation::Bad);
    // The limit of 8192 bytes is below the 10211 a picture needs, so the save fails partway
    // through the data and not when it opens the file.
    EXPECT_EXIT(
        {
            limitFileSize(8192);
            writePictureFile(file("picture"), picture, ruleSet);
        },
        ExitedWithCode(101), "");
    EXPECT_EQ(readBytes(file("picture")), older);
    EXPECT_THAT(scratch.entries(), ElementsAre("picture"));
}

TEST_F(PictureFileTest, SavePromptsForTheNameAndUsesItWhole) {
    RecordedConsole console;
    const std::string name = file(std::string(100, 'p'));  // well past 79 characters
    fillField(picture, simulation::Empty);
    picture(5, 6) = simulation::MilitaryGood;
    RecordedConsole::type(name + "\r");
    savePicture(picture, ruleSet);
    // The typed return shows up in the transcript as a line end right after the name.
    EXPECT_EQ(console.transcript, "Give the name of the file you want to save : " + name + "\n");
    EXPECT_EQ(readBytes(name), fieldBytes(picture) + "2333423334");
    EXPECT_THAT(scratch.entries(), ElementsAre(std::string(100, 'p')));
}

TEST_F(PictureFileTest, LoadPromptsForTheName) {
    fillField(picture, simulation::Empty);
    drawRows(picture, 10, 10, {"121", "343"});
    writePictureFile(file("start"), picture, ruleSet);
    // The rules are cleared only after the save, so that the values checked at the end must come
    // from the file.
    ruleSet = {};
    RecordedConsole console;
    RecordedConsole::type(file("start") + "\r");
    loadPicture(loaded, ruleSet);
    EXPECT_EQ(console.transcript,
              "Give the name of the file you want to load : " + file("start") + "\n");
    EXPECT_EQ(fieldBytes(loaded), fieldBytes(picture));
    EXPECT_EQ(fieldsOf(ruleSet), fieldsOf(typedRules()));
}

TEST_F(PictureFileTest, AnEmptyNameSavesToTheScreen) {
    RecordedConsole console;
    fillField(picture, simulation::Good);
    RecordedConsole::type("\r");
    savePicture(picture, ruleSet);
    // With an empty name the same 10211 characters go to the console, directly after the prompt's
    // line end and with none of their own. No file is made.
    EXPECT_EQ(console.transcript, "Give the name of the file you want to save : \n" +
                                      std::string(10201, '1') + "2333423334");
    EXPECT_TRUE(scratch.entries().empty());
}

TEST_F(PictureFileTest, AnEmptyNameLoadsFromTheKeyboard) {
    RecordedConsole console;
    fillField(loaded, 'x');
    // The first return answers the prompt with an empty name. The next line gives four cells, and
    // its return is read as the fifth, which stops the load with 201.
    RecordedConsole::type("\r0123\r");
    EXPECT_EQ(stopCodeOf([&] { loadPicture(loaded, ruleSet); }), 201)
        << "the line's end is no cell";
    RecordedConsole::type("\r");
    platform::ReadLn();  // leaves the keyboard line used up for the tests that follow
    // The four digits are stored, and the cell where the load stopped is untouched.
    EXPECT_EQ(fieldBytes(loaded).substr(0, 6), "0123xx");
    // Three returns were typed, so there are three line ends: after the prompt, after the digits,
    // and from the extra line read above.
    EXPECT_EQ(console.transcript, "Give the name of the file you want to load : \n0123\n\n");
}

// The library's reading of a file's bytes against the program's reading of the file: the
// same cells and rules, and a refusal exactly where the load stops, in the stop's words.
struct FileBytes {
    const char* what;
    std::string bytes;
};

void PrintTo(const FileBytes& f, std::ostream* out) {
    *out << f.what;
}

class BytesReadAsTheFile : public PictureFileTest,
                           public ::testing::WithParamInterface<FileBytes> {};

TEST_P(BytesReadAsTheFile, GiveTheLoadsCellsRulesAndStop) {
    const std::string& bytes = GetParam().bytes;
    writeBytes(file("p"), bytes);
    // This local picture hides the fixture's member of the same name. It and fromBytes are filled
    // alike, so that they can be compared whole even where a stop leaves part of the field
    // unwritten.
    Picture loaded;
    fillField(loaded, simulation::Good);
    ruleSet = {};
    const auto stop = loadStop(file("p"), loaded);
    const RuleSet loadedRules = ruleSet;
    Picture fromBytes;
    fillField(fromBytes, simulation::Good);
    RuleSet bytesRules{};
    std::string why;
    const bool read = pictureFromBytes(file("p"), bytes, fromBytes, bytesRules, why);
    EXPECT_EQ(read, !stop.has_value());
    // This holds for refused bytes as well: the cells before the bad one must be stored by both
    // readings.
    EXPECT_EQ(fieldBytes(fromBytes), fieldBytes(loaded));
    if (stop) {
        EXPECT_EQ(*stop, platform::RuntimeErrors::RangeError);
        // loadStop gave only the number of the stop. While this object lives, a stop arrives as an
        // exception that carries its text too, so the load is run a second time to compare that
        // text with why.
        const platform::RuntimeErrorsThrown thrown;
        try {
            readPictureFile(file("p"), loaded, ruleSet);
            FAIL() << "the load took the file";
        } catch (const platform::RuntimeErrorStop& e) {
            EXPECT_EQ(why, e.what());
        }
        // The stop leaves the load before its end, so the file is closed here, as loadStop does
        // after the first load.
        platform::Close(pictureFile);
    } else {
        EXPECT_EQ(fieldsOf(bytesRules), fieldsOf(loadedRules));
    }
}

// The rule characters of the first case go beyond digits: the colon stands for 10, the slash for
// -1, the backslash for 44 and byte 255 for 207. The line end and byte 26 cases have the full
// 10211 bytes, so only the one character can be the reason for the refusal.
INSTANTIATE_TEST_SUITE_P(
    Files, BytesReadAsTheFile,
    ::testing::Values(FileBytes{"whole", std::string(10201, '3') + "23334:/\\4\xff"},
                      FileBytes{"no rules", std::string(10201, '1')},
                      FileBytes{"three rules", std::string(10201, '2') + "987"},
                      FileBytes{"longer", std::string(10211, '4') + "junk"},
                      FileBytes{"a line end",
                                std::string(101, '0') + "\n" + std::string(10109, '0')},
                      FileBytes{"byte 26", std::string(50, '0') + "\x1a" + std::string(10160, '0')},
                      FileBytes{"short", std::string(3000, '0')}, FileBytes{"empty", ""}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in the names of cases, so the
        // spaces have to go.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}  // namespace
}  // namespace morv::persistence
