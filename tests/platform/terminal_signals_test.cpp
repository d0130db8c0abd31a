// The program on a pseudo-terminal, hit by each signal: the terminal always
// comes back as it was, the program ends as the signal does, and Ctrl+Z
// suspends it the way full-screen programs are suspended.
#include <signal.h>
#include <string.h>
#include <sys/resource.h>

#include <iostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/file_fixtures.hpp"
#include "support/pty_session.hpp"
#include "support/sanitizer.hpp"

#ifdef MORV_BINARY

namespace morv::platform {
namespace {

// The address sanitizer takes these itself, reports and exits with 1; the
// program hands them on to it after putting the terminal back.
bool takenBySanitizer(int signal) {
#ifdef MORV_UNDER_ASAN
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE;
#else
    (void)signal;
    return false;
#endif
}

using morv::testing::PtySession;
using morv::testing::ScratchDirectory;

const std::string TitleEnd = "Press <ENTER> to continue";
const std::string Banner = "IL GIOCO MORV";

struct SignalCase {
    int signal;
    int exitCode;  // 128 + the signal, or the exit code it stands for
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << ::sigabbrev_np(c.signal);
}

class TerminalSignals : public ::testing::TestWithParam<SignalCase> {
  protected:
    ScratchDirectory scratch;
};

TEST_P(TerminalSignals, PutTheTerminalBackAndEndAsTheSignalDoes) {
    const auto& c = GetParam();
    // No core files in the scratch folder: the default action is what counts.
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    PtySession session(MORV_BINARY, {"--headless"}, scratch.path().string(),
                       {{"XDG_STATE_HOME", scratch.file("state")}});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor(TitleEnd)) << session.takeScreen();
    ASSERT_TRUE(session.raw()) << "the title waits in raw mode";
    ::kill(session.program(), c.signal);
    const auto code = session.waitForExit();
    ASSERT_TRUE(code.has_value()) << "still running after " << ::sigabbrev_np(c.signal);
    EXPECT_EQ(*code, takenBySanitizer(c.signal) ? 1 : c.exitCode);
    EXPECT_TRUE(session.modesAsFound())
        << "the terminal stayed raw after SIG" << ::sigabbrev_np(c.signal);
}

INSTANTIATE_TEST_SUITE_P(
    EverySignalThatEnds, TerminalSignals,
    ::testing::Values(SignalCase{SIGINT, 255}, SignalCase{SIGTERM, 128 + SIGTERM},
                      SignalCase{SIGHUP, 128 + SIGHUP}, SignalCase{SIGQUIT, 128 + SIGQUIT},
                      SignalCase{SIGABRT, 128 + SIGABRT}, SignalCase{SIGSEGV, 128 + SIGSEGV},
                      SignalCase{SIGBUS, 128 + SIGBUS}, SignalCase{SIGFPE, 128 + SIGFPE},
                      SignalCase{SIGILL, 128 + SIGILL}, SignalCase{SIGTRAP, 128 + SIGTRAP},
                      SignalCase{SIGSYS, 128 + SIGSYS}, SignalCase{SIGALRM, 128 + SIGALRM},
                      SignalCase{SIGUSR1, 128 + SIGUSR1}, SignalCase{SIGUSR2, 128 + SIGUSR2},
                      SignalCase{SIGXCPU, 128 + SIGXCPU}, SignalCase{SIGXFSZ, 128 + SIGXFSZ},
                      SignalCase{SIGVTALRM, 128 + SIGVTALRM}, SignalCase{SIGPROF, 128 + SIGPROF}),
    [](const auto& info) { return std::string(::sigabbrev_np(info.param.signal)); });

// Ctrl+Z typed (raw mode: the byte 0x1A) or SIGTSTP sent: the terminal is put
// back and the program stops; on SIGCONT raw mode returns and the screen is
// drawn again, and the game goes on where it was.
class TerminalSuspend : public ::testing::TestWithParam<bool> {};

TEST_P(TerminalSuspend, StopsWithTheTerminalBackAndResumesRaw) {
    const bool typed = GetParam();
    ScratchDirectory scratch;
    PtySession session(MORV_BINARY, {"--headless"}, scratch.path().string(),
                       {{"XDG_STATE_HOME", scratch.file("state")}});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor(TitleEnd));
    session.type("\r");
    ASSERT_TRUE(session.waitFor("insurrection option?(y,n)"));
    session.takeScreen();
    for (int round = 0; round < 2; ++round) {
        if (typed) {
            session.type("\x1a");
        } else {
            ::kill(session.program(), SIGTSTP);
        }
        ASSERT_TRUE(session.waitForState('T')) << "round " << round << ": not stopped";
        EXPECT_TRUE(session.modesAsFound()) << "round " << round << ": raw while stopped";
        ::kill(session.program(), SIGCONT);
        ASSERT_TRUE(session.waitFor(Banner)) << "round " << round << ": the screen was not redrawn";
        EXPECT_TRUE(session.raw()) << "round " << round << ": raw mode did not come back";
        session.takeScreen();
    }
    // The game goes on: the answer typed now is taken.
    session.type("y\r");
    ASSERT_TRUE(session.waitFor("load the picture from a file?(y,n)"));
    ::kill(session.program(), SIGTERM);
    EXPECT_EQ(session.waitForExit(), 128 + SIGTERM);
    EXPECT_TRUE(session.modesAsFound());
}

INSTANTIATE_TEST_SUITE_P(Both, TerminalSuspend, ::testing::Bool(), [](const auto& info) {
    return info.param ? "CtrlZTyped" : "SigtstpSent";
});

// Signals at random moments of a game (MORV_PTY_SIGNALS of them; a few by
// default): every one leaves the terminal as it was.
TEST(TerminalSignalsAtRandom, AlwaysLeaveTheTerminalAsItWas) {
    const char* wanted = std::getenv("MORV_PTY_SIGNALS");
    const int count = wanted != nullptr ? std::atoi(wanted) : 6;
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGALRM, SIGUSR1};
    std::mt19937 random(2026);
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    int restored = 0;
    for (int i = 0; i < count; ++i) {
        ScratchDirectory scratch;
        PtySession session(MORV_BINARY, {"--headless", "--pause-after", "100000"},
                           scratch.path().string(), {{"XDG_STATE_HOME", scratch.file("state")}});
        ASSERT_TRUE(session.started());
        // Through the title and the questions into the editor and the run.
        session.type("\ry\rn\r2 3\r3 3\r4\r2 3\r3 3\r4\r\x1b[2~\x1b[C\x1b[2~\x1b[C\x1b[2~q");
        ::usleep(static_cast<useconds_t>(random() % 400000));
        const int signal = signals[random() % std::size(signals)];
        ::kill(session.program(), signal);
        const auto code = session.waitForExit();
        ASSERT_TRUE(code.has_value()) << ::sigabbrev_np(signal);
        if (session.modesAsFound()) {
            ++restored;
        } else {
            ADD_FAILURE() << "SIG" << ::sigabbrev_np(signal) << " left the terminal raw";
        }
    }
    std::cout << count << " signals in a pseudo-terminal, terminal restored after " << restored
              << "\n";
}

}  // namespace
}  // namespace morv::platform

#endif
