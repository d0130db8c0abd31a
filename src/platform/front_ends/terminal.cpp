#include "platform/front_ends/terminal.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"

namespace morv::platform::terminal {

namespace {

// The terminal as found, put back on every way out, signal handlers included.
termios savedTerminal{};
volatile std::sig_atomic_t rawTerminalFd = -1;

// What a front end's screen needs to be put back; kept in plain storage, as a
// signal handler writes it.
char leaveBytes[255];
volatile std::sig_atomic_t leaveLength = 0;
volatile std::sig_atomic_t leaveFd = -1;

// Ctrl-Break from outside; a second one while the first waits ends at once.
void onInterrupt(int) {
    if (keyboard::breakPending()) {
        restore();
        ::_exit(CtrlBreakExitCode);
    }
    keyboard::pushCtrlBreak();
}

// The program ends in order at its next check; a second request while the
// first waits ends at once, the terminal put back.
void onTermination(int signalNumber) {
    if (keyboard::terminationPending()) {
        restore();
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    keyboard::requestTermination(signalNumber);
}

struct PreviousHandlers {
    struct sigaction interrupt {};
    struct sigaction termination {};
    struct sigaction hangUp {};
    struct sigaction brokenPipe {};
};

PreviousHandlers previousHandlers;

// The terminal and the signals are the process's: the first hold takes them
// over, the last one gives them back.
int liveHolds = 0;

void installSignalHandlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onInterrupt;
    ::sigaction(SIGINT, &action, &previousHandlers.interrupt);
    action.sa_handler = onTermination;
    ::sigaction(SIGTERM, &action, &previousHandlers.termination);
    ::sigaction(SIGHUP, &action, &previousHandlers.hangUp);
    // A reader that went away shows as a failed write, which ends the program in order.
    action.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &action, &previousHandlers.brokenPipe);
}

void restoreSignalHandlers() {
    ::sigaction(SIGINT, &previousHandlers.interrupt, nullptr);
    ::sigaction(SIGTERM, &previousHandlers.termination, nullptr);
    ::sigaction(SIGHUP, &previousHandlers.hangUp, nullptr);
    ::sigaction(SIGPIPE, &previousHandlers.brokenPipe, nullptr);
}

void enterRawMode(int fd) {
    if (::isatty(fd) == 0 || ::tcgetattr(fd, &savedTerminal) != 0) {
        return;
    }
    termios raw = savedTerminal;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Output post-processing stays on, so that "\n" still starts a new line.
    if (::tcsetattr(fd, TCSANOW, &raw) == 0) {
        rawTerminalFd = fd;
    }
}

}  // namespace

Hold::Hold(int inputFd) {
    if (liveHolds++ == 0) {
        installSignalHandlers();
        enterRawMode(inputFd);
    }
}

Hold::~Hold() {
    if (--liveHolds == 0) {
        restore();
        restoreSignalHandlers();
    }
}

int holds() {
    return liveHolds;
}

void setLeaveSequence(int fd, std::string_view bytes) {
    leaveFd = -1;
    const std::size_t length = std::min(bytes.size(), sizeof leaveBytes);
    if (length > 0) {
        std::memcpy(leaveBytes, bytes.data(), length);
    }
    leaveLength = static_cast<std::sig_atomic_t>(length);
    leaveFd = fd;
}

void restore() {
    const int screenFd = leaveFd;
    if (screenFd >= 0) {
        leaveFd = -1;
        std::size_t written = 0;
        const auto length = static_cast<std::size_t>(leaveLength);
        while (written < length) {
            const ssize_t n = ::write(screenFd, leaveBytes + written, length - written);
            if (n <= 0 && errno != EINTR) {
                break;
            }
            written += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
    }
    const int fd = rawTerminalFd;
    if (fd >= 0) {
        ::tcsetattr(fd, TCSANOW, &savedTerminal);
        rawTerminalFd = -1;
    }
}

}  // namespace morv::platform::terminal
