// The 80 x 25 text screen model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/screen.hpp"

namespace morv::platform {
namespace {

// A row of the text screen without its trailing blanks.
std::string textRow(int row) {
    // The cells lie row after row in one array, so row 2 covers cells 160 to 239.
    std::string text(screen::textCells.begin() + row * screen::TextColumns,
                     screen::textCells.begin() + (row + 1) * screen::TextColumns);
    // On a blank row nothing is found; npos + 1 wraps to 0, so the whole text is erased and the
    // row compares as empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The screen is global state, so it is cleared before each test and again afterwards, for whatever
// runs next in the process.
class TextScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { screen::clearText(); }
    void TearDown() override { screen::clearText(); }
};

struct PutTextCase {
    const char* name;
    std::string text;
    std::vector<std::string> rows;  // the first rows; all below are blank
    int column;
    int row;
};

void PrintTo(const PutTextCase& c, std::ostream* out) {
    *out << c.name;
}

// Joins the parameter to the clearing fixture, so each case starts on a blank screen with the
// cursor at the top left.
class PutTextTest : public TextScreenTest, public ::testing::WithParamInterface<PutTextCase> {};

TEST_P(PutTextTest, PlacesTextAndCursor) {
    const PutTextCase& c = GetParam();
    screen::putText(c.text);
    for (int row = 0; row < screen::TextRows; ++row) {
        const std::string expected =
            row < static_cast<int>(c.rows.size()) ? c.rows[static_cast<std::size_t>(row)] : "";
        EXPECT_EQ(textRow(row), expected) << "row " << row;
    }
    EXPECT_EQ(screen::cursorColumn, c.column);
    EXPECT_EQ(screen::cursorRow, c.row);
}

// The wrap comes with the eightieth character itself, not with the next one: after 80 the cursor
// is already at column 0 of row 1, and an 81st lands there and leaves it at column 1.
INSTANTIATE_TEST_SUITE_P(
    ControlCharacters, PutTextTest,
    ::testing::Values(
        PutTextCase{"LineFeedStartsTheNextLine", "Goods\nBads", {"Goods", "Bads"}, 4, 1},
        PutTextCase{"CarriageReturnOverwritesFromLineStart", "abcd\rXY", {"XYcd"}, 2, 0},
        PutTextCase{"CrLfEndsALine", "yes\r\nno", {"yes", "no"}, 2, 1},
        PutTextCase{"BackspaceStepsLeftWithoutErasing", "abc\b", {"abc"}, 2, 0},
        PutTextCase{"BackspaceThenCharacterReplaces", "abc\bZ", {"abZ"}, 3, 0},
        PutTextCase{"BackspaceStopsAtColumnZero", "\b\bZ", {"Z"}, 1, 0},
        PutTextCase{"BackspaceDoesNotClimbToThePreviousLine", "ab\n\bZ", {"ab", "Z"}, 1, 1},
        PutTextCase{
            "EightyCharactersFillALine", std::string(80, 'x'), {std::string(80, 'x')}, 0, 1},
        PutTextCase{"EightyFirstCharacterWraps",
                    std::string(80, 'x') + "y",
                    {std::string(80, 'x'), "y"},
                    1,
                    1},
        PutTextCase{"CodePageCharactersAreKept", "\x82\xDB", {"\x82\xDB"}, 2, 0}),
    [](const ::testing::TestParamInfo<PutTextCase>& info) { return info.param.name; });

TEST_F(TextScreenTest, ScrollsUpPastTheLastRow) {
    for (int i = 0; i < 25; ++i) {
        screen::putText("line " + std::to_string(i) + "\n");
    }
    screen::putText("last");
    EXPECT_EQ(textRow(0), "line 1");
    EXPECT_EQ(textRow(23), "line 24");
    EXPECT_EQ(textRow(24), "last");
    EXPECT_EQ(screen::cursorColumn, 4);
    EXPECT_EQ(screen::cursorRow, 24);
}

TEST_F(TextScreenTest, WrappingOnTheLastRowScrolls) {
    screen::putText("top\n");
    // After top the cursor is on row 1, and 23 line feeds bring it to row 24 without scrolling. So
    // top goes only when the 80 characters wrap, and they move up to row 23.
    screen::putText(std::string(23, '\n'));
    screen::putText(std::string(80, 'z'));
    EXPECT_EQ(textRow(0), "");
    EXPECT_EQ(textRow(23), std::string(80, 'z'));
    EXPECT_EQ(textRow(24), "");
    EXPECT_EQ(screen::cursorColumn, 0);
    EXPECT_EQ(screen::cursorRow, 24);
}

TEST_F(TextScreenTest, ClearTextBlanksAndHomesTheCursor) {
    screen::putText("Thank you\nfor your collaboration.");
    screen::clearText();
    for (std::uint8_t cell : screen::textCells) {
        ASSERT_EQ(cell, ' ');
    }
    EXPECT_EQ(screen::cursorColumn, 0);
    EXPECT_EQ(screen::cursorRow, 0);
}

}  // namespace
}  // namespace morv::platform
