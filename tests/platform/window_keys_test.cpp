// Key presses and typed text of the window as PC keys.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include "platform/front_ends/window/window_keys.hpp"
#include "platform/pc/code_page.hpp"

namespace morv::platform::window {
namespace {

using codePage::cp850FromCodePoint;
using codePage::cp850FromUtf8;

// Checks two ways by which input becomes PC codes. Key presses go through keyForKeyDown, which
// takes SDL's key, scancode and modifiers and returns a PC key, a request to toggle fullscreen, or
// nothing. Typed text goes through cp850FromUtf8, and single code points through
// cp850FromCodePoint. The two ways must not overlap, so the tables also list presses that have to
// give nothing. The code page itself is compared with the C library's converter instead of a
// second table written by hand.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode scancode;
    std::uint16_t modifiers;
    KeyPress expected;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyDownTest : public ::testing::TestWithParam<KeyCase> {};

// The key is compared even when the press means nothing or toggles fullscreen, so in those cases
// it has to keep its default value. The codes are widened to int because GoogleTest would print a
// byte as a character.
TEST_P(KeyDownTest, GivesThePcKey) {
    const KeyCase& c = GetParam();
    const KeyPress press = keyForKeyDown(c.key, c.scancode, c.modifiers);
    EXPECT_EQ(press.meaning, c.expected.meaning);
    EXPECT_EQ(press.key.kind, c.expected.key.kind);
    EXPECT_EQ(int{press.key.code}, int{c.expected.key.code});
}

// Builds an expected press that carries a character code, as opposed to the codes of keys that
// have no character.
constexpr KeyPress character(std::uint8_t code) {
    return {KeyPress::Meaning::PcKey, Key::character(code)};
}
constexpr KeyPress extended(std::uint8_t code) {
    return {KeyPress::Meaning::PcKey, Key::extended(code)};
}
constexpr KeyPress ctrlBreak{KeyPress::Meaning::PcKey, Key::ctrlBreak()};
constexpr KeyPress fullscreen{KeyPress::Meaning::ToggleFullscreen, {}};
// A KeyPress without initialisers is the answer for "no key", so its default meaning must stay
// distinct from PcKey and ToggleFullscreen.
constexpr KeyPress none{};

// Num Lock is on in most sessions; the keys of the grey block ignore it.
constexpr std::uint16_t Num = KMOD_NUM;

// Ctrl with a letter gives the letter's place in the alphabet: A is 1, H is 8 and Z is 26. Ctrl+H
// therefore equals Backspace. Shift+Tab has no character and becomes an extended code. Num Lock is
// set in many rows to show that it does not count as a modifier here.
INSTANTIATE_TEST_SUITE_P(
    ControlCharacters, KeyDownTest,
    ::testing::Values(
        KeyCase{"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, Num, character(13)},
        KeyCase{"PadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Num, character(13)},
        KeyCase{"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Num, character(8)},
        KeyCase{"CtrlH", SDLK_h, SDL_SCANCODE_H, Num | KMOD_LCTRL, character(8)},
        KeyCase{"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Num, character(27)},
        KeyCase{"Tab", SDLK_TAB, SDL_SCANCODE_TAB, Num, character(9)},
        KeyCase{"ShiftTab", SDLK_TAB, SDL_SCANCODE_TAB, Num | KMOD_LSHIFT, extended(15)},
        KeyCase{"CtrlA", SDLK_a, SDL_SCANCODE_A, KMOD_RCTRL, character(1)},
        KeyCase{"CtrlZ", SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL, character(26)}),
    [](const auto& info) { return std::string(info.param.name); });

// Function keys run in rows of ten: F1 to F10 are 59 to 68, with Shift they start at 84, with Ctrl
// they end at 103, and with Alt they run from 104 to 113. F11 and F12 do not continue the first
// row but have 133 and 134. The pad keys act as arrows and editing keys only without Num Lock: pad
// 8 is then 72 like Up, while with Num Lock it gives nothing here and its digit comes as text.
INSTANTIATE_TEST_SUITE_P(
    KeysWithoutCharacter, KeyDownTest,
    ::testing::Values(
        KeyCase{"Up", SDLK_UP, SDL_SCANCODE_UP, Num, extended(72)},
        KeyCase{"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, Num, extended(80)},
        KeyCase{"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, Num, extended(75)},
        KeyCase{"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, Num, extended(77)},
        KeyCase{"Home", SDLK_HOME, SDL_SCANCODE_HOME, Num, extended(71)},
        KeyCase{"End", SDLK_END, SDL_SCANCODE_END, Num, extended(79)},
        KeyCase{"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, Num, extended(73)},
        KeyCase{"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, Num, extended(81)},
        KeyCase{"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, Num, extended(82)},
        KeyCase{"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, Num, extended(83)},
        KeyCase{"ShiftedArrowStaysAnArrow", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LSHIFT,
                extended(75)},
        KeyCase{"CtrlRight", SDLK_RIGHT, SDL_SCANCODE_RIGHT, Num | KMOD_LCTRL, extended(116)},
        KeyCase{"CtrlHome", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_RCTRL, extended(119)},
        KeyCase{"AltUp", SDLK_UP, SDL_SCANCODE_UP, KMOD_LALT, extended(152)},
        KeyCase{"CtrlPadLeftWithoutNumLock", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_LCTRL,
                extended(115)},
        KeyCase{"PadEightWithoutNumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, extended(72)},
        KeyCase{"PadZeroWithoutNumLock", SDLK_KP_0, SDL_SCANCODE_KP_0, 0, extended(82)},
        KeyCase{"PadPointWithoutNumLock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, extended(83)},
        KeyCase{"PadSevenWithoutNumLock", SDLK_KP_7, SDL_SCANCODE_KP_7, 0, extended(71)},
        KeyCase{"PadThreeWithoutNumLock", SDLK_KP_3, SDL_SCANCODE_KP_3, 0, extended(81)},
        KeyCase{"PadEightWithNumLockTypesText", SDLK_KP_8, SDL_SCANCODE_KP_8, Num, none},
        KeyCase{"PadFiveIsNoKey", SDLK_KP_5, SDL_SCANCODE_KP_5, 0, none},
        KeyCase{"F1", SDLK_F1, SDL_SCANCODE_F1, Num, extended(59)},
        KeyCase{"F5", SDLK_F5, SDL_SCANCODE_F5, Num, extended(63)},
        KeyCase{"F10", SDLK_F10, SDL_SCANCODE_F10, Num, extended(68)},
        KeyCase{"AltF10", SDLK_F10, SDL_SCANCODE_F10, Num | KMOD_LALT, extended(113)},
        KeyCase{"AltF1", SDLK_F1, SDL_SCANCODE_F1, KMOD_RALT, extended(104)},
        KeyCase{"ShiftF1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, extended(84)},
        KeyCase{"CtrlF10", SDLK_F10, SDL_SCANCODE_F10, KMOD_LCTRL, extended(103)},
        KeyCase{"F11", SDLK_F11, SDL_SCANCODE_F11, Num, extended(133)},
        KeyCase{"F12", SDLK_F12, SDL_SCANCODE_F12, Num, extended(134)},
        KeyCase{"CtrlF12", SDLK_F12, SDL_SCANCODE_F12, KMOD_LCTRL, extended(138)}),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl+C would be character 3 by the rule for letters, so it has to be singled out as a break.
// Alt+Enter belongs to the window and must not reach the program as character 13.
INSTANTIATE_TEST_SUITE_P(
    BreakAndWindowKeys, KeyDownTest,
    ::testing::Values(KeyCase{"CtrlC", SDLK_c, SDL_SCANCODE_C, Num | KMOD_LCTRL, ctrlBreak},
                      KeyCase{"RightCtrlC", SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL, ctrlBreak},
                      KeyCase{"CtrlPause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_LCTRL, ctrlBreak},
                      KeyCase{"PauseAloneIsNoKey", SDLK_PAUSE, SDL_SCANCODE_PAUSE, Num, none},
                      KeyCase{"AltEnterTogglesFullscreen", SDLK_RETURN, SDL_SCANCODE_RETURN,
                              Num | KMOD_LALT, fullscreen},
                      KeyCase{"AltPadEnterTogglesFullscreen", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER,
                              KMOD_LALT, fullscreen}),
    [](const auto& info) { return std::string(info.param.name); });

// These type text: their character comes from text input, never also from the
// key press, or it would arrive twice.
INSTANTIATE_TEST_SUITE_P(
    KeysThatTypeText, KeyDownTest,
    ::testing::Values(KeyCase{"Letter", SDLK_a, SDL_SCANCODE_A, Num, none},
                      KeyCase{"ShiftedLetter", SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT, none},
                      KeyCase{"Digit", SDLK_7, SDL_SCANCODE_7, Num, none},
                      KeyCase{"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, Num, none},
                      KeyCase{"AltLetter", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, none},
                      // AltGr arrives as Ctrl+Alt on some systems: it types text.
                      KeyCase{"CtrlAltLetter", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_RALT,
                              none},
                      KeyCase{"PadDigitWithNumLock", SDLK_KP_1, SDL_SCANCODE_KP_1, Num, none},
                      KeyCase{"ShiftAlone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, none}),
    [](const auto& info) { return std::string(info.param.name); });

// The C library's own table of code page 850.
std::optional<char32_t> unicodeOfCp850(std::uint8_t code) {
    // Naming the byte order keeps iconv from putting a byte order mark in front, so the output is
    // exactly the one code point on machines of either endianness.
    iconv_t converter = iconv_open("UTF-32LE", "CP850");
    // iconv_open reports failure as -1 cast to its handle type, not as a null pointer.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    char in = static_cast<char>(code);
    unsigned char out[8] = {};
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof(out);
    const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    // Closed before the result is judged, so that both returns below release the converter.
    iconv_close(converter);
    // One code point fills four of the eight bytes. Another number left over means that the byte
    // did not become a single code point.
    if (result == static_cast<std::size_t>(-1) || outLeft != 4) {
        return std::nullopt;
    }
    // Puts the bytes together from the lowest up: 0x82 is é, arrives as E9 00 00 00 and gives
    // U+00E9. The operands are unsigned, so the shift by 24 cannot overflow a sign bit.
    return char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 |
           char32_t{out[3]} << 24;
}

TEST(Cp850Test, EveryUpperCharacterComesBackFromItsUnicode) {
    // The counter is an int because a byte would wrap from 0xFF to 0 and the loop would not end.
    for (int code = 0x80; code <= 0xFF; ++code) {
        const auto unicode = unicodeOfCp850(static_cast<std::uint8_t>(code));
        ASSERT_TRUE(unicode.has_value()) << "the C library has no CP850 for " << code;
        const auto back = cp850FromCodePoint(*unicode);
        // Stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(back.has_value()) << std::hex << "U+" << static_cast<std::uint32_t>(*unicode);
        EXPECT_EQ(int{*back}, code) << std::hex << "U+" << static_cast<std::uint32_t>(*unicode);
    }
}

TEST(Cp850Test, PrintableAsciiIsItselfAndControlCharactersAreNone) {
    // The range ends before 0x7F, as DEL is a control character and belongs to the list below.
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        EXPECT_EQ(cp850FromCodePoint(c), std::optional<std::uint8_t>(static_cast<std::uint8_t>(c)));
    }
    // U+0080 and U+009F are control characters in Unicode, although the bytes 0x80 and 0x9F are
    // printable in code page 850. A conversion that passed small values through unchanged would
    // fail here.
    for (char32_t c : {U'\0', U'\t', U'\r', U'\x1B', U'\x7F', U'\x80', U'\x9F'}) {
        EXPECT_FALSE(cp850FromCodePoint(c).has_value()) << static_cast<std::uint32_t>(c);
    }
}

// The expected bytes may be fewer than the characters of the text, since what has no code is left
// out without a substitute.
struct Utf8Case {
    const char* name;
    std::string text;
    std::vector<std::uint8_t> expected;
};

void PrintTo(const Utf8Case& c, std::ostream* out) {
    *out << c.name;
}

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, TypesWhatCp850CanShow) {
    EXPECT_EQ(cp850FromUtf8(GetParam().text), GetParam().expected);
}

// Text that code page 850 lacks and malformed UTF-8 are both dropped, but reading must resume at
// the right byte. In "\xC3(" the bracket is no continuation byte, so it is kept as a character of
// its own. C0 AF is an overlong spelling of a slash and ED A0 80 encodes the surrogate U+D800;
// neither may produce output, while the z after them must survive.
INSTANTIATE_TEST_SUITE_P(
    TypedText, Utf8Test,
    ::testing::Values(Utf8Case{"Ascii", "y 12", {'y', ' ', '1', '2'}},
                      Utf8Case{
                          "ItalianAccents", "perché è", {'p', 'e', 'r', 'c', 'h', 0x82, ' ', 0x8A}},
                      Utf8Case{"GermanSharpSAndUmlaut", "ßÖ", {0xE1, 0x99}},
                      Utf8Case{"BoxDrawing", "░╬", {0xB0, 0xCE}},
                      Utf8Case{"EuroSignHasNoCode", "a€b", {'a', 'b'}},
                      Utf8Case{"EmojiHasNoCode", "\xF0\x9F\x98\x80x", {'x'}},
                      Utf8Case{"TruncatedSequenceIsDropped", "a\xC3", {'a'}},
                      Utf8Case{"BrokenSequenceKeepsWhatFollows", "\xC3(", {'('}},
                      Utf8Case{"OverlongFormIsDropped", "\xC0\xAFz", {'z'}},
                      Utf8Case{"SurrogateIsDropped", "\xED\xA0\x80z", {'z'}},
                      Utf8Case{"StrayContinuationIsDropped", "\x80z", {'z'}},
                      Utf8Case{"ControlCharacterIsDropped", "a\x7F\x01", {'a'}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morv::platform::window
