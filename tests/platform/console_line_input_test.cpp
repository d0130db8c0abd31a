/*
 * Checks how a typed line is edited, echoed, stored and then read piece by piece. Each test
 * scripts its keys with typeKeys, which installs a front end that feeds them one at a time and
 * collects the echo. Read and ReadLn then take from a line buffer that is shared by the whole
 * program, and lineInput::unread shows what is left in it. Since keys, buffer and front end
 * outlive a test, the fixture clears them afterwards.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "console_scripted_front_end.hpp"
#include "platform/pc/line_input.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {
namespace {

using testing::typeKeys;

class LineInput : public ::testing::Test {
  protected:
    // Drops leftover keys and unread text, then removes the scripted front end, so nothing reaches
    // the next test.
    void TearDown() override {
        testing::forgetKeys();
        setFrontEnd(nullptr);
    }
};

struct TypedLine {
    const char* what;
    std::string keys;
    std::string stored;
    std::string echo;
};

void PrintTo(const TypedLine& c, std::ostream* out) {
    *out << c.what;
}

class LineEditing : public LineInput, public ::testing::WithParamInterface<TypedLine> {};

TEST_P(LineEditing, StoresAndEchoesWhatIsTyped) {
    const auto& line = GetParam();
    auto& frontEnd = typeKeys(line.keys);
    std::string text;
    Read(text);
    EXPECT_EQ(text, line.stored);
    EXPECT_EQ(frontEnd.output, line.echo);
    // A string read takes the characters and leaves the line end in the buffer.
    EXPECT_EQ(lineInput::unread(), "\r\n");
    EXPECT_TRUE(frontEnd.scriptUsedUp());
}

// An erased character is echoed as backspace, blank, backspace. The string with extended keys
// gives its length, 9, because it holds zero bytes that would otherwise end it. The literal after
// \x1b is split so that "de" is not read as more hexadecimal digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    ::testing::Values(TypedLine{"plain", "abc\r", "abc", "abc\n"},
                      TypedLine{"backspace erases one", "abx\bc\r", "abc", "abx\b \bc\n"},
                      TypedLine{"backspace on nothing", "\b\ba\r", "a", "a\n"},
                      TypedLine{"esc erases all",
                                "abc\x1b"
                                "de\r",
                                "de", "abc\b \b\b \b\b \bde\n"},
                      TypedLine{"esc on nothing", "\x1b\x1bok\r", "ok", "ok\n"},
                      TypedLine{"extended keys ignored with their scan code",
                                std::string("a\0Hb\0K\0S\r", 9), "ab", "ab\n"},
                      TypedLine{"control characters ignored but Tab kept, echoed as a blank",
                                "a\tb\x01\x7f\r", "a\tb", "a b\n"},
                      TypedLine{"upper half of the code page kept", "\xe9t\xe9\r", "\xe9t\xe9",
                                "\xe9t\xe9\n"},
                      TypedLine{"empty line", "\r", "", "\n"}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.what)) {
            // Test names may hold just letters, digits and underscores. The cast keeps isalnum
            // from getting a negative value.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// The last four of 130 characters are neither stored nor echoed.
TEST_F(LineInput, KeepsAtMost126Characters) {
    auto& frontEnd = typeKeys(std::string(130, 'x') + "\r");
    std::string text;
    Read(text);
    EXPECT_EQ(text, std::string(126, 'x'));
    EXPECT_EQ(frontEnd.output, std::string(126, 'x') + "\n");
}

// The 127th x is dropped on entry, so the backspace removes the 126th and leaves 125 before the y.
TEST_F(LineInput, ErasingAtTheLimitMakesRoomAgain) {
    typeKeys(std::string(127, 'x') + "\by\r");
    std::string text;
    Read(text);
    EXPECT_EQ(text, std::string(125, 'x') + "y");
}

TEST_F(LineInput, LineEndsWithCarriageReturnAndLineFeed) {
    typeKeys("ab\r");
    char c = 0;
    Read(c);
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(lineInput::unread(), "b\r\n");
    Read(c);
    Read(c);
    EXPECT_EQ(c, '\r');
    EXPECT_EQ(lineInput::unread(), "\n");
}

TEST_F(LineInput, StringReadStopsAtTheLineEndAndLeavesItUnread) {
    typeKeys("name.pic\r");
    std::string text;
    Read(text);
    EXPECT_EQ(text, "name.pic");
    Read(text);  // the line end is still there: nothing more
    EXPECT_EQ(text, "");
    ReadLn();
    EXPECT_EQ(lineInput::unread(), "");
}

// With an empty buffer ReadLn waits for a whole line and throws it away.
TEST_F(LineInput, ReadLnTypesALineWhenNothingIsUnread) {
    auto& frontEnd = typeKeys("skip me\rz\r");
    ReadLn();
    char c = 0;
    Read(c);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(frontEnd.output, "skip me\nz\n");
}

// A prompt, one character of the typed line, the rest of the line dropped.
char askLikeTheDialogue(std::string_view prompt) {
    Write(prompt);
    char answer = 0;
    Read(answer);
    ReadLn();
    return answer;
}

TEST_F(LineInput, YesNoTakesTheFirstCharacterAndDropsTheRest) {
    auto& frontEnd = typeKeys("yes\rno\r Y\r");
    EXPECT_EQ(askLikeTheDialogue("A?"), 'y');
    EXPECT_EQ(askLikeTheDialogue("B?"), 'n');
    // The blank typed before the Y is the first character, so it is the answer.
    EXPECT_EQ(askLikeTheDialogue("C?"), ' ');
    EXPECT_EQ(frontEnd.output, "A?yes\nB?no\nC? Y\n");
    EXPECT_TRUE(frontEnd.scriptUsedUp());
    EXPECT_EQ(lineInput::unread(), "");
}

// Read takes the carriage return itself as the answer. Only the line feed is left, which ReadLn
// does not take for a line end, so it has one more line typed and drops that too.
TEST_F(LineInput, EmptyYesNoAnswerNeedsOneMoreLine) {
    auto& frontEnd = typeKeys("\rignored y\rn\r");
    EXPECT_EQ(askLikeTheDialogue("A?"), '\r');
    EXPECT_EQ(askLikeTheDialogue("B?"), 'n');
    EXPECT_EQ(frontEnd.output, "A?\nignored y\nB?n\n");
}

TEST_F(LineInput, WriteLnEndsTheLine) {
    auto& frontEnd = typeKeys("");
    WriteLn("first");
    WriteLn();
    Write("x");
    EXPECT_EQ(frontEnd.output, "first\n\nx");
}

}  // namespace
}  // namespace morv::platform
