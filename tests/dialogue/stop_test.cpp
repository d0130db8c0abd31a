// The ways the program stops other than normally, run as a user would: the line
// in words on standard error that each stop adds (standard output stays as it
// was), and the picture in play kept in the recovery folder.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/case_names.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"
#include "support/scripted_game.hpp"

#ifdef MORV_BINARY

namespace morv::dialogue {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using testing::readBytes;
using testing::ScratchDirectory;
using testing::writeBytes;

using testing::blinkerFile;
using testing::Insert;
using testing::Right;
using testing::RuleCharacters;
using testing::ToEditor;
using testing::ToLoadName;
// The tests that stop inside the editor leave off the last character of these keys.
const std::string& Blinker = testing::BlinkerKeys;

// A folder that is not there gives an empty list, because the game may have had nothing to keep.
// The names are sorted since a directory is listed in no fixed order and the tests pick entries by
// position.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(folder)) {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The program runs with the scratch directory as its working folder, so a plain name such as
// good.mor in the keys or arguments means a file there. The state folder lies in it too, which
// keeps these runs away from the real recovery folder of whoever runs the tests.
class Stops : public ::testing::Test {
  protected:
    testing::ProgramRun run(const std::vector<std::string>& arguments, const std::string& keys,
                            std::vector<std::pair<std::string, std::string>> env = {}) {
        // The state folder is added to whatever the caller gives. runWithLateKeys differs: it does
        // so only for an empty list.
        env.emplace_back("XDG_STATE_HOME", state());
        return testing::runProgram(MORV_BINARY, arguments, keys, directory.path().string(), env);
    }
    // Keys typed ahead arrive at once, and a Ctrl-Break among them is seen at the
    // first check: late keys come a moment after the others, once the program
    // waits. A late signal is sent to the program then instead, its input still
    // open; the shell ends with the program's status.
    testing::ProgramRun runWithLateKeys(const std::vector<std::string>& arguments,
                                        const std::string& keys, const std::string& lateKeys,
                                        std::vector<std::pair<std::string, std::string>> env = {},
                                        const char* lateSignal = nullptr) {
        // Both sets of keys go through files, so control characters and quotes among them never
        // have to pass through the shell's command line.
        writeBytes(directory.file("keys"), keys);
        writeBytes(directory.file("late-keys"), lateKeys);
        // The arguments are only wrapped in single quotes, so none of them may contain one.
        std::string program = "'" MORV_BINARY "'";
        for (const auto& argument : arguments) {
            program += " '" + argument + "'";
        }
        // A signal takes the place of the late keys, whose file is then written but not read.
        const std::string late = lateSignal != nullptr
                                     ? std::string("kill -") + lateSignal + " $program"
                                     : "cat late-keys >&3";
        // The program's input is a named pipe that the shell holds open as descriptor 3. Without
        // that, the end of the first cat would end the input. The pause gives the program time to
        // use up the first keys; then come the late keys or the signal, and closing descriptor 3
        // ends the input. The wait hands on the program's status, which is 128 plus the number for
        // one ended by a signal. An exit code of 120 means that the pipe could not be made.
        const std::string command = "mkfifo feed || exit 120; " + program +
                                    " <feed & program=$!; exec 3>feed; cat keys >&3; sleep 0.3; " +
                                    late + "; exec 3>&-; wait $program";
        // A caller that passes variables of its own gets no state folder from here and has to set
        // one, or leave it empty on purpose.
        if (env.empty()) {
            env.emplace_back("XDG_STATE_HOME", state());
        }
        return testing::runProgram("/bin/sh", {"-c", command}, "", directory.path().string(), env);
    }
    std::string state() const { return directory.file("state"); }
    std::string recovery() const { return directory.file("state/morv"); }
    std::vector<std::string> kept() const { return filesIn(recovery()); }

    ScratchDirectory directory;
};

// One stop each: its exit code (as before) and its line in words.
struct WordsCase {
    // This is the name of the case in the test's output, and the test also picks the font folder
    // by it.
    const char* what;
    std::vector<std::string> arguments;
    std::string keys;
    int exitCode;
    std::string words;  // the first line on standard error
};

// GoogleTest finds this function by the type of its argument and prints the case by name instead
// of as raw bytes.
void PrintTo(const WordsCase& c, std::ostream* out) {
    *out << c.what;
}

class StopWords : public Stops, public ::testing::WithParamInterface<WordsCase> {};

// Each case runs with both files in place, whether it uses them or not. The hundred characters of
// short.mor are the offset 100 in the message expected for it.
TEST_P(StopWords, SaysWhatFailedOnStandardErrorOnly) {
    const auto& c = GetParam();
    writeBytes(directory.file("short.mor"), std::string(100, '0'));
    writeBytes(directory.file("in.mor"), blinkerFile());
    // The std::string makes this a comparison of text; two bare character pointers would be
    // compared by address. Only the case without a font gets a folder that does not exist.
    const auto result =
        run(c.arguments, c.keys,
            {{"MORV_FONT_DIR",
              c.what == std::string("no font") ? "/nonexistent" : "/usr/share/consolefonts"}});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errors;
    // Cuts out the first line with its line break. When there is no line break at all, find gives
    // npos, adding 1 wraps it to 0 and the cut is empty, so the comparison fails as it should.
    // Later lines, such as the one about a kept picture, are left out of it.
    EXPECT_EQ(result.errors.substr(0, result.errors.find('\n') + 1), c.words + "\n");
    EXPECT_THAT(result.output, Not(HasSubstr("morv:"))) << "standard output stays as it was";
}

// The code depends on the step that failed as well as on the cause. A save into a missing folder
// fails when the file is opened and gives 3, while /dev/full opens well and fails at the write,
// which gives 101. Likewise a rule that is no number gives 106, but 40000 is a number, only too
// large for 16 bits with a sign, and gives 201. Ctrl-Break, the character 3, and the end of the
// input both give 255.
INSTANTIATE_TEST_SUITE_P(
    Table, StopWords,
    ::testing::Values(
        WordsCase{"a picture that is not there",
                  {"--headless"},
                  ToLoadName + "nosuch.mor\r",
                  2,
                  "morv: cannot open 'nosuch.mor' for reading: No such file or directory"},
        WordsCase{"step from a file that is not there",
                  {"step", "--generations", "1", "nosuch.mor", "out.mor"},
                  "",
                  2,
                  "morv: cannot open 'nosuch.mor' for reading: No such file or directory"},
        WordsCase{"step into a folder that is not there",
                  {"step", "--generations", "1", "in.mor", "nowhere/out.mor"},
                  "",
                  3,
                  "morv: cannot open 'nowhere/out.mor' for writing: No such file or directory"},
        WordsCase{"a short picture file",
                  {"--headless"},
                  ToLoadName + "short.mor\r",
                  201,
                  "morv: 'short.mor' is not a picture file: it ends at offset 100 (or holds byte "
                  "26 there)"},
        WordsCase{"a rule that is no number",
                  {"--headless"},
                  "\ry\rn\rx\r",
                  106,
                  "morv: 'x' is not a valid number"},
        WordsCase{"a rule out of range",
                  {"--headless"},
                  "\ry\rn\r40000\r",
                  201,
                  "morv: the number 40000 is outside -32768..32767"},
        WordsCase{"no font",
                  {"--headless"},
                  ToEditor,
                  1,
                  "morv: cannot start graphics: cannot read the font "
                  "'/nonexistent/cp850-8x8.psf.gz': No such file or directory"},
        WordsCase{"a full disk",
                  {"--headless", "--pause-after", "1"},
                  ToEditor + Blinker + "y\r/dev/full\r",
                  101,
                  "morv: cannot write '/dev/full': No space left on device"},
        WordsCase{
            "Ctrl-Break at the title", {"--headless"}, "\x03", 255, "morv: stopped by Ctrl-Break"},
        WordsCase{"input ended at the title",
                  {"--headless"},
                  "",
                  255,
                  "morv: standard input ended while a key was needed"}),
    morv::testing::PrintedName{});

// The first run saves normally and so provides the file to compare with. The second plays the same
// game up to the file name, so the picture it keeps must have the same bytes.
TEST_F(Stops, ATypoAtTheSaveKeepsThePictureInPlay) {
    const auto saved =
        run({"--headless", "--pause-after", "1"}, ToEditor + Blinker + "y\rgood.mor\rn\r");
    ASSERT_EQ(saved.exitCode, 0) << saved.errors;
    EXPECT_TRUE(kept().empty()) << "a normal end keeps nothing";

    const auto typo = run({"--headless", "--pause-after", "1"},
                          ToEditor + Blinker + "y\r/nonexistent/dir/keep.mor\r");
    EXPECT_EQ(typo.exitCode, 3);
    ASSERT_EQ(kept().size(), 1u);
    const std::string file = recovery() + "/" + kept()[0];
    EXPECT_EQ(readBytes(file), readBytes(directory.file("good.mor")))
        << "the recovery file is what the save would have written";
    // blinkerFile(true) is the blinker turned by one generation, as it stands at the pause. This
    // guards against both files being wrong in the same way.
    EXPECT_EQ(readBytes(file), blinkerFile(true));
    EXPECT_THAT(typo.errors, HasSubstr("morv: the picture is kept in '" + file + "'\n"));
    struct stat folder {};
    ASSERT_EQ(::stat(recovery().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // A stop that is alone in its second gets the plain name, with no number after the time.
    EXPECT_THAT(kept()[0], MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\\.mor"));

    // The load prompt takes it like any picture.
    const auto reload =
        run({"--headless", "--pause-after", "1"}, ToLoadName + file + "\rn\ry\rnext.mor\rn\r");
    EXPECT_EQ(reload.exitCode, 0) << reload.errors;
    EXPECT_EQ(readBytes(directory.file("next.mor")), blinkerFile());
}

// Stops that lose what is in play, and stops where nothing is.
struct KeepCase {
    const char* what;
    std::vector<std::string> arguments;
    std::string keys;
    std::string lateKeys;
    int exitCode;
    bool keeps;
    std::string picture;               // the file expected, when kept
    const char* lateSignal = nullptr;  // sent instead of the late keys
};

void PrintTo(const KeepCase& c, std::ostream* out) {
    *out << c.what;
}

class StopKeeps : public Stops, public ::testing::WithParamInterface<KeepCase> {};

// in.mor is there for the cases that load it or step from it.
TEST_P(StopKeeps, KeepsThePictureOnlyWhenOneIsInPlay) {
    const auto& c = GetParam();
    writeBytes(directory.file("in.mor"), blinkerFile());
    // Only a case with late keys or a signal needs the pipe and its pause. The others run
    // directly, and their input ends with the last key.
    const auto result = c.lateKeys.empty() && c.lateSignal == nullptr
                            ? run(c.arguments, c.keys)
                            : runWithLateKeys(c.arguments, c.keys, c.lateKeys, {}, c.lateSignal);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errors;
    if (!c.keeps) {
        // With nothing to keep, the folder itself must not appear: an empty one would fail here
        // too.
        EXPECT_FALSE(std::filesystem::exists(recovery())) << c.what << ": " << result.errors;
        EXPECT_THAT(result.errors, Not(HasSubstr("kept")));
        return;
    }
    ASSERT_EQ(kept().size(), 1u) << result.errors;
    // The whole file is compared, the field and the rules after it.
    EXPECT_EQ(readBytes(recovery() + "/" + kept()[0]), c.picture);
}

// The blinker as drawn. It is also what a pause after two generations shows, since the blinker has
// turned back by then.
const std::string Drawn = blinkerFile();

// A single cell dies in the first generation, yet its empty field of 10201 zeros is kept, while an
// editor left with nothing drawn keeps nothing: what counts is that something was drawn or loaded,
// not that anything is alive. A loaded picture counts even before the first generation, as the
// typo in the rules shows. The hundred million generations keep the program busy until SIGHUP
// reaches it. On Linux the two signals give 143 for SIGTERM and 129 for SIGHUP.
INSTANTIATE_TEST_SUITE_P(
    Table, StopKeeps,
    ::testing::Values(
        KeepCase{"Ctrl-Break in the editor",
                 {"--headless"},
                 ToEditor + Insert + Right + Insert + Right + Insert + Right,
                 "\x03",
                 255,
                 true,
                 Drawn},
        KeepCase{"input ended in the editor",
                 {"--headless"},
                 ToEditor + Insert + Right + Insert + Right + Insert + Right,
                 "",
                 255,
                 true,
                 Drawn},
        KeepCase{"Ctrl-Break at the pause",
                 {"--headless", "--pause-after", "2"},
                 ToEditor + Blinker,
                 "\x03",
                 255,
                 true,
                 Drawn},
        KeepCase{"SIGTERM in the editor",
                 {"--headless"},
                 ToEditor + Insert + Right + Insert + Right + Insert + Right,
                 "",
                 128 + SIGTERM,
                 true,
                 Drawn,
                 "TERM"},
        KeepCase{"SIGHUP while the generations run",
                 {"--headless", "--pause-after", "100000000"},
                 ToEditor + Insert + Right + "q",
                 "",
                 128 + SIGHUP,
                 true,
                 std::string(10201, '0') + RuleCharacters,
                 "HUP"},
        KeepCase{"a loaded picture and Ctrl-Break",
                 {"--headless", "--pause-after", "1"},
                 ToLoadName + "in.mor\rn\r",
                 "\x03",
                 255,
                 true,
                 blinkerFile(true)},
        KeepCase{"a typo in the rules after a load",
                 {"--headless"},
                 ToLoadName + "in.mor\ry\rx\r",
                 "",
                 106,
                 true,
                 Drawn},
        KeepCase{"a drawing that died out",
                 {"--headless", "--pause-after", "2"},
                 ToEditor + Insert + Right + "q",
                 "\x03",
                 255,
                 true,
                 std::string(10201, '0') + RuleCharacters},
        KeepCase{"nothing drawn",
                 {"--headless", "--pause-after", "1"},
                 ToEditor + "q",
                 "\x03",
                 255,
                 false,
                 ""},
        KeepCase{
            "a load that fails", {"--headless"}, ToLoadName + "missing.mor\r", "", 2, false, ""},
        KeepCase{
            "a rule typo before the editor", {"--headless"}, "\ry\rn\rx\r", "", 106, false, ""},
        KeepCase{"step",
                 {"step", "--generations", "1", "in.mor", "nowhere/out.mor"},
                 "",
                 "",
                 3,
                 false,
                 ""},
        KeepCase{"the normal end",
                 {"--headless", "--pause-after", "1"},
                 ToEditor + Blinker + "n\rn\r",
                 "",
                 0,
                 false,
                 ""}),
    morv::testing::PrintedName{});

// Twenty old pictures are already there, so the one from this stop makes 21 and exactly one has to
// go.
TEST_F(Stops, TheNewestTwentyAreKeptAndOtherFilesLeftAlone) {
    std::filesystem::create_directories(recovery());
    // Oldest first: three stops within one second, then one a second.
    std::vector<std::string> expected;
    // The first three names share the time 000000: the plain one, then -2, then -10. After them i
    // = 3 gives 000003 and so on up to 000019. Sorted as text, -10 would come first and the plain
    // name last of the three, so the pruning has to compare the numbers to find the oldest.
    for (int i = 0; i < 20; ++i) {
        const std::string stamp =
            "2000-01-01-0000" + std::string(i < 10 ? "0" : "") + std::to_string(i < 3 ? 0 : i);
        const std::string name = stamp + (i == 1 ? "-2" : i == 2 ? "-10" : "") + ".mor";
        writeBytes(recovery() + "/" + name, "old");
        // The plain 000000 name is the oldest and is expected to go, so it stays out of the list.
        if (i > 0) {
            expected.push_back(name);
        }
    }
    // This name does not have the form of a kept picture, so it must neither be removed nor count
    // among the twenty.
    writeBytes(recovery() + "/notes.txt", "mine");
    expected.push_back("notes.txt");
    // This is the order of text that kept() returns, not the order of age.
    std::sort(expected.begin(), expected.end());
    // Without its last character the key string leaves the game in the editor, so the picture kept
    // is the blinker as drawn.
    const auto result =
        runWithLateKeys({"--headless"}, ToEditor + Blinker.substr(0, Blinker.size() - 1), "\x03");
    EXPECT_EQ(result.exitCode, 255) << result.errors;
    auto left = kept();
    // Nineteen old pictures, the new one and notes.txt.
    ASSERT_EQ(left.size(), 21u) << result.errors;
    // The 19 old names take the places 0 to 18. The new name starts with a later year and comes
    // next, and notes.txt is last because letters sort after digits.
    const std::string newest = left[19];  // after the old ones, before notes.txt
    EXPECT_EQ(readBytes(recovery() + "/" + newest), Drawn) << newest;
    // With the new picture taken out, the rest must match the expected names one by one.
    left.erase(left.begin() + 19);
    EXPECT_EQ(left, expected) << "the oldest went, notes.txt stayed";
}

// XDG_STATE_HOME is set but empty, and that has to count the same as not set. Because the list of
// variables is not empty, runWithLateKeys adds no state folder of its own.
TEST_F(Stops, WithoutXdgStateHomeTheFolderIsInTheHome) {
    const auto result =
        runWithLateKeys({"--headless"}, ToEditor + Blinker.substr(0, Blinker.size() - 1), "\x03",
                        {{"XDG_STATE_HOME", ""}, {"HOME", directory.file("home")}});
    EXPECT_EQ(result.exitCode, 255);
    // The test makes no home folder itself, so a file here shows that the program also made the
    // folders on the way.
    EXPECT_EQ(filesIn(directory.file("home/.local/state/morv")).size(), 1u) << result.errors;
}

}  // namespace
}  // namespace morv::dialogue

#endif
