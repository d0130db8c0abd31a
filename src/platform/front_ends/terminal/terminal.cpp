#include "platform/front_ends/terminal/terminal.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/host/safe_file.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"

namespace morv::platform::terminal {

namespace {

// The terminal as found, put back on every way out, signal handlers included,
// and the raw modes, taken again after a stop.
termios savedTerminal{};
termios rawTerminal{};
volatile std::sig_atomic_t rawTerminalFd = -1;
// While a system call may wait long, the signal keys work: after a stop too.
volatile std::sig_atomic_t signalKeysThrough = 0;
volatile std::sig_atomic_t stoppedTerminalFd = -1;
volatile std::sig_atomic_t redrawWanted = 0;

// What a front end's screen needs to be put back; kept in plain storage, as a
// signal handler writes it.
char leaveBytes[255];
volatile std::sig_atomic_t leaveLength = 0;
volatile std::sig_atomic_t leaveFd = -1;

// Puts a front end's screen back as it was found. Safe in a signal handler.
void writeLeaveBytes(int fd) {
    std::size_t written = 0;
    const auto length = static_cast<std::size_t>(leaveLength);
    while (written < length) {
        const ssize_t n = ::write(fd, leaveBytes + written, length - written);
        if (n <= 0 && errno != EINTR) {
            break;
        }
        written += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

// The signals whose default action ends the program at once (with a core for
// some): the terminal goes back first.
constexpr int FatalSignals[] = {SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                SIGSEGV, SIGUSR1,   SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU,
                                SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,    SIGSYS};
struct sigaction previousFatal[NSIG];

// Safe in a signal handler: tcsetattr, sigaction and raise all are.
void onFatal(int signalNumber) {
    restore();
    removePendingTemporaries();
    // The disposition found at the start (the default, or a sanitizer's) takes
    // the signal as it comes again when this handler returns.
    ::sigaction(signalNumber, &previousFatal[signalNumber], nullptr);
    ::raise(signalNumber);
}

// The raw modes in force now. Safe in a signal handler.
void setRawModes(int fd) {
    termios modes = rawTerminal;
    if (signalKeysThrough != 0) {
        modes.c_lflag |= ISIG;
    }
    ::tcsetattr(fd, TCSANOW, &modes);
}

// Ctrl+Z or SIGTSTP: the terminal as found while stopped, raw again after.
void onStop(int) {
    const int savedErrno = errno;
    if (const int screenFd = leaveFd; screenFd >= 0) {
        writeLeaveBytes(screenFd);  // the front end draws its screen anew after
    }
    const int fd = rawTerminalFd;
    if (fd >= 0) {
        ::tcsetattr(fd, TCSANOW, &savedTerminal);
        stoppedTerminalFd = fd;
        rawTerminalFd = -1;
    }
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    ::sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);  // stops here until SIGCONT
    ::sigaction(SIGTSTP, &ours, nullptr);
    // An orphaned job is not stopped: it goes on, raw as before.
    if (const int stopped = stoppedTerminalFd; stopped >= 0) {
        setRawModes(stopped);
        rawTerminalFd = stopped;
        stoppedTerminalFd = -1;
    }
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    const int fd = stoppedTerminalFd;
    if (fd >= 0) {
        setRawModes(fd);
        rawTerminalFd = fd;
        stoppedTerminalFd = -1;
    }
    redrawWanted = 1;
    errno = savedErrno;
}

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
    struct sigaction terminalStop {};
    struct sigaction continued {};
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
    action.sa_handler = onStop;
    ::sigaction(SIGTSTP, &action, &previousHandlers.terminalStop);
    action.sa_handler = onContinue;
    ::sigaction(SIGCONT, &action, &previousHandlers.continued);
    // A reader that went away shows as a failed write, which ends the program in order.
    action.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &action, &previousHandlers.brokenPipe);
    for (int signalNumber : FatalSignals) {
        struct sigaction fatal {};
        sigemptyset(&fatal.sa_mask);
        fatal.sa_handler = onFatal;
        ::sigaction(signalNumber, &fatal, &previousFatal[signalNumber]);
        if (previousFatal[signalNumber].sa_handler == SIG_IGN) {
            ::sigaction(signalNumber, &previousFatal[signalNumber], nullptr);  // stays ignored
        }
    }
}

void restoreSignalHandlers() {
    ::sigaction(SIGINT, &previousHandlers.interrupt, nullptr);
    ::sigaction(SIGTERM, &previousHandlers.termination, nullptr);
    ::sigaction(SIGHUP, &previousHandlers.hangUp, nullptr);
    ::sigaction(SIGPIPE, &previousHandlers.brokenPipe, nullptr);
    ::sigaction(SIGTSTP, &previousHandlers.terminalStop, nullptr);
    ::sigaction(SIGCONT, &previousHandlers.continued, nullptr);
    for (int signalNumber : FatalSignals) {
        ::sigaction(signalNumber, &previousFatal[signalNumber], nullptr);
    }
}

void enterRawMode(int fd) {
    if (::isatty(fd) == 0 || ::tcgetattr(fd, &savedTerminal) != 0) {
        return;
    }
    termios& raw = rawTerminal;
    raw = savedTerminal;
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
        writeLeaveBytes(screenFd);
    }
    const int fd = rawTerminalFd;
    if (fd >= 0) {
        ::tcsetattr(fd, TCSANOW, &savedTerminal);
        rawTerminalFd = -1;
    }
    stoppedTerminalFd = -1;
}

bool raw() {
    return rawTerminalFd >= 0;
}

void suspend() {
    // The whole job stops, as the terminal's own Ctrl+Z would stop it.
    ::kill(0, SIGTSTP);
}

bool takeRedraw() {
    if (redrawWanted == 0) {
        return false;
    }
    redrawWanted = 0;
    return true;
}

void letSignalKeysThrough(bool through) {
    signalKeysThrough = through ? 1 : 0;
    if (const int fd = rawTerminalFd; fd >= 0) {
        setRawModes(fd);
    }
}

}  // namespace morv::platform::terminal
