/*
 * Carries CP850 text out to a descriptor as UTF-8 and turns the bytes of another into keys for the
 * keyboard queue. pollInput drives the input side: it polls, readAvailable feeds the parser, and
 * deliver hands over finished keys. A sequence or character cut short stays in the parser until
 * its deadline passes, then flushParser gives up waiting. Clearing and redrawing happen only when
 * the output is a terminal, so piped output holds just the text.
 */
#include "platform/front_ends/headless/headless_front_end.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/host/descriptor_output.hpp"
#include "platform/pc/code_page.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform {

namespace {

// How long the rest of an escape sequence or of a character may take to
// arrive after its first byte.
constexpr std::int64_t SequenceWaitMs = 50;

// Ctrl+Z as a terminal in raw mode sends it.
constexpr std::uint8_t CtrlZ = 0x1A;

// Monotonic, so a change of the wall clock can't stretch or cut a deadline; 5 s and 250,000,000 ns
// give 5250.
std::int64_t nowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

HeadlessFrontEnd::HeadlessFrontEnd(int inputFd, int outputFd)
    : terminal_(inputFd),
      inputFd_(inputFd),
      outputFd_(outputFd),
      outputIsTerminal_(::isatty(outputFd) != 0) {}

void HeadlessFrontEnd::shutdown() {
    terminal::restore();
}

void HeadlessFrontEnd::textWritten(std::string_view text) {
    if (!writeAll(outputFd_, codePage::utf8FromCp850(text))) {
        runtimeError(RuntimeErrors::DiskFull,
                     std::string("cannot write to standard output: ") + std::strerror(errno));
    }
}

void HeadlessFrontEnd::clearTerminalScreen() {
    if (outputIsTerminal_) {
        writeAll(outputFd_, "\x1b[H\x1b[2J");
    }
}

void HeadlessFrontEnd::redraw() {
    if (!outputIsTerminal_) {
        return;
    }
    // The picture is gathered in one string and written in one go; outside text mode only the
    // clearing is sent.
    std::string text = "\x1b[H\x1b[2J";
    if (screen::displayMode == screen::DisplayMode::Text) {
        for (int row = 0; row < screen::TextRows; ++row) {
            const auto* cells = screen::textCells.data() + row * screen::TextColumns;
            std::string line(cells, cells + screen::TextColumns);
            // On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole
            // row is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            // The last row gets no line break, which would scroll the terminal and lose the top
            // row.
            text += codePage::utf8FromCp850(line) + (row + 1 < screen::TextRows ? "\r\n" : "");
        }
        // Terminal positions count from 1: row 0, column 0 becomes "1;1".
        text += "\x1b[" + std::to_string(screen::cursorRow + 1) + ";" +
                std::to_string(screen::cursorColumn + 1) + "H";
    }
    writeAll(outputFd_, text);
}

void HeadlessFrontEnd::textCleared() {
    clearTerminalScreen();
}

void HeadlessFrontEnd::displayModeChanged() {
    clearTerminalScreen();
}

void HeadlessFrontEnd::deliver(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        keyboard::deliver(key);
    }
}

void HeadlessFrontEnd::flushParser() {
    std::vector<Key> keys;
    parser_.flush(keys);
    deliver(keys);
}

bool HeadlessFrontEnd::readAvailable() {
    std::array<std::uint8_t, 256> bytes{};
    const ssize_t count = ::read(inputFd_, bytes.data(), bytes.size());
    if (count < 0) {
        // An interrupted or empty read isn't the end of input; the caller polls again.
        return errno == EINTR || errno == EAGAIN;
    }
    if (count == 0) {
        return false;
    }
    std::vector<Key> keys;
    for (ssize_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[static_cast<std::size_t>(i)];
        if (byte == CtrlZ && terminal::raw()) {
            // The keys before it are taken; the job stops here until continued.
            deliver(keys);
            // Without this the delivery after the loop would hand over the same keys twice.
            keys.clear();
            terminal::suspend();
            continue;
        }
        parser_.feed(byte, keys);
    }
    deliver(keys);
    if (parser_.pending()) {
        // Each read that leaves something unfinished sets the deadline anew, so the wait runs from
        // the latest bytes.
        sequenceDeadlineMs_ = nowMs() + SequenceWaitMs;
    }
    return true;
}

void HeadlessFrontEnd::pollInput(bool wait) {
    for (;;) {
        if (terminal::takeRedraw()) {
            redraw();
        }
        if (keyboard::inputEnded() || (wait && (keyboard::hasKey() || keyboard::breakPending()))) {
            return;
        }
        if (keyboard::waitingKeys() >= keyboard::WaitingKeysWanted) {
            return;  // the rest waits where it is until these are taken
        }
        // For poll, -1 waits without limit and 0 only looks.
        int timeoutMs = wait ? -1 : 0;
        if (parser_.pending()) {
            // Bytes already there still belong to the sequence, however late it is.
            const std::int64_t remainingMs = sequenceDeadlineMs_ - nowMs();
            timeoutMs = wait && remainingMs > 0 ? static_cast<int>(remainingMs) : 0;
        }
        pollfd input{inputFd_, POLLIN, 0};
        const int ready = ::poll(&input, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            // Going round again lets a signal's effect, a break or a redraw, be seen before the
            // next wait.
            continue;
        }
        if (ready < 0 || (ready > 0 && !readAvailable())) {
            // Flushed first, so that the keys of an unfinished sequence still come before the end
            // of input.
            flushParser();
            keyboard::endOfInput();
            return;
        }
        if (ready == 0 && parser_.pending() && nowMs() >= sequenceDeadlineMs_) {
            flushParser();
        }
        if (!wait) {
            return;
        }
    }
}

void HeadlessFrontEnd::delay(std::uint16_t ms) {
    // 1500 ms becomes 1 s and 500,000,000 ns. An interrupted nanosleep stores the time left, so
    // the loop sleeps just the rest unless a break is pending.
    timespec remaining{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
        if (keyboard::breakPending()) {
            return;
        }
    }
}

}  // namespace morv::platform
