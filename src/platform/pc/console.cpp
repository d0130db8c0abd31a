#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/host/descriptor_output.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/line_input.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {

namespace {

using CharacterCodes::Backspace;
using CharacterCodes::Enter;
using CharacterCodes::Escape;
using CharacterCodes::Tab;
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr std::size_t MaxStringLength = 255;

// The last typed line with its carriage return and line feed, and the index of
// the first character no read has taken yet.
std::string typedLine;
std::size_t nextUnread = 0;

// Tab is a character too: the line keeps it (the number reader skips it as a
// blank); it is echoed as the blank it stands for.
bool printable(std::uint8_t key) {
    return (key >= 32 && key <= 126) || key >= 128 || key == Tab;
}

void eraseTyped(std::string& typed) {
    typed.pop_back();
    Write("\b \b");
}

// The user types one line with echo; it replaces the previous one.
void typeLine() {
    std::string typed;
    for (;;) {
        const auto key = static_cast<std::uint8_t>(ReadKey());
        if (key == 0) {
            ReadKey();  // the scan code of a key without a character
        } else if (key == Enter) {
            Write("\n");
            break;
        } else if (key == Backspace) {
            if (!typed.empty()) {
                eraseTyped(typed);
            }
        } else if (key == Escape) {
            while (!typed.empty()) {
                eraseTyped(typed);
            }
        } else if (printable(key) && typed.size() < lineInput::MaxLineLength) {
            typed.push_back(static_cast<char>(key));
            Write(key == Tab ? std::string_view(" ") : std::string_view(&typed.back(), 1));
        }
    }
    typed += "\r\n";
    typedLine = std::move(typed);
    nextUnread = 0;
}

bool lineUsedUp() {
    return nextUnread >= typedLine.size();
}

// The next unread character, typing a new line first when the last is used up.
// Every read is a keyboard read, even from what was typed before: Ctrl-Break ends it.
char peekCharacter() {
    keyboard::checkBreak();
    if (lineUsedUp()) {
        typeLine();
    }
    return typedLine[nextUnread];
}

bool blank(char c) {
    return static_cast<std::uint8_t>(c) <= 32;
}

int digitValue(char c, int base) {
    int value = 36;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'z') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'Z') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// A decimal number is a signed 32-bit value; hexadecimal digits stand for a
// 32-bit pattern, so any eight of them fit.
std::uint64_t largestMagnitude(int base, bool negative) {
    if (base == 16) {
        return 0xFFFFFFFFu;
    }
    return negative ? 0x80000000u : 0x7FFFFFFFu;
}

// An optional sign, then decimal digits or '$' and hexadecimal digits; nothing
// else, and digits within 32 bits. Anything else is an invalid number.
[[noreturn]] void invalidNumber(std::string_view token,
                                CodeLocation where = CodeLocation::current()) {
    runtimeError(RuntimeErrors::InvalidNumber, "'" + std::string(token) + "' is not a valid number",
                 where);
}

std::int64_t parseNumber(std::string_view token) {
    const std::string_view typed = token;
    bool negative = false;
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
        negative = token.front() == '-';
        token.remove_prefix(1);
    }
    int base = 10;
    if (!token.empty() && token.front() == '$') {
        base = 16;
        token.remove_prefix(1);
    }
    if (token.empty()) {
        invalidNumber(typed);
    }
    std::uint64_t magnitude = 0;
    for (char c : token) {
        const int digit = digitValue(c, base);
        if (digit < 0) {
            invalidNumber(typed);
        }
        magnitude =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (magnitude > largestMagnitude(base, negative)) {
            invalidNumber(typed);
        }
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

}  // namespace

namespace lineInput {

std::string_view unread() {
    return lineUsedUp() ? std::string_view{} : std::string_view(typedLine).substr(nextUnread);
}

void discard() {
    nextUnread = typedLine.size();
}

}  // namespace lineInput

void Write(std::string_view text) {
    keyboard::checkBreak();
    screen::putText(text);
    frontEnd().textWritten(text);
}

void WriteLn(std::string_view text) {
    std::string line(text);
    line.push_back('\n');
    Write(line);
}

void Read(char& c) {
    c = peekCharacter();
    ++nextUnread;
}

void Read(std::string& s) {
    peekCharacter();
    s.clear();
    while (!lineUsedUp() && s.size() < MaxStringLength) {
        const char c = typedLine[nextUnread];
        if (c == CarriageReturn || c == LineFeed) {
            break;
        }
        s.push_back(c);
        ++nextUnread;
    }
}

void Read(std::int16_t& value) {
    while (blank(peekCharacter())) {
        ++nextUnread;
    }
    const std::size_t start = nextUnread;
    while (!lineUsedUp() && !blank(typedLine[nextUnread])) {
        ++nextUnread;
    }
    const std::int64_t number =
        parseNumber(std::string_view(typedLine).substr(start, nextUnread - start));
    if (number < -32768 || number > 32767) {
        runtimeError(RuntimeErrors::RangeError,
                     "the number " + std::to_string(number) + " is outside -32768..32767");
    }
    value = static_cast<std::int16_t>(number);
}

void ReadLn() {
    for (;;) {
        const char c = peekCharacter();
        ++nextUnread;
        if (c == CarriageReturn) {
            if (!lineUsedUp() && typedLine[nextUnread] == LineFeed) {
                ++nextUnread;
            }
            return;
        }
    }
}

std::uint64_t unpredictableSeed() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
}

void writeStandardError(std::string_view text) {
    std::string line(text);
    if (line.empty() || line.back() != '\n') {
        line.push_back('\n');
    }
    writeAll(STDERR_FILENO, line);
}

void writeStandardOutput(std::string_view text) {
    writeAll(STDOUT_FILENO, text);
}

}  // namespace morv::platform
