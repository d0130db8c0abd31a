// The one reader of numbers: the whole text is the number, nothing else.
#include "options/number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace morv::options {
namespace {

// Leading zeros do not make a number octal: 007 is 7. The largest value here is 2^64 - 1, the last
// that fits.
TEST(ParseNumber, WholeNumbersAreTheWholeText) {
    EXPECT_EQ(parseNumber<std::uint64_t>("0"), 0u);
    EXPECT_EQ(parseNumber<std::uint64_t>("42"), 42u);
    EXPECT_EQ(parseNumber<std::uint64_t>("007"), 7u);
    EXPECT_EQ(parseNumber<std::uint64_t>("18446744073709551615"),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(parseNumber<int>("-48"), -48);
    EXPECT_EQ(parseNumber<std::int16_t>("207"), 207);
    // Reading must not stop at the first odd character: 1x and 1.0 are refused, not taken as 1.
    for (const char* wrong : {"", " 1", "1 ", "+1", "1x", "x1", "1.0", "0x10", "1e3", "--1", "-"}) {
        EXPECT_EQ(parseNumber<int>(wrong), std::nullopt) << '"' << wrong << '"';
        EXPECT_EQ(parseNumber<std::uint64_t>(wrong), std::nullopt) << '"' << wrong << '"';
    }
}

// 2^64 is one too many, and -1 must not wrap round to the largest unsigned value. For 16 bits,
// -32768 is still in and -32769 is out.
TEST(ParseNumber, OutOfTheTypesRangeIsNoNumber) {
    EXPECT_EQ(parseNumber<std::uint64_t>("18446744073709551616"), std::nullopt);
    EXPECT_EQ(parseNumber<std::uint64_t>("-1"), std::nullopt);
    EXPECT_EQ(parseNumber<std::int16_t>("32768"), std::nullopt);
    EXPECT_EQ(parseNumber<std::int16_t>("-32769"), std::nullopt);
    EXPECT_EQ(parseNumber<std::int16_t>("-32768"), -32768);
}

// Digits may be absent on one side of the point, as in .25 and 2., but not on both.
TEST(ParseNumber, DecimalsInThePlainForms) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"0.3", 0.3}, Case{".25", 0.25}, Case{"1", 1.0}, Case{"-0.5", -0.5},
                          Case{"1e-3", 0.001}, Case{"2.", 2.0}}) {
        const auto value = parseNumber<double>(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
    }
    // NaN equals nothing, itself included, so isnan() has to ask. A refused text would turn into 0
    // and fail.
    EXPECT_TRUE(std::isnan(parseNumber<double>("nan").value_or(0)));
    // What a C library's reader takes beyond the plain forms, and what is out of range.
    for (const char* wrong : {"", " 0.3", "0.3 ", "+0.3", "0x0.8", "0X1p-1", "0.3%", "1,5", "half",
                              "1e400", "1e-400", "."}) {
        // 1e400 is beyond the largest double and 1e-400 below the smallest; both are refused, not
        // turned into infinity or zero.
        EXPECT_EQ(parseNumber<double>(wrong), std::nullopt) << '"' << wrong << '"';
    }
}

}  // namespace
}  // namespace morv::options
