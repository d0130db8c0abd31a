// The page's keydown events (KeyboardEvent.key and the modifiers) as PC keys.
#include <gtest/gtest.h>

#include <vector>

#include "platform/front_ends/browser/browser_keys.hpp"
#include "support/case_names.hpp"

namespace morv::platform::browser {
namespace {

// What the browser reports and the PC keys it must give. An empty list means that the event gives
// no key at all.
struct KeyCase {
    const char* name;
    const char* key;
    Modifiers modifiers;
    std::vector<Key> expected;
};

// googletest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class BrowserKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeyTest, GivesThePcKeys) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(keysForKeyDown(c.key, c.modifiers), c.expected);
}

// The three flags stand for shift, control and alt, in this order.
constexpr Modifiers None{};
constexpr Modifiers Shift{true, false, false};
constexpr Modifiers Ctrl{false, true, false};
constexpr Modifiers Alt{false, false, true};
constexpr Modifiers AltGr{false, true, true};  // as the browser reports AltGr on many systems

Key character(std::uint8_t code) {
    return Key::character(code);
}
Key extended(std::uint8_t code) {
    return Key::extended(code);
}

// Control with a letter gives the letter's place in the alphabet, whatever its case: h gives 8 and
// A gives 1. The letter c would give 3 but is the break key instead, as are Cancel and Pause with
// control. Shift+Tab has no character and comes as extended code 15. A digit with control gives
// nothing.
INSTANTIATE_TEST_SUITE_P(ControlCharacters, BrowserKeyTest,
                         ::testing::Values(KeyCase{"Enter", "Enter", None, {character(13)}},
                                           KeyCase{"Backspace", "Backspace", None, {character(8)}},
                                           KeyCase{"Escape", "Escape", None, {character(27)}},
                                           KeyCase{"Tab", "Tab", None, {character(9)}},
                                           KeyCase{"ShiftTab", "Tab", Shift, {extended(15)}},
                                           KeyCase{"CtrlH", "h", Ctrl, {character(8)}},
                                           KeyCase{"CtrlShiftA", "A", Ctrl, {character(1)}},
                                           KeyCase{"CtrlC", "c", Ctrl, {Key::ctrlBreak()}},
                                           KeyCase{"CtrlBreak", "Cancel", Ctrl, {Key::ctrlBreak()}},
                                           KeyCase{"CtrlPause", "Pause", Ctrl, {Key::ctrlBreak()}},
                                           KeyCase{"PauseAlone", "Pause", None, {}},
                                           KeyCase{"CtrlDigit", "1", Ctrl, {}}),
                         morv::testing::PrintedName{});

// F1 to F10 run from 59 to 68. Shift starts its own row at 84, so F5 gives 88, and Alt starts at
// 104, so F10 gives 113. F11 and F12 lie apart at 133 and 134. F0 and F13 check both ends of the
// number after the F. Shift leaves the right arrow at 77, while control turns it into 116.
INSTANTIATE_TEST_SUITE_P(
    KeysWithoutACharacter, BrowserKeyTest,
    ::testing::Values(
        KeyCase{"Up", "ArrowUp", None, {extended(72)}},
        KeyCase{"Down", "ArrowDown", None, {extended(80)}},
        KeyCase{"Left", "ArrowLeft", None, {extended(75)}},
        KeyCase{"Right", "ArrowRight", Shift, {extended(77)}},
        KeyCase{"CtrlRight", "ArrowRight", Ctrl, {extended(116)}},
        KeyCase{"Home", "Home", None, {extended(71)}}, KeyCase{"End", "End", None, {extended(79)}},
        KeyCase{"PgUp", "PageUp", None, {extended(73)}},
        KeyCase{"PgDn", "PageDown", None, {extended(81)}},
        KeyCase{"Insert", "Insert", None, {extended(82)}},
        KeyCase{"Delete", "Delete", None, {extended(83)}},
        KeyCase{"AltDelete", "Delete", Alt, {extended(163)}},
        KeyCase{"F1", "F1", None, {extended(59)}}, KeyCase{"F10", "F10", None, {extended(68)}},
        KeyCase{"AltF10", "F10", Alt, {extended(113)}},
        KeyCase{"ShiftF5", "F5", Shift, {extended(88)}},
        KeyCase{"F11", "F11", None, {extended(133)}}, KeyCase{"F12", "F12", None, {extended(134)}},
        KeyCase{"F13", "F13", None, {}}, KeyCase{"F0", "F0", None, {}}),
    morv::testing::PrintedName{});

// Characters arrive as UTF-8 and leave as code page 850 bytes: é becomes 130 and £ becomes 156,
// while the euro sign has no place there and gives nothing. AltGr sets control and alt together,
// so that pair must not count as control alone, or the @ would be lost. A capital F alone is a
// letter and not the start of a function key's name. Alt with a letter gives the plain letter.
INSTANTIATE_TEST_SUITE_P(Characters, BrowserKeyTest,
                         ::testing::Values(KeyCase{"Letter", "q", None, {character('q')}},
                                           KeyCase{"Capital", "Q", Shift, {character('Q')}},
                                           KeyCase{"AltLetter", "y", Alt, {character('y')}},
                                           KeyCase{"Space", " ", None, {character(' ')}},
                                           KeyCase{"CapitalF", "F", Shift, {character('F')}},
                                           KeyCase{"EAcute", "\xC3\xA9", None, {character(130)}},
                                           KeyCase{
                                               "AltGrEuroHasNoCp850", "\xE2\x82\xAC", AltGr, {}},
                                           KeyCase{"AltGrAt", "@", AltGr, {character('@')}},
                                           KeyCase{"Pound", "\xC2\xA3", Shift, {character(156)}}),
                         morv::testing::PrintedName{});

// Names of more than one character that are not known keys give nothing, and so does "ab". The
// byte C3 opens a two byte UTF-8 sequence whose second byte is absent, so it must be dropped and
// not passed on as a character.
INSTANTIATE_TEST_SUITE_P(KeysThePcLacks, BrowserKeyTest,
                         ::testing::Values(KeyCase{"Shift", "Shift", Shift, {}},
                                           KeyCase{"Dead", "Dead", None, {}},
                                           KeyCase{"Unidentified", "Unidentified", None, {}},
                                           KeyCase{"Empty", "", None, {}},
                                           KeyCase{"BrokenUtf8", "\xC3", None, {}},
                                           KeyCase{"TwoCharacters", "ab", None, {}}),
                         morv::testing::PrintedName{});

}  // namespace
}  // namespace morv::platform::browser
