// Keys a script types far ahead: the headless front end takes in only a few
// hundred more than the program has used, and loses none of them.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"
#include "support/scripted_game.hpp"

#ifdef MORV_BINARY

namespace morv::dialogue {
namespace {

using testing::readBytes;
using testing::ScratchDirectory;

using testing::ToEditor;
const std::string& Blinker = testing::BlinkerKeys;

TEST(TypedAhead, AnEndlessInputIsTakenOnlyAsTheProgramUsesIt) {
    ScratchDirectory scratch;
    int toProgram[2];
    ASSERT_EQ(::pipe(toProgram), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(toProgram[0], 0);
        ::close(toProgram[1]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        if (::chdir(scratch.path().c_str()) != 0) {
            ::_exit(121);
        }
        ::setenv("XDG_STATE_HOME", scratch.file("state").c_str(), 1);
        ::execl(MORV_BINARY, MORV_BINARY, "--headless", "--pause-after", "100000000", nullptr);
        ::_exit(122);
    }
    ::close(toProgram[0]);
    ::fcntl(toProgram[1], F_SETFL, O_NONBLOCK);
    // The game up to its run, then spaces without end (each a key the pause
    // that never comes would read).
    std::string bytes = ToEditor + Blinker;
    std::size_t accepted = 0;
    const std::string spaces(4096, ' ');
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        const ssize_t n = ::write(toProgram[1], bytes.data(), bytes.size());
        if (n > 0) {
            accepted += static_cast<std::size_t>(n);
            bytes.erase(0, static_cast<std::size_t>(n));
        }
        if (bytes.empty()) {
            bytes = spaces;
        }
        if (n < 0 && errno == EAGAIN) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(toProgram[1]);
    // A pipe holds 64 KiB; the program takes a few hundred keys beyond it at most.
    EXPECT_LT(accepted, 80u * 1024) << "the input was read without bound";
    EXPECT_GT(accepted, 64u * 1024) << "the program never read its keys";
}

TEST(TypedAhead, HundredsOfKeysTypedAheadAreAllUsedInOrder) {
    ScratchDirectory scratch;
    // 300 pauses answered "no save, continue" typed before the first run even
    // starts, then a save: any key lost would put the answers out of step.
    std::string keys = ToEditor + Blinker;
    for (int i = 0; i < 300; ++i) {
        keys += "n\ry\r";
    }
    keys += "y\rlast.mor\rn\r";
    const auto result =
        testing::runProgram(MORV_BINARY, {"--headless", "--pause-after", "3"}, keys,
                            scratch.path().string(), {{"XDG_STATE_HOME", scratch.file("state")}});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    // 301 runs of 3 generations: an odd count, so the blinker stands upright.
    EXPECT_EQ(readBytes(scratch.file("last.mor")), testing::blinkerFile(true));
}

}  // namespace
}  // namespace morv::dialogue

#endif
