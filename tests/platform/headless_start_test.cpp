/*
 * Runs small programs on the platform, each in a process of its own, and checks the exit code, the
 * output and the files they leave. Separate processes are needed because the programs end through
 * Halt, a runtime error or a failed start. Most tests use a helper that forks, collects standard
 * output through a pipe and waits for the child; the two about a failed start use EXPECT_EXIT,
 * which matches standard error instead.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/front_ends/start.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/font.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {
namespace {

struct ChildRun {
    // Stays -1 when the pipe cannot be made, a value no finished child can give.
    int exitCode = -1;
    std::string output;  // what reached standard output
};

// Runs program in a child whose standard input is empty and whose standard
// output is collected.
ChildRun runChild(const std::function<void()>& program) {
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        // A child that hangs is killed after ten seconds, so the test fails instead of blocking.
        alarm(10);
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        // Reading /dev/null reports the end of input at the first read.
        const int empty = open("/dev/null", O_RDONLY);
        dup2(empty, STDIN_FILENO);
        program();
        // Reached only when program returns instead of ending the process itself; 93 makes that
        // visible. _exit also keeps the child from running the exit handlers it inherited from the
        // test.
        _exit(93);
    }
    // While the parent holds this write end open, the read loop below would never see the end of
    // the output.
    close(out[1]);
    ChildRun run;
    char buffer[512];
    ssize_t count = 0;
    // The pipe is drained before waitpid: a child with more output than the pipe holds would block
    // in its write while the parent waited for it.
    while ((count = read(out[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // An exit code is kept as it is; a signal becomes 128 plus its number, so the SIGALRM of the
    // time limit (14) gives 142.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

PlatformOptions headless() {
    PlatformOptions options;
    options.frontEnd = FrontEndChoice::Headless;
    return options;
}

TEST(PlatformStart, RuntimeErrorLineGoesToStandardOutputOnceAndToTheTextScreen) {
    const ChildRun run = runChild([] {
        startPlatform(headless());
        // Starts the text at the first cell, where the hook looks for it: "before " is 7
        // characters and "Runtime error " is 14, together the 21 that it compares.
        ClrScr();
        Write("before ");
        addExitHook([] {
            // The text screen holds the line too: the window front end shows it there.
            const std::string cells(screen::textCells.begin(), screen::textCells.begin() + 21);
            if (cells != "before Runtime error ") {
                _exit(94);
            }
        });
        runtimeError(RuntimeErrors::InvalidNumber);
    });
    EXPECT_EQ(run.exitCode, 106);
    EXPECT_TRUE(run.output.starts_with("before Runtime error 106 at ")) << run.output;
    EXPECT_TRUE(run.output.ends_with(".\n")) << run.output;
    // The first "Runtime error" covers positions 7 to 19, so a search from 20 finds only a second
    // copy.
    EXPECT_EQ(run.output.find("Runtime error", 20), std::string::npos) << run.output;
}

TEST(PlatformStart, EmptyStandardInputEndsAWaitingProgramAsCtrlBreak) {
    const ChildRun run = runChild([] {
        startPlatform(headless());
        Write("Press a key");
        // Must not return: reaching Halt(0) would give exit code 0 instead.
        ReadKey();
        Halt(0);
    });
    EXPECT_EQ(run.exitCode, CtrlBreakExitCode);
    EXPECT_EQ(run.output, "Press a key");
}

TEST(PlatformStart, FontDirectoryFromTheEnvironment) {
    const ChildRun run = runChild([] {
        // Set in the child, so the test process keeps its own environment. The variable wins over
        // the option given below.
        setenv("MORV_FONT_DIR", "/nowhere/fonts", 1);
        PlatformOptions options = headless();
        options.fontDirectory = "/usr/share/consolefonts";
        startPlatform(options);
        Write(fontDirectory());
        Halt(0);
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "/nowhere/fonts");
}

TEST(PlatformStart, OptionsReachWhatTheyAreFor) {
    // The font folder the graphics read, and the screenshot file the recorder writes.
    char folder[] = "/tmp/morv-start-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, which is why folder is a writable array.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string shot = std::string(folder) + "/shot.png";
    const ChildRun run = runChild([&] {
        unsetenv("MORV_FONT_DIR");
        PlatformOptions options = headless();
        options.screenshotFile = shot;
        options.speed = 12;
        startPlatform(options);
        Write(fontDirectory());
        std::int16_t driver = Detect;
        std::int16_t mode = 0;
        InitGraph(driver, mode, "");
        RestoreCrtMode();
        Halt(0);
    });
    EXPECT_EQ(run.output, "/usr/share/consolefonts");
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove_all(folder);
}

TEST(PlatformStart, WindowThatCannotOpenEndsWithExitCodeOne) {
    EXPECT_EXIT(
        {
            PlatformOptions options;
            options.frontEnd = FrontEndChoice::Window;
            startPlatform(options);
            Halt(0);
        },
        ::testing::ExitedWithCode(1), "window");
}

TEST(PlatformStart, AudioRecordingIsCompletedOnExit) {
    char pattern[] = "/tmp/morv-start-audio-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string path = pattern;
    const ChildRun run = runChild([&path] {
        PlatformOptions options = headless();
        options.audioFile = path;
        startPlatform(options);
        // 10 ms of tone and 10 ms of silence make 20 ms, which at 44100 samples a second is 882
        // samples of two bytes.
        Sound(440);
        Delay(10);
        NoSound();
        Delay(10);
        Halt(3);
    });
    EXPECT_EQ(run.exitCode, 3);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // Removed before the assertions, since a failing ASSERT returns at once and would leave the
    // file behind.
    std::remove(path.c_str());
    ASSERT_EQ(bytes.size(), 44u + 2u * 882u);
    // Reads a little-endian number by starting at its highest byte: 08 07 00 00 gives 0x0708,
    // which is 1800. The size check above keeps the index in range.
    const auto u32 = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value =
                value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        }
        return value;
    };
    // The header's first size counts all that follows its own first 8 bytes (1808 - 8 = 1800), and
    // the one at 40 counts the samples alone (1764). Both depend on the final length.
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(u32(40), 2u * 882u);
}

TEST(PlatformStart, AudioFileThatCannotBeCreatedEndsWithALine) {
    EXPECT_EXIT(
        {
            PlatformOptions options = headless();
            options.audioFile = "/nonexistent-directory/tune.wav";
            startPlatform(options);
            Halt(0);
        },
        ::testing::ExitedWithCode(1), "tune.wav");
}

}  // namespace
}  // namespace morv::platform
