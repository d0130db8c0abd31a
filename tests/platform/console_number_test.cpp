/*
 * Checks the reading of 16 bit whole numbers from typed lines: which spellings are accepted, what
 * stays unread after a number, and how bad input ends the program. Keys come from a scripted front
 * end, and Read takes them through the line buffer that the text tests use as well. Accepted input
 * is read in the test process itself. Bad input halts the program, so those cases run in a child
 * process whose exit code is checked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console_scripted_front_end.hpp"
#include "platform/pc/line_input.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {
namespace {

using testing::typeKeys;

class NumberInput : public ::testing::Test {
  protected:
    // The key queue, the line buffer and the front end are shared by the whole program, so each
    // test has to leave them empty.
    void TearDown() override {
        testing::forgetKeys();
        setFrontEnd(nullptr);
    }
};

struct NumberRead {
    const char* what;
    std::string keys;
    std::vector<std::int16_t> values;  // read one after the other, then ReadLn
};

void PrintTo(const NumberRead& c, std::ostream* out) {
    *out << c.what;
}

class ReadingNumbers : public NumberInput, public ::testing::WithParamInterface<NumberRead> {};

TEST_P(ReadingNumbers, ReadsTheValuesInOneStatement) {
    const auto& read = GetParam();
    auto& frontEnd = typeKeys(read.keys);
    std::vector<std::int16_t> values;
    // One Read for each expected value; the number of values in the table decides how many are
    // taken from the script.
    for (std::size_t i = 0; i < read.values.size(); ++i) {
        std::int16_t value = 0;
        Read(value);
        values.push_back(value);
    }
    ReadLn();
    EXPECT_EQ(values, read.values);
    EXPECT_TRUE(frontEnd.scriptUsedUp());
    EXPECT_EQ(lineInput::unread(), "");
}

// Blanks and empty lines before a number are skipped, so two numbers may stand on one line or on
// two. A minus sign goes before the dollar: -$10 is -16. Whatever follows the last value on its
// line is dropped by the closing ReadLn.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadingNumbers,
    ::testing::Values(NumberRead{"plain", "3\r", {3}}, NumberRead{"blanks before", "   7\r", {7}},
                      NumberRead{"empty lines skipped", "\r\r  \r5\r", {5}},
                      NumberRead{"plus sign", "+3\r", {3}}, NumberRead{"hexadecimal", "$A\r", {10}},
                      NumberRead{"hexadecimal lower case", "$ff\r", {255}},
                      NumberRead{"negative hexadecimal", "-$10\r", {-16}},
                      NumberRead{"lowest", "-32768\r", {-32768}},
                      NumberRead{"highest", "32767\r", {32767}},
                      NumberRead{"leading zeros", "000000000000012\r", {12}},
                      NumberRead{"two on one line", "2 3\r", {2, 3}},
                      NumberRead{"two on two lines", "2\r3\r", {2, 3}},
                      NumberRead{"third on the line dropped", "1 2 3\r", {1, 2}},
                      NumberRead{"trailing blanks dropped", "4   \r", {4}}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.what)) {
            // Only blanks are replaced, so a case's text may hold nothing but letters, digits and
            // blanks, or googletest refuses the name.
            name += (c == ' ') ? '_' : c;
        }
        return name;
    });

TEST_F(NumberInput, TheBlankAfterTheNumberStaysUnread) {
    typeKeys("12 x\r");
    std::int16_t value = 0;
    Read(value);
    EXPECT_EQ(value, 12);
    // Reading stops at the blank without taking it, so a following read of a character would get
    // it.
    EXPECT_EQ(lineInput::unread(), " x\r\n");
}

TEST_F(NumberInput, ANumberDroppedByReadLnIsNotReadNext) {
    typeKeys("1 2 3\r9\r");
    std::int16_t first = 0;
    std::int16_t second = 0;
    Read(first);
    Read(second);
    // Drops the 3 along with the rest of its line; without this call the next read would give 3
    // and not 9.
    ReadLn();
    std::int16_t next = 0;
    Read(next);
    EXPECT_EQ(next, 9);
}

TEST_F(NumberInput, EchoesTheTypedLinesAsTheUserSeesThem) {
    auto& frontEnd = typeKeys("\r 4\r5\r");
    std::int16_t a = 0;
    std::int16_t b = 0;
    Read(a);
    Read(b);
    ReadLn();
    EXPECT_EQ(frontEnd.output, "\n 4\n5\n");
}

struct BadNumber {
    const char* what;
    std::string keys;
    int exitCode;
};

void PrintTo(const BadNumber& c, std::ostream* out) {
    *out << c.what;
}

class RejectingNumbers : public NumberInput, public ::testing::WithParamInterface<BadNumber> {};

TEST_P(RejectingNumbers, StopsWithTheRunTimeError) {
    const auto& bad = GetParam();
    // The block runs in a child process. If the number were accepted, Halt(0) would end the child
    // with code 0, which does not match and fails the case.
    EXPECT_EXIT(
        {
            typeKeys(bad.keys);
            std::int16_t value = 0;
            Read(value);
            Halt(0);
        },
        ::testing::ExitedWithCode(bad.exitCode), "");
}

// Code 106 is for text that is no number or does not fit 32 bits, 201 for a number that fits 32
// bits but not 16. Decimals are held to the signed range, so 2147483648 gives 106, while
// hexadecimal may use all 32 bits. $FFFF counts as 65535 and is not wrapped to -1, so it gives
// 201.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectingNumbers,
    ::testing::Values(BadNumber{"letter", "x\r", 106}, BadNumber{"digit then letter", "1x\r", 106},
                      BadNumber{"decimal point", "3.5\r", 106}, BadNumber{"sign alone", "+\r", 106},
                      BadNumber{"two signs", "--1\r", 106}, BadNumber{"dollar alone", "$\r", 106},
                      BadNumber{"not a hexadecimal digit", "$G\r", 106},
                      BadNumber{"sign after dollar", "$-1\r", 106},
                      BadNumber{"digits beyond 32 bits", "4294967296\r", 106},
                      BadNumber{"decimal beyond signed 32 bits", "2147483648\r", 106},
                      BadNumber{"negative beyond signed 32 bits", "-2147483649\r", 106},
                      BadNumber{"hexadecimal beyond 32 bits", "$100000000\r", 106},
                      BadNumber{"above 16 bits", "40000\r", 201},
                      BadNumber{"just above", "32768\r", 201},
                      BadNumber{"just below", "-32769\r", 201},
                      BadNumber{"largest 32 bit decimal", "2147483647\r", 201},
                      BadNumber{"smallest 32 bit decimal", "-2147483648\r", 201},
                      BadNumber{"largest 32 bit hexadecimal", "$FFFFFFFF\r", 201},
                      BadNumber{"hexadecimal above 16 bits", "$FFFF\r", 201}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.what)) {
            name += (c == ' ') ? '_' : c;
        }
        return name;
    });

}  // namespace
}  // namespace morv::platform
