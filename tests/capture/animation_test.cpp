/*
 * Feeds made-up screens to AnimationRecorder and decodes the GIF and WebP files it writes,
 * checking pixels, durations, file size and what stays on disk when a recording breaks off.
 * screensOfARun supplies the frames for the round trip and for the two broken recordings; the
 * expected pictures come from the same screens through cutFrame and asRgb, and are compared as
 * RGB. The broken recordings run in a forked child, so that the file size limit or the kill
 * strikes only the child while the parent examines the files.
 */
#include "platform/capture/animation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/pc/screen.hpp"
#include "support/animation_decoding.hpp"
#include "support/file_fixtures.hpp"

namespace morv::platform::capture {
namespace {

using screen::GraphHeight;
using screen::GraphWidth;
using Screen = std::vector<std::uint8_t>;

// A blue square of 2 x 2 cells that change a little from frame to frame, as a
// run does, with a frame that changes nothing and one that uses every colour.
std::vector<Screen> screensOfARun() {
    // Ten screens: the plain square, six with random changes, a repeat, one with the sixteen
    // colours and one with the corners. s is carried on from screen to screen, so each differs
    // from the one before only by what is drawn in between.
    std::vector<Screen> screens;
    Screen s(GraphWidth * GraphHeight, 0);
    for (int y = 1; y <= 202; ++y) {
        for (int x = 1; x <= 202; ++x) {
            s[static_cast<std::size_t>(y * GraphWidth + x)] = 1;
        }
    }
    screens.push_back(s);
    // A fixed seed, but the standard leaves the exact output of the distributions to the library.
    // The tests therefore work out the expected frames from these screens instead of holding
    // stored ones.
    std::mt19937 random(7);
    // 101 cells each way: cell 100 ends at pixel 2 * 100 + 2 = 202, the last one of the square
    // above.
    std::uniform_int_distribution<int> cell(0, 100);
    const std::uint8_t colours[] = {0, 1, 2, 4, 15};
    std::uniform_int_distribution<int> colour(0, 4);
    for (int frame = 0; frame < 6; ++frame) {
        for (int change = 0; change < 40; ++change) {
            const int cx = cell(random);
            const int cy = cell(random);
            const std::uint8_t c = colours[colour(random)];
            for (int dy = 1; dy <= 2; ++dy) {
                for (int dx = 1; dx <= 2; ++dx) {
                    s[static_cast<std::size_t>((2 * cy + dy) * GraphWidth + 2 * cx + dx)] = c;
                }
            }
        }
        screens.push_back(s);
    }
    screens.push_back(s);  // nothing changed
    for (int i = 0; i < 16; ++i) {
        s[static_cast<std::size_t>(400 * GraphWidth + 300 + i)] = static_cast<std::uint8_t>(i);
    }
    screens.push_back(s);  // every colour among the changed pixels
    // First and last pixel of the buffer, so that a rectangle drawn round the changes is the whole
    // screen.
    s[0] = 14;
    s[GraphWidth * GraphHeight - 1] = 14;
    screens.push_back(s);  // the two far corners
    return screens;
}

// The name is both the file name, whose extension tells GIF from WebP, and the source of the
// test's own name.
struct FormatCase {
    const char* name;
    Crop crop;
    int scale;
};

// GoogleTest finds this by the argument's namespace and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class AnimationRoundTrip : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AnimationRoundTrip, DecodesToExactlyTheFramesHandedIn) {
    const FormatCase& c = GetParam();
    testing::ScratchDirectory directory;
    const std::string path = (directory.path() / c.name).string();
    AnimationRecorder recorder({path, c.crop, c.scale, 25});
    ASSERT_TRUE(recorder.open()) << recorder.why();
    const std::vector<Screen> screens = screensOfARun();
    for (const Screen& s : screens) {
        recorder.addScreen(s.data());
    }
    // Has to be checked before finish, after which the file stands under its final name.
    EXPECT_FALSE(std::filesystem::exists(path)) << "named before it is complete";
    ASSERT_TRUE(recorder.finish()) << recorder.why();

    const testing::DecodedAnimation decoded = testing::decodeAnimation(path);
    ASSERT_TRUE(decoded.ok);
    const FrameGeometry geometry = frameGeometry(c.crop, c.scale);
    EXPECT_EQ(decoded.width, geometry.outputWidth());
    EXPECT_EQ(decoded.height, geometry.outputHeight());
    // In both formats a stored loop count of 0 means that the animation repeats without end.
    EXPECT_EQ(decoded.loopCount, 0);
    // A frame that changes nothing is folded into the one before, lengthening it.
    std::vector<std::vector<std::uint8_t>> expected;
    std::vector<int> expectedMs;
    for (const Screen& s : screens) {
        std::vector<std::uint8_t> frame;
        cutFrame(s.data(), geometry, frame);
        std::vector<std::uint8_t> rgb = testing::asRgb(frame);
        // Compares the cut frame, not the screen, so a change that falls outside the crop counts
        // as no change as well.
        if (!expected.empty() && expected.back() == rgb) {
            expectedMs.back() += 40;  // 25 frames a second
            continue;
        }
        expected.push_back(std::move(rgb));
        expectedMs.push_back(40);
    }
    // Stops the test on a mismatch, since the loop below reads both lists by the same index.
    ASSERT_EQ(decoded.frames.size(), expected.size());
    // Folding must not lose time: the ten screens make 400 ms, however many frames are left of
    // them.
    int totalMs = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // EXPECT_TRUE around the comparison makes a failure name the frame rather than print the
        // pixels of both.
        EXPECT_TRUE(decoded.frames[i] == expected[i]) << "frame " << i;
        EXPECT_EQ(decoded.durationsMs[i], expectedMs[i]) << "frame " << i;
        totalMs += decoded.durationsMs[i];
    }
    // 25 frames a second: 40 ms each.
    EXPECT_EQ(totalMs, 40 * static_cast<int>(screens.size()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1)
        << "a temporary was left behind";
}

INSTANTIATE_TEST_SUITE_P(Formats, AnimationRoundTrip,
                         ::testing::Values(FormatCase{"run.gif", Crop::Screen, 1},
                                           FormatCase{"run.webp", Crop::Screen, 1},
                                           FormatCase{"field.gif", Crop::Field, 2},
                                           FormatCase{"field.webp", Crop::Field, 3}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Parameter names may hold only letters, digits and underscores, so
                             // "run.gif" becomes "run_gif". Only the first dot is replaced: a name
                             // needs exactly one.
                             name[name.find('.')] = '_';
                             return name;
                         });

// A GIF delay is a whole number of hundredths of a second, and a thirtieth is 3.33 of them. The
// recorder has to mix delays of 3 and 4: twenty of 30 ms and ten of 40 ms make the 1000 ms.
TEST(Animation, GifDelaysAddUpToTheRateInHundredthsOfASecond) {
    testing::ScratchDirectory directory;
    const std::string path = (directory.path() / "rate.gif").string();
    AnimationRecorder recorder({path, Crop::Field, 1, 30});
    ASSERT_TRUE(recorder.open());
    Screen s(GraphWidth * GraphHeight, 1);
    for (int i = 0; i < 30; ++i) {
        // Each screen colours one more pixel of row 1, so no frame is folded into the one before
        // and thirty remain.
        s[static_cast<std::size_t>(GraphWidth + 1 + i)] = 2;
        recorder.addScreen(s.data());
    }
    ASSERT_TRUE(recorder.finish());
    const auto decoded = testing::decodeGif(path);
    ASSERT_EQ(decoded.frames.size(), 30u);
    int total = 0;
    for (int d : decoded.durationsMs) {
        EXPECT_TRUE(d == 30 || d == 40) << d;
        total += d;
    }
    EXPECT_EQ(total, 1000);  // thirty frames make one second
}

TEST(Animation, SmallForALongRunWithFewChanges) {
    testing::ScratchDirectory directory;
    const std::string path = (directory.path() / "long.gif").string();
    AnimationRecorder recorder({path, Crop::Screen, 1, 30});
    ASSERT_TRUE(recorder.open());
    Screen s(GraphWidth * GraphHeight, 1);
    for (int i = 0; i < 200; ++i) {
        // One pixel in column 100, a row lower each time, in a colour other than the background's
        // 1. The limit below leaves 50 bytes a frame on average, the whole first screen included.
        s[static_cast<std::size_t>((i % 200 + 1) * GraphWidth + 100)] =
            static_cast<std::uint8_t>(i % 2 ? 2 : 4);
        recorder.addScreen(s.data());
    }
    ASSERT_TRUE(recorder.finish());
    // One whole screen and 199 one-pixel frames.
    EXPECT_LT(std::filesystem::file_size(path), 10'000u);
}

TEST(Animation, UnknownExtensionsAndMissingDirectoriesAreRefusedBeforeAnyFrame) {
    EXPECT_EQ(animationFormatFor("a.GIF"), AnimationFormat::Gif);
    // The extension counts in any mix of cases and belongs to the file's own name: the dot in the
    // directory does not decide, and "gif" without a dot is no extension.
    EXPECT_EQ(animationFormatFor("dir.gif/a.WebP"), AnimationFormat::Webp);
    EXPECT_EQ(animationFormatFor("a.png"), std::nullopt);
    EXPECT_EQ(animationFormatFor("gif"), std::nullopt);
    AnimationRecorder missing({"/nonexistent-directory/a.gif", Crop::Screen, 1, 30});
    EXPECT_FALSE(missing.open());
    // The words are the system's own for a path that does not exist, so why has to pass the cause
    // on.
    EXPECT_NE(missing.why().find("No such file"), std::string::npos) << missing.why();
}

// A file size limit stands in for a full disk: writes fail with EFBIG. The
// frames that fit stay in NAME.part as a whole animation, NAME is not made,
// and the words say up to which generation the part goes.
TEST(Animation, AFullDiskKeepsTheFramesThatFitInThePart) {
    testing::ScratchDirectory directory;
    for (const char* name : {"full.gif", "full.webp"}) {
        const std::string path = (directory.path() / name).string();
        const std::vector<Screen> screens = screensOfARun();
        const std::string note = directory.file(std::string(name) + ".note");
        // The size limit and the ignored signal hold for a whole process, hence the child. It
        // leaves by _exit, so that neither destructors nor exit handlers inherited from the test
        // run a second time.
        const pid_t child = ::fork();
        if (child == 0) {
            // By default this signal ends a process that writes past its limit; ignored, the write
            // returns EFBIG and the recorder can report it.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{3000, 3000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            AnimationRecorder recorder({path, Crop::Screen, 1, 30});
            if (!recorder.open()) {
                ::_exit(2);
            }
            for (std::size_t i = 0; i < screens.size(); ++i) {
                // The index serves as generation number, the one that keptNote names.
                recorder.addScreen(screens[i].data(), static_cast<std::int64_t>(i));
            }
            const bool finished = recorder.finish();
            // The recorder lives in the child's memory, so its words reach the parent through a
            // file. The limit applies to each file by itself, and this one is short. The exit code
            // tells the rest: 0 for the expected failure, 2 not opened, 3 finished after all, 4
            // another cause.
            std::FILE* out = std::fopen(note.c_str(), "w");
            std::fputs(recorder.keptNote().c_str(), out);
            std::fclose(out);
            ::_exit(finished ? 3 : recorder.why().find("too large") != std::string::npos ? 0 : 4);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // The exit code means something only for a child that ended by itself, so this comes
        // first.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << name << ": the screens fit, make the limit smaller";
        EXPECT_FALSE(std::filesystem::exists(path)) << name;
        // The file ends in ".part", so the decoder is chosen by the name without it.
        const auto decoded = std::string_view(name).ends_with(".gif")
                                 ? testing::decodeGif(path + ".part")
                                 : testing::decodeWebp(path + ".part");
        ASSERT_TRUE(decoded.ok) << name << ": the part does not play";
        ASSERT_GE(decoded.frames.size(), 1u) << name;
        ASSERT_LT(decoded.frames.size(), screens.size()) << name;
        std::vector<std::uint8_t> first;
        cutFrame(screens[0].data(), frameGeometry(Crop::Screen, 1), first);
        EXPECT_TRUE(decoded.frames[0] == testing::asRgb(first)) << name;
        // The pattern must match the whole note; ".*" leaves room for a directory before the file
        // name.
        EXPECT_THAT(testing::readBytes(note),
                    ::testing::MatchesRegex("; .*" + std::string(name) +
                                            "\\.part holds it up to generation [0-9]+"))
            << name;
    }
}

// A recording killed at once keeps a part that plays up to its last whole
// frame: each frame reaches the file when the next different one comes.
TEST(Animation, AKilledRecordingLeavesAPartThatPlays) {
    testing::ScratchDirectory directory;
    for (const char* name : {"killed.gif", "killed.webp"}) {
        const std::string path = (directory.path() / name).string();
        const std::vector<Screen> screens = screensOfARun();
        const pid_t child = ::fork();
        if (child == 0) {
            AnimationRecorder recorder({path, Crop::Screen, 1, 30});
            if (!recorder.open()) {
                ::_exit(2);
            }
            // No finish follows, and SIGKILL cannot be caught: no destructor runs and no buffer is
            // flushed, so the part holds just what had already been written.
            for (const Screen& s : screens) {
                recorder.addScreen(s.data());
            }
            ::raise(SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Also fails when the recorder did not open, as the child then exits with 2 instead of
        // dying by the signal.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_FALSE(std::filesystem::exists(path)) << name;
        std::string part = testing::readBytes(path + ".part");
        ASSERT_FALSE(part.empty()) << name;
        if (std::string_view(name).ends_with(".gif")) {
            part += ';';  // a player stops at the missing trailer, the decoder wants it
        }
        // The part is copied because the GIF needs its trailer added; both formats go through the
        // same file, one after the other.
        testing::writeBytes(directory.file("whole"), part);
        const auto decoded = name == std::string("killed.gif")
                                 ? testing::decodeGif(directory.file("whole"))
                                 : testing::decodeWebp(directory.file("whole"));
        ASSERT_TRUE(decoded.ok) << name;
        // Every frame but the last, which waited for the next one.
        std::vector<std::vector<std::uint8_t>> distinct;
        // Folds equal neighbours as the recorder does, so that the indices of both lists agree.
        for (const Screen& s : screens) {
            std::vector<std::uint8_t> frame;
            cutFrame(s.data(), frameGeometry(Crop::Screen, 1), frame);
            auto rgb = testing::asRgb(frame);
            if (distinct.empty() || distinct.back() != rgb) {
                distinct.push_back(std::move(rgb));
            }
        }
        // The ten screens hold one repeat, so at most nine are distinct; the one with the corners
        // was still waiting when the kill came, which leaves at most eight.
        ASSERT_EQ(decoded.frames.size(), distinct.size() - 1) << name;
        for (std::size_t i = 0; i < decoded.frames.size(); ++i) {
            EXPECT_TRUE(decoded.frames[i] == distinct[i]) << name << " frame " << i;
        }
    }
}

}  // namespace
}  // namespace morv::platform::capture
