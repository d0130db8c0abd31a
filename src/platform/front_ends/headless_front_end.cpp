/*
 * Puts the terminal in raw mode, takes over the signals that would end the process, and decodes
 * input bytes into PC keys. Bytes go from pollInput through readAvailable and decodeByte to
 * deliver, which fills the keyboard queue. An ESC is held back until its sequence completes, stops
 * matching or times out; in the last two cases flushDecoder turns it into plain keys. The saved
 * terminal, the previous handlers and the count of live front ends are shared by the whole
 * process, so the first constructor sets them up and the last destructor undoes them.
 */
#include "platform/front_ends/headless_front_end.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string_view>

#include "platform/pc/crt.hpp"
#include "platform/pc/descriptor_output.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"

namespace morv::platform {

namespace {

constexpr std::uint8_t CtrlC = 0x03;
constexpr std::uint8_t Escape = 0x1B;
// Terminals commonly send this byte for the Backspace key, so it is decoded like 0x08 and not as
// the PC's Delete key, which comes as "[3~".
constexpr std::uint8_t Delete = 0x7F;
constexpr std::uint8_t BackspaceByte = 0x08;
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t Enter = 13;

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr std::int64_t EscapeSequenceWaitMs = 50;

// The bytes are kept without the leading ESC, as KeyDecoder::escapeBytes holds them.
struct KeySequence {
    std::string_view afterEscape;
    std::uint8_t scanCode;
};

// No entry may be the beginning of another: decodeByte takes the first full match at once, so the
// longer one could never be reached. The F1 + n entries rely on consecutive scan codes for F1 to
// F10.
constexpr std::array<KeySequence, 22> KeySequences{{
    {"[A", ScanCodes::Up},       {"[B", ScanCodes::Down},     {"[C", ScanCodes::Right},
    {"[D", ScanCodes::Left},     {"[H", ScanCodes::Home},     {"[1~", ScanCodes::Home},
    {"[F", ScanCodes::End},      {"[4~", ScanCodes::End},     {"[5~", ScanCodes::PgUp},
    {"[6~", ScanCodes::PgDn},    {"[2~", ScanCodes::Insert},  {"[3~", ScanCodes::Delete},
    {"OP", ScanCodes::F1},       {"OQ", ScanCodes::F1 + 1},   {"OR", ScanCodes::F1 + 2},
    {"OS", ScanCodes::F1 + 3},   {"[15~", ScanCodes::F1 + 4}, {"[17~", ScanCodes::F1 + 5},
    {"[18~", ScanCodes::F1 + 6}, {"[19~", ScanCodes::F1 + 7}, {"[20~", ScanCodes::F1 + 8},
    {"[21~", ScanCodes::F1 + 9},
}};

DecodedKey character(std::uint8_t code) {
    return {DecodedKey::Kind::Character, code};
}

void decodePlainByte(KeyDecoder& decoder, std::uint8_t byte, std::vector<DecodedKey>& keys) {
    // Read and cleared before the switch, so the flag reaches just the byte right after the
    // carriage return: 13, 10, 10 gives two Enters, the first line feed being swallowed.
    const bool afterCarriageReturn = decoder.afterCarriageReturn;
    decoder.afterCarriageReturn = false;
    switch (byte) {
        case '\r':
            decoder.afterCarriageReturn = true;
            keys.push_back(character(Enter));
            break;
        case '\n':
            if (!afterCarriageReturn) {
                keys.push_back(character(Enter));
            }
            break;
        case Delete:
        case BackspaceByte:
            keys.push_back(character(Backspace));
            break;
        case CtrlC:
            keys.push_back({DecodedKey::Kind::CtrlBreak, 0});
            break;
        // No key yet: decodeByte collects what follows, and flushDecoder produces the Esc if
        // nothing fits.
        case Escape:
            decoder.inEscape = true;
            decoder.escapeBytes.clear();
            break;
        default:
            keys.push_back(character(byte));
            break;
    }
}

// The terminal as found, put back on every way out, signal handlers included.
termios savedTerminal{};
// The descriptor to restore, or -1 when there is nothing to put back. Its type lets signal
// handlers read and write it whole.
volatile std::sig_atomic_t rawTerminalFd = -1;

void restoreTerminal() {
    const int fd = rawTerminalFd;
    if (fd >= 0) {
        ::tcsetattr(fd, TCSANOW, &savedTerminal);
        // Makes a repeated call do nothing, as when shutdown is followed by the destructor.
        rawTerminalFd = -1;
    }
}

// Ctrl-Break from outside; a second one while the first waits ends at once.
void onInterrupt(int) {
    if (keyboard::breakPending()) {
        restoreTerminal();
        ::_exit(CtrlBreakExitCode);
    }
    keyboard::pushCtrlBreak();
}

// The program ends in order at its next check; a second request while the
// first waits ends at once, the terminal put back.
void onTermination(int signalNumber) {
    if (keyboard::terminationPending()) {
        restoreTerminal();
        // With the default action back, raising the signal again ends the process by that signal,
        // which its parent can then see. The signal is blocked while its handler runs, so it takes
        // effect on return.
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

// The terminal and the signals are the process's: the first front end takes
// them over, the last one gives them back.
int liveFrontEnds = 0;

void installSignalHandlers() {
    // The flags stay zero, without SA_RESTART, so a signal makes a blocking read return with
    // EINTR.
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
    // Pipes and files are left as they are. The settings must be saved before any change, as
    // restoreTerminal puts back this copy.
    if (::isatty(fd) == 0 || ::tcgetattr(fd, &savedTerminal) != 0) {
        return;
    }
    termios raw = savedTerminal;
    // With ICRNL off the Enter key arrives as 13, not 10; with IXON off Ctrl+S and Ctrl+Q arrive
    // as bytes; with ISTRIP off the eighth bit survives.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    // Bytes come without waiting for a whole line and aren't echoed. With ISIG off Ctrl+C arrives
    // as byte 3, which decodePlainByte turns into Ctrl-Break.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cflag |= CS8;
    // A read returns as soon as one byte is there, with no timer of its own; pollInput does the
    // timing.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Output post-processing stays on, so that "\n" still starts a new line.
    if (::tcsetattr(fd, TCSANOW, &raw) == 0) {
        // Set only once raw mode is in force, so restoreTerminal never acts on an untouched
        // terminal.
        rawTerminalFd = fd;
    }
}

std::int64_t nowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

// Tries the held bytes plus the new one against the table. After ESC, "[", "[1" and "[15" are
// beginnings and give nothing; "~" then completes "[15~" and gives F1 + 4, the F5 key.
std::vector<DecodedKey> decodeByte(KeyDecoder& decoder, std::uint8_t byte) {
    std::vector<DecodedKey> keys;
    if (!decoder.inEscape) {
        decodePlainByte(decoder, byte, keys);
        return keys;
    }
    std::string candidate = decoder.escapeBytes;
    candidate.push_back(static_cast<char>(byte));
    bool prefix = false;
    for (const auto& sequence : KeySequences) {
        if (sequence.afterEscape == candidate) {
            decoder.inEscape = false;
            decoder.escapeBytes.clear();
            keys.push_back({DecodedKey::Kind::Extended, sequence.scanCode});
            return keys;
        }
        prefix = prefix || sequence.afterEscape.starts_with(candidate);
    }
    if (prefix) {
        decoder.escapeBytes = std::move(candidate);
        return keys;
    }
    // No known sequence starts so: Esc, the bytes taken so far, then this byte afresh.
    keys = flushDecoder(decoder);
    decodePlainByte(decoder, byte, keys);
    return keys;
}

// ESC followed by "[1" becomes three characters: Esc, "[" and "1". With no sequence begun the
// result is empty.
std::vector<DecodedKey> flushDecoder(KeyDecoder& decoder) {
    std::vector<DecodedKey> keys;
    if (!decoder.inEscape) {
        return keys;
    }
    keys.push_back(character(Escape));
    for (char c : decoder.escapeBytes) {
        keys.push_back(character(static_cast<std::uint8_t>(c)));
    }
    decoder.inEscape = false;
    decoder.escapeBytes.clear();
    decoder.afterCarriageReturn = false;
    return keys;
}

bool decoderPending(const KeyDecoder& decoder) {
    return decoder.inEscape;
}

HeadlessFrontEnd::HeadlessFrontEnd(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd), outputIsTerminal_(::isatty(outputFd) != 0) {
    // Only the first live front end's input is put in raw mode; later ones just raise the count.
    if (liveFrontEnds++ == 0) {
        installSignalHandlers();
        enterRawMode(inputFd_);
    }
}

HeadlessFrontEnd::~HeadlessFrontEnd() {
    if (--liveFrontEnds == 0) {
        // The terminal goes first, while the handlers are still in place: a signal with its
        // default action could otherwise end the process in raw mode.
        restoreTerminal();
        restoreSignalHandlers();
    }
}

void HeadlessFrontEnd::shutdown() {
    // The signal handlers stay installed until the last front end is destroyed.
    restoreTerminal();
}

void HeadlessFrontEnd::textWritten(std::string_view text) {
    if (!writeAll(outputFd_, text)) {
        runtimeError(RuntimeErrors::DiskFull);
    }
}

void HeadlessFrontEnd::clearTerminalScreen() {
    // Keeps the escape codes out of files and pipes.
    if (outputIsTerminal_) {
        writeAll(outputFd_, "\x1b[H\x1b[2J");
    }
}

void HeadlessFrontEnd::textCleared() {
    clearTerminalScreen();
}

void HeadlessFrontEnd::displayModeChanged() {
    clearTerminalScreen();
}

void HeadlessFrontEnd::deliver(const std::vector<DecodedKey>& keys) {
    for (const auto& key : keys) {
        switch (key.kind) {
            case DecodedKey::Kind::Character:
                keyboard::pushKey(key.code);
                break;
            case DecodedKey::Kind::Extended:
                keyboard::pushExtendedKey(key.code);
                break;
            case DecodedKey::Kind::CtrlBreak:
                keyboard::pushCtrlBreak();
                break;
        }
    }
}

bool HeadlessFrontEnd::readAvailable() {
    std::array<std::uint8_t, 256> bytes{};
    const ssize_t count = ::read(inputFd_, bytes.data(), bytes.size());
    if (count < 0) {
        return errno == EINTR || errno == EAGAIN;
    }
    if (count == 0) {
        return false;
    }
    for (ssize_t i = 0; i < count; ++i) {
        deliver(decodeByte(decoder_, bytes[static_cast<std::size_t>(i)]));
    }
    if (decoderPending(decoder_)) {
        // Counted from the latest read, so a sequence arriving in pieces gets the full wait after
        // each piece.
        escapeDeadlineMs_ = nowMs() + EscapeSequenceWaitMs;
    }
    return true;
}

void HeadlessFrontEnd::pollInput(bool wait) {
    for (;;) {
        // Without wait, a key already queued doesn't stop the look for more input.
        if (keyboard::inputEnded() || (wait && (keyboard::hasKey() || keyboard::breakPending()))) {
            return;
        }
        int timeoutMs = wait ? -1 : 0;
        if (decoderPending(decoder_)) {
            // Bytes already there still belong to the sequence, however late it is.
            const std::int64_t remainingMs = escapeDeadlineMs_ - nowMs();
            timeoutMs = wait && remainingMs > 0 ? static_cast<int>(remainingMs) : 0;
        }
        pollfd input{inputFd_, POLLIN, 0};
        const int ready = ::poll(&input, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            // A signal may have queued a break, so the conditions at the top are checked again.
            continue;
        }
        if (ready < 0 || (ready > 0 && !readAvailable())) {
            // The held Esc and its bytes must be queued before the end of input is announced.
            deliver(flushDecoder(decoder_));
            keyboard::endOfInput();
            return;
        }
        // A poll that found nothing may still have returned before the deadline, so the clock is
        // asked again.
        if (ready == 0 && decoderPending(decoder_) && nowMs() >= escapeDeadlineMs_) {
            deliver(flushDecoder(decoder_));
        }
        if (!wait) {
            return;
        }
    }
}

void HeadlessFrontEnd::delay(std::uint16_t ms) {
    timespec remaining{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // After a signal nanosleep leaves the unslept time in remaining, and the loop sleeps that
    // unless a break is pending.
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
        if (keyboard::breakPending()) {
            return;
        }
    }
}

}  // namespace morv::platform
