// Signals while files are opened or written: a FIFO waiting at a file-name
// prompt, `morv step` interrupted, a reader that went away. Each ends the way
// the signal ends the program everywhere else, never as a file error, and
// leaves no temporary behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_game.hpp"

#ifdef MORV_BINARY

namespace morv::dialogue {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::PtySession;
using testing::readBytes;
using testing::ScratchDirectory;
using testing::writeBytes;

using testing::blinkerFile;

// How the signal is given, and how the program must end.
struct Interruption {
    // Used in failure messages and, once its spaces and signs are dropped, in test names. Two
    // entries must therefore still differ after that: "Ctrl+C typed" becomes "CtrlCtyped".
    const char* what;
    int signal;  // sent from outside; 0: Ctrl+C typed on the terminal
    // Both ways of interrupting give 255, while the other signals give 128 plus their number, so
    // SIGTERM (15) gives 143 and SIGHUP (1) gives 129.
    int exitCode;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Interruption. Without it a failing case would be shown as raw bytes.
void PrintTo(const Interruption& c, std::ostream* out) {
    *out << c.what;
}

// Shared by the prompt tests and the step tests below, so a new entry adds two prompt cases (load
// and save) and one step case.
const Interruption Interruptions[] = {
    {"Ctrl+C typed", 0, 255},
    {"SIGINT", SIGINT, 255},
    {"SIGTERM", SIGTERM, 128 + SIGTERM},
    {"SIGHUP", SIGHUP, 128 + SIGHUP},
};

class FifoAtThePrompt : public ::testing::TestWithParam<std::tuple<bool, Interruption>> {
  protected:
    // GoogleTest builds a new fixture for each case, so the cases don't meet each other's FIFO.
    ScratchDirectory scratch;
};

// Opening one end of a FIFO blocks until the other end is opened. Nothing here opens the other
// end, so only the signal can end the wait.
TEST_P(FifoAtThePrompt, AWaitingOpenEndsAsTheSignalDoes) {
    const auto& [saving, c] = GetParam();
    const std::string fifo = scratch.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PtySession session(MORV_BINARY, {"--headless", "--pause-after", "1"}, scratch.path().string(),
                       {{"XDG_STATE_HOME", scratch.file("state")}});
    ASSERT_TRUE(session.started());
    if (saving) {
        session.type("\ry\rn\r2 3\r3 3\r4\r2 3\r3 3\r4\rq");
        ASSERT_TRUE(session.waitFor("save the picture?(y,n)"));
        session.type("y\r");
        ASSERT_TRUE(session.waitFor("want to save : "));
    } else {
        session.type("\ry\ry\r");
        ASSERT_TRUE(session.waitFor("want to load : "));
    }
    // The echoed name with its line end shows that the prompt has taken the name. A signal sent
    // before that would test the prompt instead of the open.
    session.type(fifo + "\r");
    ASSERT_TRUE(session.waitFor(fifo + "\r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the open waits now
    // 'S' is the state letter of a sleeping process. A program that had ended or was busy would
    // show another one, and the signal would then prove nothing about a waiting open.
    EXPECT_EQ(session.state(), 'S') << "waiting in the open";
    // Signal 0 needs its own branch: kill() with 0 only checks that the process exists and
    // delivers nothing. Typing the character sends the interrupt through the terminal instead.
    if (c.signal == 0) {
        session.type("\x03");
    } else {
        ::kill(session.program(), c.signal);
    }
    EXPECT_EQ(session.waitForExit(), c.exitCode) << c.what;
    EXPECT_THAT(session.takeScreen(), Not(HasSubstr("Runtime error"))) << c.what;
    EXPECT_TRUE(session.modesAsFound());
    // lstat() looks at the name itself, so a FIFO replaced by a regular file or by a link to one
    // would be noticed.
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO stays a FIFO";
}

// Two directions times four interruptions give eight cases. The bool comes first in the tuple and
// is true for saving.
INSTANTIATE_TEST_SUITE_P(LoadAndSave, FifoAtThePrompt,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(Interruptions)),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param) ? "Save" : "Load";
                             name += std::get<1>(info.param).what;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so the rest is removed: true with "Ctrl+C typed"
                             // becomes "SaveCtrlCtyped".
                             std::erase_if(name, [](char ch) { return !std::isalnum(ch); });
                             return name;
                         });

// Ctrl+Z while the open waits stops the program as anywhere else; continued,
// it still waits and Ctrl+C still ends it.
TEST(FifoAtThePromptSuspended, CtrlCStillWorksAfterTheStop) {
    ScratchDirectory scratch;
    const std::string fifo = scratch.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PtySession session(MORV_BINARY, {"--headless"}, scratch.path().string(),
                       {{"XDG_STATE_HOME", scratch.file("state")}});
    ASSERT_TRUE(session.started());
    session.type("\ry\ry\r");
    ASSERT_TRUE(session.waitFor("want to load : "));
    session.type(fifo + "\r");
    ASSERT_TRUE(session.waitFor(fifo + "\r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Ctrl+Z as the terminal sends it. The program must be stopped, state 'T', before SIGCONT is
    // sent, or the continue would come first and the program would then stay stopped.
    session.type("\x1a");
    ASSERT_TRUE(session.waitForState('T')) << "Ctrl+Z did not stop it";
    EXPECT_TRUE(session.modesAsFound()) << "raw while stopped";
    ::kill(session.program(), SIGCONT);
    // Gives the continued program time to get back into its open before its state is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(session.state(), 'S') << "waiting in the open again";
    // Typed in the same session, so it also shows that the terminal still passes Ctrl+C on after
    // the stop and the continue.
    session.type("\x03");
    EXPECT_EQ(session.waitForExit(), 255);
    EXPECT_TRUE(session.modesAsFound());
}

// Empty because it only carries the parameter; the test makes its own scratch folder.
class StepInterrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(StepInterrupted, EndsAsTheSignalDoesAndLeavesNothing) {
    const auto& c = GetParam();
    ScratchDirectory scratch;
    writeBytes(scratch.file("in.mor"), blinkerFile());
    // So many generations that the run can't be over when the signal comes 200 ms later. The file
    // names are relative, since the program is started in the scratch folder.
    PtySession session(MORV_BINARY, {"step", "--generations", "100000000", "in.mor", "out.mor"},
                       scratch.path().string());
    ASSERT_TRUE(session.started());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (c.signal == 0) {
        session.type("\x03");  // step leaves the terminal cooked: its Ctrl+C is SIGINT
    } else {
        ::kill(session.program(), c.signal);
    }
    // The explicit limit is part of the test: a step that looked at the signal only after its last
    // generation would run past it.
    EXPECT_EQ(session.waitForExit(2000), c.exitCode) << c.what << " did not end it at once";
    EXPECT_THAT(session.takeScreen(), HasSubstr("morv: stopped by"));
    // Neither out.mor nor a temporary may be there, since the step was stopped before it had a
    // result to write.
    EXPECT_THAT(scratch.entries(), ElementsAre("in.mor"));
}

INSTANTIATE_TEST_SUITE_P(Table, StepInterrupted, ::testing::ValuesIn(Interruptions),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             std::erase_if(name, [](char ch) { return !std::isalnum(ch); });
                             return name;
                         });

// With no writer, opening in.mor for reading blocks, so SIGTERM meets the step before it has read
// a picture.
TEST(StepSignals, AFifoWithoutWriterAsInputEndsBySigterm) {
    ScratchDirectory scratch;
    ASSERT_EQ(::mkfifo(scratch.file("in.mor").c_str(), 0600), 0);
    PtySession session(MORV_BINARY, {"step", "--generations", "1", "in.mor", "out.mor"},
                       scratch.path().string());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(session.program(), SIGTERM);
    EXPECT_EQ(session.waitForExit(), 128 + SIGTERM);
    EXPECT_THAT(session.takeScreen(), Not(HasSubstr("Runtime error")));
}

TEST(StepSignals, AReaderThatWentAwayIsError101WithItsLine) {
    ScratchDirectory scratch;
    writeBytes(scratch.file("in.mor"), blinkerFile());
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    int errors[2];
    ASSERT_EQ(::pipe(errors), 0);
    ::close(out[0]);  // nobody reads standard output
    // The read end is closed before the fork, so the child doesn't inherit it. If either process
    // still held it, the small picture would fit into the pipe's buffer and the write would
    // succeed.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(errors[1], 2);
        ::close(errors[0]);
        // Codes 121 and 122 tell a failed chdir or exec from the expected 101. _exit() ends the
        // child without flushing the stdio buffers it copied from the test process.
        if (::chdir(scratch.path().c_str()) != 0) {
            ::_exit(121);
        }
        ::execl(MORV_BINARY, MORV_BINARY, "step", "--generations", "1", "in.mor", "/dev/stdout",
                nullptr);
        ::_exit(122);
    }
    ::close(out[1]);
    ::close(errors[1]);
    std::string said;
    char buffer[512];
    // read() returns 0 only once every write end is closed, which is why the parent has closed its
    // own copies first. Reading to the end before waitpid() also keeps the child from blocking on
    // a full pipe.
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(errors[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process. The
    // step must get the write error instead and exit by itself.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 101);
    // Compared as a whole, so a second line on standard error would fail the test too.
    EXPECT_EQ(said, "morv: cannot write '/dev/stdout': Broken pipe\n");
}

// SIGTERM and SIGINT at random moments of steps that save: OUT is never partial
// and no temporary stays (MORV_STEP_SIGNALS of them; a few by default).
TEST(StepSignals, SignalsDuringSavesLeaveNoTemporary) {
    const char* wanted = std::getenv("MORV_STEP_SIGNALS");
    const int count = wanted != nullptr ? std::atoi(wanted) : 10;
    ScratchDirectory scratch;
    const std::string picture = blinkerFile();
    writeBytes(scratch.file("in.mor"), picture);
    // The fixed seed repeats the same series of delays in every run; which moment of the step each
    // one hits still depends on the machine.
    std::mt19937 random(7);
    int written = 0;
    for (int i = 0; i < count; ++i) {
        // Otherwise an out.mor from the round before would be counted as written by this one. For
        // a file that isn't there, remove() just returns false.
        std::filesystem::remove(scratch.file("out.mor"));
        const pid_t child = ::fork();
        if (child == 0) {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            if (::chdir(scratch.path().c_str()) != 0) {
                ::_exit(121);
            }
            ::execl(MORV_BINARY, MORV_BINARY, "step", "--generations", "0", "in.mor", "out.mor",
                    nullptr);
            ::_exit(122);
        }
        // The delay is 0 to 19999 microseconds, so the signal may come before the exec, during the
        // save or after the end. Even a finished child keeps its process id until waitpid(), so
        // kill() can't hit another process.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, i % 2 == 0 ? SIGTERM : SIGINT);
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto entries = scratch.entries();
        // Two entries alone prove little: in.mor with a leftover temporary would also be two, so
        // the names are checked as well. Three entries fall to the other branch and fail there.
        if (entries.size() == 2) {
            ASSERT_THAT(entries, ElementsAre("in.mor", "out.mor"));
            // With 0 generations the step copies its input, so a whole OUT has exactly the bytes
            // of in.mor.
            ASSERT_EQ(readBytes(scratch.file("out.mor")), picture) << "run " << i;
            ++written;
        } else {
            ASSERT_THAT(entries, ElementsAre("in.mor")) << "run " << i;
        }
    }
    // Shows how the delays fell. If all runs or none wrote OUT, the signals probably missed the
    // moment of saving.
    std::cout << count << " steps hit by SIGTERM or SIGINT: " << written
              << " wrote OUT whole, the others nothing; no temporary left\n";
}

}  // namespace
}  // namespace morv::dialogue

#endif
