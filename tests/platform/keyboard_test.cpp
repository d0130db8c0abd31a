/*
 * Checks the key queue and the reads built on it, with a scripted front end in place of a real
 * one. typeKeys installs it with the keys it will hand over, the push calls add more straight to
 * the queue, and ReadKey and Read consume them. Once the script has run out, waiting for more
 * counts as the end of input. That end and a pending Ctrl+Break both finish the program, so such
 * cases run in a child process and are judged by exit code.
 */
#include <gtest/gtest.h>

#include <string>

#include "console_scripted_front_end.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {
namespace {

using testing::typeKeys;

// The queue and the installed front end outlive a test, so both are reset here for the next one.
class Keyboard : public ::testing::Test {
  protected:
    void TearDown() override {
        testing::forgetKeys();
        setFrontEnd(nullptr);
    }
};

TEST_F(Keyboard, KeyPressedLeavesTheKeyForTheNextRead) {
    typeKeys("");
    keyboard::pushKey('a');
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_FALSE(KeyPressed());
}

TEST_F(Keyboard, KeyPressedTakesInWhatTheFrontEndHas) {
    auto& frontEnd = typeKeys("q");
    EXPECT_TRUE(KeyPressed());
    // KeyPressed itself moved the key from the script to the queue, before any read.
    EXPECT_TRUE(frontEnd.scriptUsedUp());
    EXPECT_EQ(ReadKey(), 'q');
}

TEST_F(Keyboard, KeysComeInTheOrderTheyWerePressed) {
    typeKeys("xy");
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_EQ(ReadKey(), 'y');
}

TEST_F(Keyboard, AKeyWithoutACharacterIsZeroThenItsScanCode) {
    typeKeys("");
    keyboard::pushExtendedKey(ScanCodes::Up);
    keyboard::pushKey('z');
    EXPECT_EQ(ReadKey(), 0);
    // The pair is read as two separate values, so the scan code still counts as a waiting key.
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), static_cast<char>(ScanCodes::Up));
    EXPECT_EQ(ReadKey(), 'z');
}

TEST_F(Keyboard, AKeyPushedFirstGoesAheadOfTheWaitingKeys) {
    typeKeys("");
    keyboard::pushKey('a');
    keyboard::pushExtendedKey(ScanCodes::Down);
    keyboard::pushKeyFirst(13);
    EXPECT_EQ(ReadKey(), 13);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), static_cast<char>(ScanCodes::Down));
}

TEST_F(Keyboard, ReadKeyDoesNotEcho) {
    auto& frontEnd = typeKeys("k");
    EXPECT_EQ(ReadKey(), 'k');
    EXPECT_EQ(frontEnd.output, "");
}

TEST_F(Keyboard, ClrScrBlanksTheScreen) {
    auto& frontEnd = typeKeys("");
    Write("text");
    ClrScr();
    EXPECT_EQ(frontEnd.output, "text<clear>");
}

using KeyboardDeathTest = Keyboard;

TEST_F(KeyboardDeathTest, ReadingAfterTheEndOfInputEndsAsCtrlBreak) {
    EXPECT_EXIT(
        {
            typeKeys("a");
            if (ReadKey() != 'a') {
                Halt(1);
            }
            ReadKey();
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

TEST_F(KeyboardDeathTest, WaitingForAKeyWithNoFrontEndEndsInsteadOfHanging) {
    EXPECT_EXIT(
        {
            testing::forgetKeys();
            setFrontEnd(nullptr);
            ReadKey();
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

TEST_F(KeyboardDeathTest, KeyPressedAfterTheEndOfInputEndsAsCtrlBreak) {
    EXPECT_EXIT(
        {
            typeKeys("");
            keyboard::endOfInput();
            KeyPressed();
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

// The end of input takes effect only once the queue is empty, unlike a break, which goes ahead of
// waiting keys.
TEST_F(KeyboardDeathTest, KeysTypedBeforeTheEndAreStillDelivered) {
    EXPECT_EXIT(
        {
            typeKeys("");
            keyboard::pushKey('a');
            keyboard::endOfInput();
            if (!KeyPressed() || ReadKey() != 'a') {
                Halt(1);
            }
            Halt(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The script has no Enter, so the line never completes and Read must not return its half.
TEST_F(KeyboardDeathTest, LineInputAfterTheEndOfInputEndsAsCtrlBreak) {
    EXPECT_EXIT(
        {
            typeKeys("half a line");
            std::string text;
            Read(text);
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

struct BreakPoint {
    const char* what;
    void (*action)();
};

// GoogleTest finds this by its name and prints the parameter's label instead of raw bytes.
void PrintTo(const BreakPoint& c, std::ostream* out) {
    *out << c.what;
}

// Keyboard already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CtrlBreakEnds : public Keyboard, public ::testing::WithParamInterface<BreakPoint> {};

TEST_P(CtrlBreakEnds, AtTheNextKeyboardReadOrScreenOutput) {
    EXPECT_EXIT(
        {
            typeKeys("");
            keyboard::pushKey('a');  // a key waiting does not hide the break
            keyboard::pushCtrlBreak();
            GetParam().action();
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

// The labels become test names, so each must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Operations, CtrlBreakEnds,
                         ::testing::Values(BreakPoint{"Write", [] { Write("x"); }},
                                           BreakPoint{"WriteLn", [] { WriteLn(); }},
                                           BreakPoint{"ClrScr", [] { ClrScr(); }},
                                           BreakPoint{"KeyPressed", [] { KeyPressed(); }},
                                           BreakPoint{"ReadKey", [] { ReadKey(); }},
                                           BreakPoint{"ReadLn", [] { ReadLn(); }}),
                         [](const auto& info) { return std::string(info.param.what); });

// The first Read takes a from the typed line and leaves b at hand; the break still ends the second
// Read.
TEST_F(KeyboardDeathTest, CtrlBreakEndsAReadFromTheLineAlreadyTyped) {
    EXPECT_EXIT(
        {
            typeKeys("ab\r");
            char c = 0;
            Read(c);
            keyboard::pushCtrlBreak();
            Read(c);
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

// Delay, Sound and NoSound let the pending break pass, and Halt keeps its own code: 7 shows that
// the last call was reached.
TEST_F(KeyboardDeathTest, CtrlBreakWaitsForTheNextReadOrOutput) {
    EXPECT_EXIT(
        {
            typeKeys("");
            keyboard::pushCtrlBreak();
            Delay(1);
            Sound(440);
            NoSound();
            Halt(7);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace morv::platform
