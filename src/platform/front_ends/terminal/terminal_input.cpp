/*
 * Turns terminal bytes into PC keys with a state machine that takes one byte at a time. In the
 * ground state, text and control bytes become keys at once; ESC opens a sequence, whose parameters
 * gather in parameters_ until a final byte sends them to finishCsi or finishSs3. Mouse and mode
 * reports come the same way but give no key: their results wait in members until they are asked
 * for. An ESC with nothing after it looks the same as the start of a sequence, so flush has to be
 * called once input pauses, and pending tells whether something is unfinished.
 */
#include "platform/front_ends/terminal/terminal_input.hpp"

#include <optional>
#include <string_view>

#include "platform/pc/key_codes.hpp"

namespace morv::platform::terminal {

namespace {

constexpr std::uint8_t Nul = 0x00;
constexpr std::uint8_t CtrlC = 0x03;
constexpr std::uint8_t BackspaceByte = 0x08;
constexpr std::uint8_t Cancel = 0x18;
constexpr std::uint8_t Substitute = 0x1A;
constexpr std::uint8_t EscapeByte = 0x1B;
constexpr std::uint8_t Delete = 0x7F;

// Longer sequences are still consumed whole, but are no key.
constexpr std::size_t LongestSequence = 32;

// Besides the digits and ';' this range holds '<', '=', '>' and '?', so the markers that open
// mouse and mode reports are collected like numbers and told apart in finishCsi.
bool parameterByte(std::uint8_t byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
bool intermediateByte(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
// '[' (0x5B) lies in this range too, which is why feed looks for the second '[' of a Linux console
// key before it asks for a final byte.
bool finalByte(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// The numbers of "n;m" parameters; empty ones (and a missing one) are 0.
// Nothing when the parameters are not plain numbers (a private marker,
// intermediate bytes, sub-parameters).
std::optional<std::vector<int>> numbers(const std::string& parameters) {
    // One value is there from the start, so the result is not empty: "" gives {0}, "1;5" gives {1,
    // 5} and ";5" gives {0, 5}.
    std::vector<int> values{0};
    for (char c : parameters) {
        if (c == ';') {
            values.push_back(0);
        } else if (c >= '0' && c <= '9') {
            values.back() = values.back() * 10 + (c - '0');
            // Checked after each digit, so the largest value ever formed is 99999 and a long run
            // of digits cannot overflow the int.
            if (values.back() > 9999) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return values;
}

// The xterm modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta taken as Alt).
Modifiers modifiersOf(int parameter) {
    // 0 (missing) and 1 both mean no modifier. 6 gives bits 5, which is Shift and Ctrl; the mask
    // 10 joins Alt (2) and Meta (8).
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return {(bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0};
}

std::optional<CursorKey> cursorKeyOfFinal(std::uint8_t final) {
    switch (final) {
        case 'A':
            return CursorKey::Up;
        case 'B':
            return CursorKey::Down;
        case 'C':
            return CursorKey::Right;
        case 'D':
            return CursorKey::Left;
        case 'H':
            return CursorKey::Home;
        case 'F':
            return CursorKey::End;
        default:
            return std::nullopt;
    }
}

// P to S are F1 to F4: 'R' gives 3. The higher function keys come as "ESC [ n ~" and are found in
// TildeKeys.
std::optional<int> functionKeyOfFinal(std::uint8_t final) {
    if (final >= 'P' && final <= 'S') {
        return final - 'P' + 1;
    }
    return std::nullopt;
}

// The keys of "ESC [ n ~".
struct TildeKey {
    int number;
    std::optional<CursorKey> cursorKey;
    int functionKey;  // 0 for a cursor key
};

// The numbers have gaps (16 and 22 are not used), so a function key cannot be had by subtraction.
// Home and End are listed twice because terminals differ in the number they send.
constexpr TildeKey TildeKeys[] = {
    {1, CursorKey::Home, 0}, {2, CursorKey::Insert, 0}, {3, CursorKey::Delete, 0},
    {4, CursorKey::End, 0},  {5, CursorKey::PgUp, 0},   {6, CursorKey::PgDn, 0},
    {7, CursorKey::Home, 0}, {8, CursorKey::End, 0},    {11, std::nullopt, 1},
    {12, std::nullopt, 2},   {13, std::nullopt, 3},     {14, std::nullopt, 4},
    {15, std::nullopt, 5},   {17, std::nullopt, 6},     {18, std::nullopt, 7},
    {19, std::nullopt, 8},   {20, std::nullopt, 9},     {21, std::nullopt, 10},
    {23, std::nullopt, 11},  {24, std::nullopt, 12},
};

// The characters of the number pad in application keypad mode, "ESC O" then these.
std::optional<std::uint8_t> keypadCharacter(std::uint8_t final) {
    // 'p' to 'y' are the digits in order: 't' is 4 after 'p' and gives '4'.
    if (final >= 'p' && final <= 'y') {
        return static_cast<std::uint8_t>('0' + (final - 'p'));
    }
    switch (final) {
        case 'M':
            return CharacterCodes::Enter;
        case 'j':
            return '*';
        case 'k':
            return '+';
        case 'l':
            return ',';
        case 'm':
            return '-';
        case 'n':
            return '.';
        case 'o':
            return '/';
        case 'X':
            return '=';
        default:
            return std::nullopt;
    }
}

}  // namespace

void InputParser::feed(std::uint8_t byte, std::vector<Key>& keys) {
    switch (state_) {
        case State::Ground:
            ground(byte, keys);
            return;
        case State::Escape:
            if (byte == '[') {
                state_ = State::Csi;
                // Finishing a sequence leaves its parameters in place, so each new one must start
                // by clearing them.
                parameters_.clear();
                return;
            }
            if (byte == 'O') {
                state_ = State::Ss3;
                parameters_.clear();
                return;
            }
            // The state goes back to Ground before the byte is handled, because that byte may
            // itself be an ESC and open a new sequence: ESC ESC [ A gives Esc, then Up.
            keys.push_back(Key::character(CharacterCodes::Escape));
            state_ = State::Ground;
            ground(byte, keys);
            return;
        case State::Csi:
            // Only a '[' directly after "ESC [" counts; after a parameter it is an ordinary final
            // byte.
            if (parameters_.empty() && byte == '[') {
                state_ = State::LinuxFunctionKey;  // the Linux console's F1..F5: ESC [ [ A..E
                return;
            }
            if (finalByte(byte)) {
                state_ = State::Ground;
                finishCsi(byte, keys);
                return;
            }
            break;
        case State::Ss3:
            if (finalByte(byte)) {
                state_ = State::Ground;
                finishSs3(byte, keys);
                return;
            }
            break;
        case State::LinuxFunctionKey:
            state_ = State::Ground;
            // These carry no modifiers: 'C' gives F3.
            if (byte >= 'A' && byte <= 'E') {
                keys.push_back(Key::extended(functionKeyScanCode(byte - 'A' + 1, {})));
                return;
            }
            if (finalByte(byte)) {
                return;  // unknown: dropped whole
            }
            ground(byte, keys);
            return;
    }
    // Reached from the Csi and Ss3 states alone, with a byte that is not final; the other states
    // have returned.
    if (collect(byte)) {
        return;
    }
    // A byte that belongs to no sequence ends the one begun, which is dropped.
    state_ = State::Ground;
    // CAN and SUB only cancel the sequence and give no key here, though in the ground state they
    // are characters. Another byte starts afresh: ESC [ 1 ESC [ A gives just Up.
    if (byte != Cancel && byte != Substitute) {
        ground(byte, keys);
    }
}

bool InputParser::collect(std::uint8_t byte) {
    const bool intermediate = intermediateByte(byte);
    const bool parameter = parameterByte(byte);
    if (!intermediate && !parameter) {
        return false;
    }
    if (parameters_.size() < LongestSequence) {
        parameters_.push_back(static_cast<char>(byte));
    } else {
        // The '!' makes numbers fail and matches neither report marker, so the sequence ends
        // without effect. The size stays above the limit, so further bytes land here again and the
        // string grows no more.
        parameters_ = std::string(LongestSequence + 1, '!');  // marks it as no key
    }
    return true;
}

void InputParser::ground(std::uint8_t byte, std::vector<Key>& keys) {
    if (byte >= 0x80) {
        bool broken = false;
        // Bytes of an unfinished character give no code point yet, and nothing is appended until
        // the last one arrives.
        if (const auto codePoint = utf8_.feed(byte, broken)) {
            if (const auto code = codePage::cp850FromCodePoint(*codePoint)) {
                keys.push_back(Key::character(*code));
            }
        }
        afterCarriageReturn_ = false;
        return;
    }
    // A character begun and broken off by this byte is dropped.
    utf8_.flush();
    // The flag is read and cleared before the switch, so it holds for the very next byte only:
    // "\r\n" is one Enter, while "\r\r\n" and "\n\n" are two.
    const bool afterCarriageReturn = afterCarriageReturn_;
    afterCarriageReturn_ = false;
    switch (byte) {
        case '\r':
            afterCarriageReturn_ = true;
            keys.push_back(Key::character(CharacterCodes::Enter));
            break;
        case '\n':
            if (!afterCarriageReturn) {
                keys.push_back(Key::character(CharacterCodes::Enter));
            }
            break;
        case Delete:
        case BackspaceByte:
            keys.push_back(Key::character(CharacterCodes::Backspace));
            break;
        case CtrlC:
            keys.push_back(Key::ctrlBreak());
            break;
        case Nul:
            keys.push_back(Key::extended(ScanCodes::CtrlAt));
            break;
        case EscapeByte:
            state_ = State::Escape;
            break;
        default:
            keys.push_back(Key::character(byte));
            break;
    }
}

void InputParser::finishCsi(std::uint8_t final, std::vector<Key>& keys) {
    // Both kinds of report must leave here first, since numbers rejects their markers and they
    // would be dropped as unknown keys.
    if (parameters_.starts_with('<')) {
        finishMouseReport(final);
        return;
    }
    if (parameters_.starts_with('?')) {
        finishModeReport(final);
        return;
    }
    const auto values = numbers(parameters_);
    if (!values || values->size() > 2) {
        return;
    }
    const int first = (*values)[0];
    const Modifiers modifiers = modifiersOf(values->size() > 1 ? (*values)[1] : 1);
    // Shift is already part of this sequence, so it is accepted only without parameters.
    if (final == 'Z') {
        if (parameters_.empty()) {
            keys.push_back(Key::extended(ScanCodes::ShiftTab));
        }
        return;
    }
    if (final == '~') {
        // "ESC [ 5 ; 5 ~" finds PgUp and adds Ctrl. A missing number is 0, which is in no row, so
        // it gives no key.
        for (const TildeKey& key : TildeKeys) {
            if (key.number == first) {
                keys.push_back(
                    Key::extended(key.cursorKey ? scanCodeOf(*key.cursorKey, modifiers)
                                                : functionKeyScanCode(key.functionKey, modifiers)));
                return;
            }
        }
        return;
    }
    // "ESC [ A" or "ESC [ 1 ; m A": the first number, when there, is 1.
    if (first > 1 || (values->size() > 1 && first != 1)) {
        return;
    }
    if (const auto cursorKey = cursorKeyOfFinal(final)) {
        keys.push_back(Key::extended(scanCodeOf(*cursorKey, modifiers)));
    } else if (const auto functionKey = functionKeyOfFinal(final)) {
        keys.push_back(Key::extended(functionKeyScanCode(*functionKey, modifiers)));
    }
}

void InputParser::finishMouseReport(std::uint8_t final) {
    // Skips the '<', leaving button code, column and row.
    const auto values = numbers(parameters_.substr(1));
    if ((final != 'M' && final != 'm') || !values || values->size() != 3) {
        return;
    }
    // The low two bits are the button (3: none), 32 marks a motion, 64 the
    // wheel (64 and 65 its two ways), 128 the extra buttons; Shift, Alt and
    // Ctrl add 4, 8 and 16.
    constexpr int ShiftBit = 4;
    constexpr int ModifierBits = ShiftBit | 8 | 16;
    constexpr int MotionBit = 32;
    const int code = (*values)[0];
    // Modifiers are taken out so that a wheel turn or a drag is known with any of them held: 36 is
    // 32 + 4, a left-button motion with Shift, and becomes 32.
    const int button = code & ~ModifierBits;
    if (final == 'M' && button == 64) {
        ++wheelNotches_;
        return;
    }
    if (final == 'M' && button == 65) {
        --wheelNotches_;
        return;
    }
    // After this test only 0 to 3, with or without the motion bit, are left. A wheel code in a
    // release report is dropped here too.
    if ((button & ~(MotionBit | 3)) != 0) {
        return;  // the wheel's other ways, the extra buttons
    }
    // This also keeps the index into Buttons within 0 to 2.
    if ((button & 3) == 3) {
        return;  // a motion with no button held
    }
    constexpr pointer::Button Buttons[] = {pointer::Button::Left, pointer::Button::Middle,
                                           pointer::Button::Right};
    using Kind = pointer::PointerEvent::Kind;
    const Kind kind = final == 'm'                ? Kind::Release
                      : (button & MotionBit) != 0 ? Kind::Motion
                                                  : Kind::Press;
    const int x = (*values)[1];
    const int y = (*values)[2];
    // Shift is passed on for a press only. The report counts from 1, so column 10 becomes 9; a 0
    // stays 0 instead of turning negative.
    mouseReports_.push_back({kind, Buttons[button & 3],
                             kind == Kind::Press && (code & ShiftBit) != 0, x > 0 ? x - 1 : 0,
                             y > 0 ? y - 1 : 0});
}

void InputParser::finishModeReport(std::uint8_t final) {
    // "? 1016 ; n $ y": n is 0 for a mode the terminal does not know, 1..4 for
    // one it knows (set, reset, for good set, for good reset).
    constexpr std::string_view PixelsMode = "?1016;";
    if (final != 'y' || !parameters_.starts_with(PixelsMode) || !parameters_.ends_with('$')) {
        return;
    }
    // The prefix ends in ';', so the '$' is a byte after it and the length here cannot be
    // negative: "?1016;2$" leaves "2".
    const auto values =
        numbers(parameters_.substr(PixelsMode.size(), parameters_.size() - PixelsMode.size() - 1));
    if (values && values->size() == 1) {
        const int state = (*values)[0];
        // Reset (2) counts as offered because the mode can still be switched on; 0 and 4 do not. A
        // later answer replaces an earlier one.
        pixelReportsOffered_ = state >= 1 && state <= 3;
    }
}

void InputParser::finishSs3(std::uint8_t final, std::vector<Key>& keys) const {
    // Some terminals put the modifier parameter alone before the final: "ESC O 5 C".
    const auto values = numbers(parameters_);
    // Without a parameter the value is 0, no modifiers; "ESC O 5 C" is Ctrl+Right.
    if (!values || values->size() > 1) {
        return;
    }
    const Modifiers modifiers = modifiersOf((*values)[0]);
    if (const auto cursorKey = cursorKeyOfFinal(final)) {
        keys.push_back(Key::extended(scanCodeOf(*cursorKey, modifiers)));
    } else if (const auto functionKey = functionKeyOfFinal(final)) {
        // The number pad comes last and only without a parameter, since a character key has no
        // place for modifiers.
        keys.push_back(Key::extended(functionKeyScanCode(*functionKey, modifiers)));
    } else if (const auto character = keypadCharacter(final); character && parameters_.empty()) {
        keys.push_back(Key::character(*character));
    }
}

// Keys already found, wheel notches, mouse reports and the mode answer are left alone. The
// carriage return is forgotten as well, so a "\n" that comes after a flush is an Enter of its own.
void InputParser::flush(std::vector<Key>& keys) {
    if (state_ == State::Escape) {
        keys.push_back(Key::character(CharacterCodes::Escape));
    }
    state_ = State::Ground;
    parameters_.clear();
    utf8_.flush();
    afterCarriageReturn_ = false;
}

int InputParser::takeWheelNotches() {
    const int notches = wheelNotches_;
    wheelNotches_ = 0;
    return notches;
}

std::vector<pointer::PointerEvent> InputParser::takeMouseReports() {
    std::vector<pointer::PointerEvent> reports;
    // The swap hands over the reports and leaves an empty list, so no report is given twice.
    reports.swap(mouseReports_);
    return reports;
}

bool InputParser::pending() const {
    return state_ != State::Ground || utf8_.pending();
}

}  // namespace morv::platform::terminal
