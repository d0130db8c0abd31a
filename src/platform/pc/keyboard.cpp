#include "platform/pc/keyboard.hpp"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "platform/host/safe_file.hpp"
#include "platform/pc/run_time.hpp"

namespace morv::platform::keyboard {

namespace {

std::deque<std::uint8_t>& queue() {
    static std::deque<std::uint8_t> keys;
    return keys;
}

// Set from a SIGINT handler as well, so it must be a plain signal-safe flag.
volatile std::sig_atomic_t breakFlag = 0;
// Holds the signal's number, 0 while none has come.
volatile std::sig_atomic_t terminationSignal = 0;
volatile std::sig_atomic_t windowClosed = 0;
bool ended = false;

std::string& endReason() {
    static std::string reason;
    return reason;
}

}  // namespace

void pushKey(std::uint8_t character) {
    queue().push_back(character);
}

// Takes two places in the queue, the 0 first, so a reader must call popKey twice for one such key.
void pushExtendedKey(std::uint8_t scanCode) {
    queue().push_back(0);
    queue().push_back(scanCode);
}

void deliver(const Key& key) {
    switch (key.kind) {
        case Key::Kind::Character:
            pushKey(key.code);
            break;
        case Key::Kind::Extended:
            pushExtendedKey(key.code);
            break;
        case Key::Kind::CtrlBreak:
            pushCtrlBreak();
            break;
    }
}

void pushKeyFirst(std::uint8_t character) {
    queue().push_front(character);
}

void pushCtrlBreak(BreakCause cause) {
    if (cause == BreakCause::WindowClosed) {
        // Set before breakFlag, so that whoever sees the break already finds its cause.
        windowClosed = 1;
    }
    breakFlag = 1;
}

void endOfInput(std::string_view why) {
    // The first reason stays; later calls do not replace it.
    if (!ended) {
        endReason() = why;
    }
    ended = true;
}

const std::string& whyInputEnded() {
    return endReason();
}

std::size_t waitingKeys() {
    return queue().size();
}

bool hasKey() {
    return !queue().empty();
}

std::uint8_t popKey() {
    auto& keys = queue();
    // An empty queue gives 0, as does the first half of an extended key; hasKey tells them apart
    // beforehand.
    if (keys.empty()) {
        return 0;
    }
    const std::uint8_t key = keys.front();
    keys.pop_front();
    return key;
}

void requestTermination(int signalNumber) {
    terminationSignal = signalNumber;
}

bool terminationPending() {
    return terminationSignal != 0;
}

bool breakPending() {
    return breakFlag != 0 || terminationSignal != 0;
}

// A file written while a stop is pending gives up its wait rather than retrying.
const bool stopCheckSet = (setSafeFileStopCheck(&breakPending), true);

bool inputEnded() {
    return ended;
}

namespace {

// glibc knows a signal's short name; the browser build's C library does not,
// and there only these signals end a run.
const char* signalAbbreviation(int signalNumber) {
#if defined(__GLIBC__)
    return ::sigabbrev_np(signalNumber);
#else
    switch (signalNumber) {
        case SIGTERM:
            return "TERM";
        case SIGHUP:
            return "HUP";
        case SIGINT:
            return "INT";
        default:
            return nullptr;
    }
#endif
}

}  // namespace

void checkBreak() {
    // A signal goes first, even with a break pending too.
    if (terminationSignal != 0) {
        const int signalNumber = terminationSignal;
        // A reader that went away (`| head`) ends a filter quietly, as with any tool.
        if (signalNumber != SIGPIPE) {
            const char* name = signalAbbreviation(signalNumber);
            writeStopWords(std::string("stopped by SIG") + (name != nullptr ? name : "?") + " (" +
                           ::strsignal(signalNumber) + ")");
        }
        runRescueHook();
        runExitHooks();
        // The default action of a terminating signal ends the process without flushing stdio, so
        // this must come before the raise.
        std::fflush(nullptr);
        // With the default action restored, the process dies of the signal itself, and its parent
        // can see that in the wait status.
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
    }
    if (breakFlag != 0) {
        writeStopWords(windowClosed != 0 ? "stopped: the window was closed"
                                         : "stopped by Ctrl-Break");
        runRescueHook();
        Halt(CtrlBreakExitCode);
    }
}

}  // namespace morv::platform::keyboard
