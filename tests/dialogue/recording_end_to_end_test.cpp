// Recording whole runs: the animation's frames against the screenshots of the
// same generations, the statistics against the saved pictures, and the ways a
// run can end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/capture/stats_file.hpp"
#include "support/animation_decoding.hpp"
#include "support/file_fixtures.hpp"
#include "support/png_image.hpp"
#include "support/program_run.hpp"

#ifdef MORV_BINARY

namespace morv::dialogue {
namespace {

using testing::ScratchDirectory;

// Goods on the left and bads on the right of a square, meeting in the middle:
// existence 2..3, birth 3..6, military 4 for both sides, so that they fight
// for many generations.
constexpr char FightRules[] = "2336423364";

// Makes the bytes of a picture file: 101 x 101 = 10201 cells, x outer and y inner, then the ten
// rule characters. The seed is fixed, so a second call gives the same field, which the statistics
// test relies on when it rebuilds generation 0.
std::string fightingField() {
    std::mt19937 random(3);
    std::bernoulli_distribution unit(0.4);
    std::string cells;
    for (int x = 0; x <= 100; ++x) {
        for (int y = 0; y <= 100; ++y) {
            // The square covers 20 to 80 on both axes. Column 50 goes to the bads, and the
            // generator is drawn from only inside the square, so changing its size changes the
            // units drawn as well.
            const bool inside = std::abs(x - 50) <= 30 && std::abs(y - 50) <= 30;
            cells += inside && unit(random) ? (x < 50 ? '1' : '2') : '0';
        }
    }
    return cells + FightRules;
}

// Loads start.mor keeping its rules, then answers each pause: save the picture
// under the name given (none: no save), and go on while names remain.
std::string keysFor(const std::vector<std::string>& savesAtPauses) {
    std::string keys = "\r" + std::string("y\r") + "y\r" + "start.mor\r" + "n\r";
    // An empty list adds no answers, for a run that is ended from outside. {""} answers one pause
    // without saving and then ends the game; {"a.mor", "b.mor"} saves twice, with "y" between the
    // pauses and "n" after the last.
    for (std::size_t i = 0; i < savesAtPauses.size(); ++i) {
        keys += savesAtPauses[i].empty() ? "n\r" : "y\r" + savesAtPauses[i] + "\r";
        keys += i + 1 < savesAtPauses.size() ? "y\r" : "n\r";
    }
    return keys;
}

using Image = testing::RgbImage;

// An unreadable file reads as an empty picture, which every size check refuses.
Image readPng(const std::string& path) {
    return testing::readPng(path).value_or(Image{});
}

// The rectangle of an RGB picture, each pixel enlarged scale times.
std::vector<std::uint8_t> region(const Image& image, int left, int top, int width, int height,
                                 int scale) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < height * scale; ++y) {
        for (int x = 0; x < width * scale; ++x) {
            // Integer division repeats each source pixel: at scale 3, x of 0, 1 and 2 all read
            // column left, and 3 reads left + 1. Three bytes make a pixel. The rectangle must lie
            // inside the picture.
            const std::size_t at =
                (static_cast<std::size_t>(top + y / scale) * image.width + left + x / scale) * 3;
            out.insert(out.end(), image.rgb.begin() + static_cast<std::ptrdiff_t>(at),
                       image.rgb.begin() + static_cast<std::ptrdiff_t>(at + 3));
        }
    }
    return out;
}

// The names these tests choose never begin with a dot, so an entry that does was left behind by
// the program.
bool noTemporaryLeft(const ScratchDirectory& directory) {
    for (const auto& name : directory.entries()) {
        if (name.starts_with(".")) {
            return false;
        }
    }
    return true;
}

// Reads the child's output until it has shown that text (false after 30 s
// without it, or at its end).
bool readUntil(int fd, std::string_view text, std::string& seen) {
    // All the text gathered so far is searched again after each read, so a match split over two
    // reads is still found.
    while (seen.find(text) == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        char buffer[4096];
        // The 30 seconds are counted anew for each wait, so they bound the child's silence and not
        // the whole call. Zero is a timeout, a negative result an error.
        if (::poll(&ready, 1, 30000) <= 0) {
            return false;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        // Output read past the wanted text stays in seen, so a later readToEnd on the same string
        // continues without a gap.
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Returns once no process holds the write end open. The caller must have closed its own copy
// first, or the read would wait forever.
void readToEnd(int fd, std::string& seen) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<std::size_t>(n));
    }
}

// Each test starts with a new scratch directory holding start.mor. The program runs with that
// directory as its working directory, which is why the arguments and keys can use bare file names.
class Recording : public ::testing::Test {
  protected:
    void SetUp() override { testing::writeBytes(directory.file("start.mor"), fightingField()); }

    testing::ProgramRun run(const std::vector<std::string>& arguments, const std::string& keys) {
        std::vector<std::string> all{"--headless"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return testing::runProgram(MORV_BINARY, all, keys, directory.path().string());
    }

    ScratchDirectory directory;
};

// A screenshot shows only the pause at which it was taken, so three games of one, two and three
// generations supply the shots. All start from the same file, so the shot of game g is also the
// picture of generation g in any longer game.
TEST_F(Recording, EachFrameIsTheScreenshotOfItsGeneration) {
    for (const std::string extension : {".gif", ".webp"}) {
        SCOPED_TRACE(extension);
        // The empty first element stands for generation 0, which has no screenshot, so that an
        // index into shots is a generation.
        std::vector<Image> shots{{}};
        for (int k = 1; k <= 3; ++k) {
            const std::string shot = "shot" + std::to_string(k) + ".png";
            const std::string film = "run" + std::to_string(k) + extension;
            const auto result =
                run({"--pause-after", std::to_string(k), "--screenshot", shot, "--record", film},
                    keysFor({""}));
            ASSERT_EQ(result.exitCode, 0) << result.errors;
            EXPECT_EQ(result.errors, "");
            shots.push_back(readPng(directory.file(shot)));
            // An unreadable screenshot has width 0 and stops the test here, before it can be
            // compared with a frame.
            ASSERT_EQ(shots.back().width, 640);
        }
        // Film k is checked against shots 1 to k. The 7 ms of tolerance on the duration is for
        // GIF, which counts delays in hundredths of a second: 33.3 ms cannot be stored, while both
        // 30 and 40 lie within the range.
        for (int k = 1; k <= 3; ++k) {
            const auto film =
                testing::decodeAnimation(directory.file("run" + std::to_string(k) + extension));
            ASSERT_TRUE(film.ok);
            EXPECT_EQ(film.width, 640);
            EXPECT_EQ(film.height, 480);
            // The starting picture, then one frame a generation.
            ASSERT_EQ(film.frames.size(), static_cast<std::size_t>(k + 1));
            for (int g = 1; g <= k; ++g) {
                EXPECT_TRUE(film.frames[static_cast<std::size_t>(g)] ==
                            shots[static_cast<std::size_t>(g)].rgb)
                    << "generation " << g << " of run " << k;
            }
            // Guards the comparison itself: a field that stood still would let repeated frames
            // pass as successive generations.
            EXPECT_NE(film.frames[0], film.frames[1]);
            // Thirty frames a second unless told otherwise.
            EXPECT_NEAR(film.durationsMs[1], 33, 7);
        }
        EXPECT_TRUE(noTemporaryLeft(directory));
    }
}

// The field is the 202 x 202 square whose top left pixel is 1,1 on the screen; enlarged three
// times, its side is 606.
TEST_F(Recording, TheFieldCropEnlargedIsThatPartOfTheScreen) {
    const auto result =
        run({"--pause-after", "2", "--screenshot", "shot.png", "--record", "field.gif",
             "--record-crop", "field", "--record-scale", "3", "--record-fps", "10"},
            keysFor({""}));
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const auto film = testing::decodeGif(directory.file("field.gif"));
    ASSERT_TRUE(film.ok);
    EXPECT_EQ(film.width, 606);
    EXPECT_EQ(film.height, 606);
    ASSERT_EQ(film.frames.size(), 3u);
    // Frame 0 is the starting picture, so frame 2 is generation 2, the one on the screen when the
    // pause took the screenshot.
    EXPECT_TRUE(film.frames[2] == region(readPng(directory.file("shot.png")), 1, 1, 202, 202, 3));
    // Ten frames a second is 100 ms, a whole number of hundredths, so GIF holds it exactly and no
    // tolerance is needed.
    EXPECT_EQ(film.durationsMs[2], 100);
}

// Saving at each pause gives an independent record of every generation, from which the test
// recounts each statistic with its own code and compares it with the file.
TEST_F(Recording, ARunGoesOnAcrossPausesAndTheStatisticsMatchTheSavedPictures) {
    // A pause after every generation, saving each one.
    const auto result = run({"--pause-after", "1", "--record", "run.webp", "--stats", "run.csv"},
                            keysFor({"g1.mor", "g2.mor", "g3.mor", "g4.mor"}));
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const auto film = testing::decodeWebp(directory.file("run.webp"));
    ASSERT_TRUE(film.ok);
    // The starting picture and four generations: the questions asked at the pauses add no frames.
    EXPECT_EQ(film.frames.size(), 5u);

    const auto parsed =
        platform::capture::parseStats(testing::readBytes(directory.file("run.csv")));
    // parseStats returns a variant. The check must stop the test, since std::get on the other
    // alternative would throw.
    ASSERT_TRUE(std::holds_alternative<platform::capture::StatsTable>(parsed));
    const auto& table = std::get<platform::capture::StatsTable>(parsed);
    // The rule characters read in order: 23364 for the goods is 2-3, 3-6 and 4, and the second
    // 23364 says the same for the bads.
    EXPECT_EQ(table.rules, "goods 2-3/3-6/4 bads 2-3/3-6/4 insurrection");
    ASSERT_EQ(table.rows.size(), 5u);

    // Indexed by generation. The first entry is rebuilt from the seed and equals start.mor.
    std::vector<std::string> pictures{fightingField()};
    for (int g = 1; g <= 4; ++g) {
        pictures.push_back(testing::readBytes(directory.file("g" + std::to_string(g) + ".mor")));
    }
    // Matches the order of the file, x outer: cell 1,0 is byte 101.
    const auto at = [](const std::string& p, int x, int y) {
        return p[static_cast<std::size_t>(x * 101 + y)];
    };
    // Fighting cells: both sides in the 3 x 3 block, the field's edges folded once.
    const auto fold = [](int v) { return v < 0 ? 100 : v > 100 ? 0 : v; };
    // Folding turns -1 into 100 and 101 into 0, so cell 0,0 has 100,100 as a neighbour. The centre
    // cell counts towards its own block, but it may be empty: a cell is a battle site if both
    // sides stand anywhere in the nine.
    const auto fighting = [&](const std::string& p) {
        int count = 0;
        for (int x = 0; x <= 100; ++x) {
            for (int y = 0; y <= 100; ++y) {
                bool good = false, bad = false;
                for (int i = -1; i <= 1; ++i) {
                    for (int j = -1; j <= 1; ++j) {
                        const char c = at(p, fold(x + i), fold(y + j));
                        good |= c == '1' || c == '3';
                        bad |= c == '2' || c == '4';
                    }
                }
                count += good && bad;
            }
        }
        return count;
    };
    for (int g = 0; g <= 4; ++g) {
        SCOPED_TRACE("generation " + std::to_string(g));
        const std::string& p = pictures[static_cast<std::size_t>(g)];
        const auto& row = table.rows[static_cast<std::size_t>(g)];
        EXPECT_EQ(row.generation, g);
        const auto units = [&](char state) {
            // Counting must stop after the 10201 cells. The rule characters that follow contain 2,
            // 3 and 4 and would be counted as units.
            return std::count(p.begin(), p.begin() + 10201, state);
        };
        EXPECT_EQ(row.goods, units('1'));
        EXPECT_EQ(row.bads, units('2'));
        EXPECT_EQ(row.militaryGoods, units('3'));
        EXPECT_EQ(row.militaryBads, units('4'));
        // No step led to the starting picture, so its row holds the two unit counts and zeros in
        // the remaining fields.
        if (g == 0) {
            EXPECT_EQ(row,
                      (platform::capture::GenerationStats{0, row.goods, row.bads, 0, 0, 0, 0, 0}));
            continue;
        }
        const std::string& before = pictures[static_cast<std::size_t>(g - 1)];
        int changed = 0;
        for (int i = 0; i < 10201; ++i) {
            changed += p[static_cast<std::size_t>(i)] != before[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(row.cellsChanged, changed);
        // Row g describes the step from g - 1 to g, so the battle sites are counted in the picture
        // before the step, not in the one it made.
        EXPECT_EQ(row.battleSites, fighting(before));
        const auto previous = table.rows[static_cast<std::size_t>(g - 1)];
        // The bonus also comes from the row before, and from the plain units alone, without the
        // military. Integer division drops the remainder: a lead of 14 gives 0, a lead of 44 gives
        // 2.
        EXPECT_EQ(row.strengthBonus, (previous.goods - previous.bads) / 15);
    }
    // Without any fighting, the comparisons of battle sites would pass as 0 against 0.
    EXPECT_GT(table.rows[1].battleSites, 0) << "the field should fight";
}

// Starts a game without --pause-after, so it runs until it is interrupted, then checks both how
// the process ended and that the file it left can be decoded.
TEST_F(Recording, ARunEndedBySigtermOrCtrlBreakLeavesAPlayableAnimation) {
    struct Case {
        std::string name;
        bool ctrlBreak;  // else SIGTERM
    };
    for (const Case& c :
         {Case{"killed.gif", false}, Case{"killed.webp", false}, Case{"broken.gif", true}}) {
        const std::string& name = c.name;
        SCOPED_TRACE(name);
        // The test writes the keys into one pipe and reads the screen from the other. Each process
        // closes the ends it does not use; otherwise the parent would never see the end of the
        // output if the child died early.
        int input[2];
        int output[2];
        ASSERT_EQ(::pipe(input), 0);
        ASSERT_EQ(::pipe(output), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(input[0], 0);
            ::dup2(output[1], 1);
            ::close(input[1]);
            ::close(output[0]);
            // The recording's name is relative, so the directory must be set before the exec. Exit
            // codes 121 and 122 tell a failed chdir or exec from the program's own codes. The
            // alarm outlives the exec and ends a child that hangs, so waitpid below cannot block
            // for good.
            if (::chdir(directory.path().c_str()) != 0) {
                ::_exit(121);
            }
            ::alarm(60);
            ::execl(MORV_BINARY, MORV_BINARY, "--headless", "--record", name.c_str(), nullptr);
            ::_exit(122);
        }
        ::close(input[0]);
        ::close(output[1]);
        // The set-up, then the run goes on until a key comes, which never does.
        const std::string keys = keysFor({});
        ASSERT_EQ(::write(input[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        std::string shown;
        // The last question of the set-up with its echoed answer: once it is shown, the run is
        // about to begin.
        EXPECT_TRUE(readUntil(output[0], "change the options?(y,n)n", shown)) << shown;
        // Leaves time for several generations to be recorded, which the check for more than two
        // frames needs.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        if (c.ctrlBreak) {
            // Byte 3 is what Ctrl-C sends. Here it arrives as an ordinary key on the pipe and no
            // signal is raised.
            ASSERT_EQ(::write(input[1], "\x03", 1), 1);
        } else {
            ::kill(child, SIGTERM);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(input[1]);
        ::close(output[0]);
        // The two endings must look different to the parent process: Ctrl-Break is an exit with
        // code 255, while SIGTERM has to show as death by that signal even though the program
        // finished its file first.
        if (c.ctrlBreak) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 255);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), SIGTERM);
        }
        // Decoded only after waitpid, when the child can no longer be writing the file.
        const auto film = testing::decodeAnimation(directory.file(name));
        ASSERT_TRUE(film.ok);
        EXPECT_GT(film.frames.size(), 2u);
        EXPECT_TRUE(noTemporaryLeft(directory));
    }
}

TEST_F(Recording, ARunTimeErrorStillLeavesTheWholeAnimation) {
    // The picture saved into a directory that does not exist: path not found.
    const std::string keys =
        "\r" + std::string("y\r") + "y\r" + "start.mor\r" + "n\r" + "y\rmissing/picture.mor\r";
    // The pause comes after generation 2, so the failed save finds three pictures already
    // recorded: the start and two generations. The animation and the statistics must both hold all
    // three.
    const auto result =
        run({"--pause-after", "2", "--record", "error.webp", "--stats", "s.csv"}, keys);
    EXPECT_EQ(result.exitCode, 3) << result.errors;
    // The stop's own line and where the picture in play is kept; nothing of the recordings.
    EXPECT_THAT(result.errors,
                ::testing::StartsWith("morv: cannot open 'missing/picture.mor' for writing: No "
                                      "such file or directory\nmorv: the picture is kept in '"));
    EXPECT_THAT(result.errors, ::testing::Not(::testing::HasSubstr("could not be written")));
    const auto film = testing::decodeWebp(directory.file("error.webp"));
    ASSERT_TRUE(film.ok);
    EXPECT_EQ(film.frames.size(), 3u);
    const auto table = platform::capture::parseStats(testing::readBytes(directory.file("s.csv")));
    ASSERT_TRUE(std::holds_alternative<platform::capture::StatsTable>(table));
    EXPECT_EQ(std::get<platform::capture::StatsTable>(table).rows.size(), 3u);
    EXPECT_TRUE(noTemporaryLeft(directory));
}

TEST_F(Recording, AGameEndedBeforeItsRunLeavesNoFileAndSaysSo) {
    // The interrupt is the first key the game reads, so it ends before any picture has been
    // loaded.
    const auto result = run({"--record", "early.gif", "--stats", "early.csv"}, "\x03");
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.errors,
              "morv: stopped by Ctrl-Break\n"
              "morv: no generation was shown, so the recording early.gif was not written\n"
              "morv: no generation was shown, so the statistics early.csv were not written\n");
    // The exact listing also rules out an empty recording, an empty statistics file and any
    // temporary.
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"start.mor"});
}

// POSIX counts ulimit -f in blocks of 512 bytes, so 32 is 16 KiB. Exceeding the limit normally
// kills with SIGXFSZ; the shell ignores that signal and the exec inherits this, so the write fails
// with "File too large" instead. "$0" is the program and "$@" its arguments.
TEST_F(Recording, AFullDiskIsToldInOneLineAtTheEndAndTheExitCodeStays) {
    // A file size limit of 16 KiB stands in for the full disk: the transcript
    // fits, the enlarged recording does not.
    const auto result = testing::runProgram(
        "/bin/sh",
        {"-c", "trap '' XFSZ; ulimit -f 32; exec \"$0\" \"$@\"", MORV_BINARY, "--headless",
         "--pause-after", "3", "--record", "big.gif", "--record-scale", "4", "--stats", "s.csv"},
        keysFor({"end.mor"}), directory.path().string());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "morv: the recording big.gif could not be written: File too large\n");
    // A recording that failed leaves nothing under its name, while the saved picture and the
    // statistics, which fit the limit, are still written.
    EXPECT_FALSE(std::filesystem::exists(directory.file("big.gif")));
    EXPECT_TRUE(std::filesystem::exists(directory.file("end.mor")));
    EXPECT_TRUE(std::filesystem::exists(directory.file("s.csv")));
    EXPECT_TRUE(noTemporaryLeft(directory));
}

TEST_F(Recording, NamesThatCannotBeWrittenStopTheGameBeforeItStarts) {
    // The errors are compared in full for exit code 1. For 64 they stay empty and only the
    // presence of the usage is checked.
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string errors;
    };
    // A directory with a valid extension: the name passes the option's check and fails only when
    // the file is to be created.
    std::filesystem::create_directory(directory.file("folder.gif"));
    const Case cases[] = {
        {{"--record", "missing/run.gif"},
         1,
         "morv: cannot create the recording missing/run.gif: No such file or directory\n"},
        {{"--stats", "missing/run.csv"},
         1,
         "morv: cannot create the statistics missing/run.csv: No such file or directory\n"},
        {{"--record", "folder.gif"},
         1,
         "morv: cannot create the recording folder.gif: Is a directory\n"},
        {{"--record", "run.mp4"}, 64, ""},
        {{"--record", "run.gif", "--record-scale", "0"}, 64, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments[1]);
        // The keys are enough to play a whole game, so a program that started in spite of the bad
        // name would print something and fail the check on the output.
        const auto result = run(c.arguments, keysFor({""}));
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.output, "") << "nothing of the game was shown";
        if (c.exitCode == 64) {
            EXPECT_NE(result.errors.find("usage: morv"), std::string::npos) << result.errors;
        } else {
            EXPECT_EQ(result.errors, c.errors);
        }
    }
    EXPECT_EQ(directory.entries(), (std::vector<std::string>{"folder.gif", "start.mor"}));
}

// The game and the step command start from the same file and run four generations, so their frames
// must be equal and their statistics the same byte for byte.
TEST_F(Recording, TheStepCommandRecordsAsTheGameShows) {
    const auto game =
        run({"--pause-after", "4", "--record", "game.gif", "--stats", "game.csv"}, keysFor({""}));
    ASSERT_EQ(game.exitCode, 0) << game.errors;
    const auto step = testing::runProgram(MORV_BINARY,
                                          {"step", "--generations", "4", "--record", "step.gif",
                                           "--stats", "step.csv", "start.mor", "out.mor"},
                                          "", directory.path().string());
    ASSERT_EQ(step.exitCode, 0) << step.errors;
    EXPECT_EQ(step.output, "");
    const auto gameFilm = testing::decodeGif(directory.file("game.gif"));
    const auto stepFilm = testing::decodeGif(directory.file("step.gif"));
    // Fixes the number of frames first, so that two empty films cannot pass as equal.
    ASSERT_EQ(gameFilm.frames.size(), 5u);
    EXPECT_TRUE(gameFilm.frames == stepFilm.frames);
    EXPECT_EQ(testing::readBytes(directory.file("game.csv")),
              testing::readBytes(directory.file("step.csv")));

    // Every third generation and the last; the statistics on standard output.
    const auto every = testing::runProgram(MORV_BINARY,
                                           {"step", "--generations", "10", "--record", "every.webp",
                                            "--every", "3", "--stats", "-", "start.mor", "out.mor"},
                                           "", directory.path().string());
    ASSERT_EQ(every.exitCode, 0) << every.errors;
    EXPECT_EQ(testing::decodeWebp(directory.file("every.webp")).frames.size(), 5u);  // 0 3 6 9 10
    // The whole of standard output must parse as a table, so nothing else may be printed when the
    // statistics go there.
    const auto table = platform::capture::parseStats(every.output);
    ASSERT_TRUE(std::holds_alternative<platform::capture::StatsTable>(table));
    // --every thins the frames but not the statistics: generations 0 to 10 give eleven rows beside
    // the five frames.
    EXPECT_EQ(std::get<platform::capture::StatsTable>(table).rows.size(), 11u);
}

// The number of generations is far too large to be reached, so it is the signal that ends the run.
// The statistics come through a pipe, which shows the test how far the run has got.
TEST_F(Recording, AStepRunEndedByASignalLeavesWholeFilesAndEndsAsTheGameDoes) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        int output[2];
        ASSERT_EQ(::pipe(output), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(output[1], 1);
            ::close(output[0]);
            if (::chdir(directory.path().c_str()) != 0) {
                ::_exit(121);
            }
            ::alarm(60);
            ::execl(MORV_BINARY, MORV_BINARY, "step", "--generations", "100000000", "--record",
                    "long.gif", "--stats", "-", "start.mor", "out.mor", nullptr);
            ::_exit(122);
        }
        ::close(output[1]);
        // Signalled once the run is under way: its statistics have reached generation 3.
        std::string statistics;
        // The newline in front ties the 3 to the start of a row, where the generation stands, so a
        // count of 3 further along a row does not match. By then rows 0 to 3 have begun.
        EXPECT_TRUE(readUntil(output[0], "\n3,", statistics)) << statistics;
        ::kill(child, signalNumber);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The pipe keeps what the child wrote before it ended. These last rows must be collected,
        // or the table would be cut short and hold fewer rows than the film has frames.
        readToEnd(output[0], statistics);
        ::close(output[0]);
        // SIGINT is Ctrl-Break, as in the game: 255.
        if (signalNumber == SIGINT) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 255);
        } else {
            // Like the game, the step finishes its files and still dies of the signal it was sent,
            // so a calling shell sees the true cause.
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), signalNumber);
        }
        const auto film = testing::decodeGif(directory.file("long.gif"));
        ASSERT_TRUE(film.ok);
        const auto table = platform::capture::parseStats(statistics);
        ASSERT_TRUE(std::holds_alternative<platform::capture::StatsTable>(table));
        // The starting picture and every generation up to the one the signal stopped.
        EXPECT_GT(film.frames.size(), 3u);
        // The two recordings must stop at the same generation: one row for each frame, with
        // neither running ahead of the other.
        EXPECT_EQ(std::get<platform::capture::StatsTable>(table).rows.size(), film.frames.size());
        // The final picture belongs to a finished run, so an interrupted one must not leave it.
        EXPECT_FALSE(std::filesystem::exists(directory.file("out.mor")));
        EXPECT_TRUE(noTemporaryLeft(directory));
    }
}

// Two ways for standard output to fail: a reader that closes the pipe ends the run, while a device
// without room lets it go on to its last generation.
TEST_F(Recording, StatisticsOnStandardOutputThatCannotBeWritten) {
    // A reader that goes away ends the run as a signal does: the recording is
    // whole up to the generation that found the pipe closed, and nothing is said.
    const auto closed = testing::runProgram(
        "/bin/bash",
        {"-c", "set -o pipefail; timeout 60 \"$0\" \"$@\" | head -n 3 >/dev/null", MORV_BINARY,
         "step", "--generations", "100000000", "--record", "run.gif", "--stats", "-", "start.mor",
         "out.mor"},
        "", directory.path().string());
    // head leaves after three lines and succeeds, so pipefail passes on the program's status. A
    // shell reports death by signal n as 128 + n, which is 141 for SIGPIPE on Linux.
    EXPECT_EQ(closed.exitCode, 128 + SIGPIPE);
    EXPECT_EQ(closed.errors, "");
    const auto film = testing::decodeGif(directory.file("run.gif"));
    ASSERT_TRUE(film.ok);
    // The starting picture and at least one generation. The exact number depends on when the
    // closed pipe is noticed.
    EXPECT_GE(film.frames.size(), 2u);
    EXPECT_TRUE(noTemporaryLeft(directory));

    // A full disk behind the redirection: one line at the end, the run and its
    // exit code as they would have been.
    const auto full =
        testing::runProgram("/bin/bash",
                            {"-c", "\"$0\" \"$@\" >/dev/full", MORV_BINARY, "step", "--generations",
                             "3", "--stats", "-", "start.mor", "out.mor"},
                            "", directory.path().string());
    // On Linux, each write to /dev/full fails with "No space left on device". The lost statistics
    // are reported but do not change the exit code.
    EXPECT_EQ(full.exitCode, 0);
    EXPECT_EQ(full.errors,
              "morv: the statistics on standard output could not be written: No space left on "
              "device\n");
    // The run went on to its end, since the resulting picture is written only then.
    EXPECT_TRUE(std::filesystem::exists(directory.file("out.mor")));
}

}  // namespace
}  // namespace morv::dialogue

#endif
