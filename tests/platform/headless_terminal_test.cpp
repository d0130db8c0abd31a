/*
 * Checks that a terminal gets its old settings back however the program on it ends. The test opens
 * a pseudo-terminal, saves its settings and forks a child that runs the platform there. Three
 * pipes keep the two in step: the child reports on ready once the platform has started, waits on
 * go, and writes to hooks from an exit hook. The parent looks at the changed settings between
 * ready and go, then triggers the ending, waits for the child and compares the settings with the
 * saved ones.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/front_ends/start.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {
namespace {

// A pseudo-terminal as the program's keyboard: the test holds the master side
// and a descriptor of the terminal itself to look at its settings.
struct PseudoTerminal {
    int master = -1;
    int terminal = -1;

    PseudoTerminal() {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            // On failure terminal stays -1, which the test checks, as a constructor cannot return
            // an error.
            return;
        }
        // The test keeps its own descriptor so that it can still read the settings after the child
        // has ended.
        terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        close(terminal);
        close(master);
    }
};

enum class Ending { Halt, ReturnFromMain, RuntimeError, CtrlBreakKey, Interrupt, Termination };

struct ExitPath {
    const char* what;
    Ending ending;
    // Chooses whether status is compared with the ending signal or with the exit code.
    bool bySignal;
    int status;  // exit code, or the signal that ended it
};

void PrintTo(const ExitPath& path, std::ostream* out) {
    *out << path.what;
}

// The program's side: the platform on the terminal, then one way out.
[[noreturn]] void runProgram(int terminal, int ready, int go, int hooks, Ending ending) {
    alarm(10);  // never outlive a broken test
    // Must come before startPlatform, so that the platform finds the terminal as its standard
    // input.
    dup2(terminal, STDIN_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    PlatformOptions options;
    options.frontEnd = FrontEndChoice::Headless;
    startPlatform(options);
    // Tells the test that the exit hooks ran (the sound file and the
    // screenshot are finished there).
    addExitHook([hooks] {
        if (write(hooks, "H", 1) != 1) {
            _exit(92);
        }
    });
    const char signal = 'R';
    char answer = 0;
    // Blocks until the parent answers, so the program is surely still running while the parent
    // reads the settings.
    if (write(ready, &signal, 1) != 1 || read(go, &answer, 1) != 1) {
        _exit(90);
    }
    switch (ending) {
        case Ending::Halt:
            // No break is needed here or in the next two cases, since each call ends the process.
            Halt(0);
        case Ending::ReturnFromMain:
            std::exit(0);
        case Ending::RuntimeError:
            runtimeError(RuntimeErrors::RangeError);
        case Ending::CtrlBreakKey:
            ReadKey();
            break;
        case Ending::Interrupt:
        case Ending::Termination:
            // Keeps polling the keyboard until the signal takes effect; the alarm bounds the loop
            // if it does not.
            for (;;) {
                KeyPressed();
                Delay(5);
            }
    }
    // Reached only if ReadKey returned; 91 matches no expected status.
    _exit(91);
}

class TerminalRestored : public ::testing::TestWithParam<ExitPath> {};

TEST_P(TerminalRestored, OnEveryWayOut) {
    const ExitPath& path = GetParam();
    PseudoTerminal pty;
    ASSERT_GE(pty.terminal, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(pty.terminal, &before), 0);
    // A terminal that was not in line mode to begin with would make the later comparison prove
    // little.
    ASSERT_NE(before.c_lflag & ICANON, 0u);
    int ready[2];
    int go[2];
    int hooks[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(hooks), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        close(go[1]);
        close(hooks[0]);
        runProgram(pty.terminal, ready[1], go[0], hooks[1], path.ending);
    }
    // With the parent's write ends closed, a child that dies early makes the reads return 0
    // instead of hanging the test.
    close(ready[1]);
    close(go[0]);
    close(hooks[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);

    termios running{};
    ASSERT_EQ(tcgetattr(pty.terminal, &running), 0);
    // With ISIG off, the terminal passes byte 3 on as input instead of turning it into SIGINT.
    EXPECT_EQ(running.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw while the program runs";
    EXPECT_NE(running.c_oflag & OPOST, 0u) << "line ends still start a new line";
    ASSERT_EQ(write(go[1], "G", 1), 1);
    close(go[1]);

    if (path.ending == Ending::CtrlBreakKey) {
        // What is written to the master side arrives at the terminal as if typed.
        ASSERT_EQ(write(pty.master, "\x03", 1), 1);
    } else if (path.ending == Ending::Interrupt) {
        kill(child, SIGINT);
    } else if (path.ending == Ending::Termination) {
        kill(child, SIGTERM);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (path.bySignal) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), path.status);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), path.status);
    }

    char hooksRan = 0;
    // The byte stays in the pipe after the child has ended; if the hook did not run, read returns
    // 0.
    EXPECT_EQ(read(hooks[0], &hooksRan, 1), 1) << "the exit hooks ran";
    close(hooks[0]);

    termios after{};
    ASSERT_EQ(tcgetattr(pty.terminal, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, TerminalRestored,
    ::testing::Values(ExitPath{"Halt", Ending::Halt, false, 0},
                      ExitPath{"ReturnFromMain", Ending::ReturnFromMain, false, 0},
                      ExitPath{"RuntimeError", Ending::RuntimeError, false, 201},
                      ExitPath{"CtrlBreakKey", Ending::CtrlBreakKey, false, 255},
                      ExitPath{"Interrupt", Ending::Interrupt, false, 255},
                      ExitPath{"Termination", Ending::Termination, true, SIGTERM}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace morv::platform
