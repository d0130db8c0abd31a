// The one-line notation of a rule set: what it takes, what it refuses and why.
#include "simulation/rule_notation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "simulation/named_rules.hpp"

namespace morv::simulation {
namespace {

// Checks the notation from both sides: a text becomes ten numbers and a switch, and those print
// back as the same text. Tables of accepted and refused texts drive most of the tests, and the
// last test checks the sentences that describe a rule set. The tests of good texts go through this
// helper, which takes the rules out of the parser's result. On a refusal it records a failure and
// hands back default rules, so the calling test runs on but cannot pass. The refusal test calls
// the parser itself, because there the problem text is the wanted result.
Rules parsed(std::string_view text) {
    auto result = parseRuleNotation(text);
    if (const auto* problem = std::get_if<std::string>(&result)) {
        // ADD_FAILURE, because an ASSERT returns without a value and does not compile in a
        // function that returns Rules.
        ADD_FAILURE() << text << ": " << *problem;
        return Rules{};
    }
    return std::get<Rules>(result);
}

// The ten values stand in the order of the text: existence minimum and maximum, birth minimum and
// maximum, military number, first for the goods and then for the bads. 'goods -48-207/-48--48/207'
// gives -48, 207, -48, -48, 207: a dash at the start of a number is its sign, a dash after a digit
// separates. The switch is stored the other way round from the word, so 'insurrection' is false.
struct Accepted {
    std::string_view text;
    TypedRules typed;
    bool insurrectionOff;
};

// Each canonical text names these ten values and switch, and prints back to itself.
const Accepted AcceptedTexts[] = {
    {"goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection", {2, 3, 3, 3, 4, 2, 3, 3, 3, 4}, false},
    {"goods 1-3/3-5/4 bads 1-3/3-5/4 no-insurrection", {1, 3, 3, 5, 4, 1, 3, 3, 5, 4}, true},
    {"goods 0-8/1-8/1 bads 0-0/8-8/8 insurrection", {0, 8, 1, 8, 1, 0, 0, 8, 8, 8}, false},
    // The extremes a picture file holds: the bytes 0 and 255, less 48.
    {"goods -48-207/-48--48/207 bads 207--48/-1-10/-48 insurrection",
     {-48, 207, -48, -48, 207, 207, -48, -1, 10, -48},
     false},
    // A minimum above its maximum is an interval in which nothing lives.
    {"goods 5-3/3-3/0 bads 2-3/9-1/0 no-insurrection", {5, 3, 3, 3, 0, 2, 3, 9, 1, 0}, true},
};

TEST(RuleNotation, AcceptedTextsGiveTheirValuesAndPrintBackToThemselves) {
    for (const Accepted& a : AcceptedTexts) {
        const Rules rules = parsed(a.text);
        EXPECT_EQ(rules.typed, a.typed) << a.text;
        EXPECT_EQ(rules.insurrectionOff, a.insurrectionOff) << a.text;
        // This holds only for canonical texts, with single blanks between the words, so a row with
        // wider spacing does not belong in this table.
        EXPECT_EQ(ruleNotation(rules), a.text);
    }
}

// One place at a time takes each value while the others stay at 3, so a number that is printed or
// read in the wrong place shows up as a difference.
TEST(RuleNotation, EveryValueAPictureFileHoldsRoundTripsInEveryPlace) {
    for (int place = 0; place < RuleNumberCount; ++place) {
        for (int v = LowestRuleValue; v <= HighestRuleValue; ++v) {
            Rules rules;
            rules.typed.fill(3);
            rules.typed[static_cast<std::size_t>(place)] = static_cast<std::int16_t>(v);
            // Both switch words get their turn along the way. The remainder of a negative odd
            // number is -1 and not 1, so the comparison is with 0: -48 turns insurrection off, -47
            // leaves it on.
            rules.insurrectionOff = v % 2 == 0;
            const std::string text = ruleNotation(rules);
            EXPECT_EQ(parsed(text), rules) << text;
        }
    }
}

// Covers blanks before the first word, after the last one and in runs between them. Two refusals
// would compare equal as default rules, but the helper has then already failed the test.
TEST(RuleNotation, BlanksBetweenTheWordsMayBeManyAndTabs) {
    EXPECT_EQ(parsed("  goods 2-3/3-3/4 \t bads   2-3/3-3/4  insurrection \t"),
              parsed("goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection"));
}

// The problem is compared as a whole, so a change to the parser's wording has to be made in these
// rows too.
struct Refused {
    std::string_view text;
    std::string_view problem;  // the one line the parser gives
};

// The rows pin down which complaint a text gets. '3--' has a separator but only a bare sign after
// it, so it is not two numbers, although '-48--48' is accepted. '03' and '-0' are refused even
// though their values are in range; they could not print back as typed. 99999999999 does not fit
// in 32 bits and must still be reported as out of range with all its digits, neither wrapped nor
// called a non-number.
const Refused RefusedTexts[] = {
    {"",
     "the rule set is empty (a rule set reads like 'goods 2-3/3-3/4 bads 2-3/3-3/4 "
     "insurrection')"},
    {"bads 2-3/3-3/4 goods 2-3/3-3/4 insurrection",
     "'bads' where the rule set begins with 'goods' (a rule set reads like 'goods 2-3/3-3/4 "
     "bads 2-3/3-3/4 insurrection')"},
    {"goods",
     "the goods' rules are missing (a rule set reads like 'goods 2-3/3-3/4 bads "
     "2-3/3-3/4 insurrection')"},
    {"goods 2-3/3-3 bads 2-3/3-3/4 insurrection",
     "the goods' rules '2-3/3-3' are not existence/birth/military like 2-3/3-3/4"},
    {"goods 2-3/3-3/4/5 bads 2-3/3-3/4 insurrection",
     "the goods' rules '2-3/3-3/4/5' are not existence/birth/military like 2-3/3-3/4"},
    {"goods 2/3-3/4 bads 2-3/3-3/4 insurrection",
     "the goods' existence interval '2' is not two numbers like 2-3"},
    {"goods 2-3/3-x/4 bads 2-3/3-3/4 insurrection",
     "the goods' birth interval '3-x' is not two numbers like 2-3"},
    {"goods 2-3/3-3/4 bads 2-3/3--/4 insurrection",
     "the bads' birth interval '3--' is not two numbers like 2-3"},
    {"goods 2-3/3-3/four bads 2-3/3-3/4 insurrection",
     "the goods' military number 'four' is not a whole number"},
    {"goods 2-3/3-3/4 bads 2-3/3-3/+4 insurrection",
     "the bads' military number '+4' is not a whole number"},
    {"goods 2-03/3-3/4 bads 2-3/3-3/4 insurrection",
     "the goods' existence interval's maximum '03' has a leading zero"},
    {"goods 2-3/3-3/4 bads -0-3/3-3/4 insurrection",
     "the bads' existence interval's minimum '-0' is 0 written with a sign"},
    {"goods 2-3/3-208/4 bads 2-3/3-3/4 insurrection",
     "the goods' birth interval's maximum 208 is outside -48..207, what a picture file holds"},
    {"goods 2-3/3-3/4 bads 2-3/3-3/-49 insurrection",
     "the bads' military number -49 is outside -48..207, what a picture file holds"},
    {"goods 2-3/3-3/99999999999 bads 2-3/3-3/4 insurrection",
     "the goods' military number 99999999999 is outside -48..207, what a picture file holds"},
    {"goods 2-3/3-3/4",
     "the bads' part is missing (a rule set reads like 'goods 2-3/3-3/4 bads "
     "2-3/3-3/4 insurrection')"},
    {"goods 2-3/3-3/4 bad 2-3/3-3/4 insurrection",
     "'bad' where 'bads' should follow the goods' rules (a rule set reads like 'goods "
     "2-3/3-3/4 bads 2-3/3-3/4 insurrection')"},
    {"goods 2-3/3-3/4 bads",
     "the bads' rules are missing (a rule set reads like 'goods "
     "2-3/3-3/4 bads 2-3/3-3/4 insurrection')"},
    {"goods 2-3/3-3/4 bads 2-3/3-3/4",
     "the insurrection switch is missing: end with 'insurrection' or 'no-insurrection'"},
    {"goods 2-3/3-3/4 bads 2-3/3-3/4 on",
     "the insurrection switch 'on' is neither 'insurrection' nor 'no-insurrection'"},
    {"goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection please",
     "'please' follows the insurrection switch, which ends the rule set"},
    {"goods 2-3,3-3,4 bads 2-3/3-3/4 insurrection",
     "the goods' rules '2-3,3-3,4' are not existence/birth/military like 2-3/3-3/4"},
};

TEST(RuleNotation, RefusedTextsSayWhichPartIsWrongInOneLine) {
    for (const Refused& r : RefusedTexts) {
        auto result = parseRuleNotation(r.text);
        // Has to be an ASSERT: had the text been accepted, the std::get below would throw.
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << r.text;
        EXPECT_EQ(std::get<std::string>(result), r.problem) << r.text;
        // Also guards the table itself, since a line break in both the expected and the actual
        // text would pass the comparison above.
        EXPECT_EQ(std::get<std::string>(result).find('\n'), std::string::npos);
    }
}

TEST(RuleNotation, TheWordsSayWhatEachNumberDoes) {
    // Only fragments of the description are looked up, so the text around them may change freely.
    // Here the military number 4 lies above the existence maximum 3, so a plain good that lives on
    // never counts 4 neighbours, and the sentence has to say so.
    const std::string classic = rulesInWords(parsed("goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection"));
    EXPECT_NE(classic.find("goods: a plain good lives on with 2 to 3 plain good neighbours; the "
                           "military number 4 is never reached that way."),
              std::string::npos)
        << classic;
    EXPECT_NE(classic.find("With 7 or more it goes over to the bads unless a military good "
                           "stands within 3 cells."),
              std::string::npos)
        << classic;
    // Birth 3-3 has equal ends and reads 'exactly 3', not '3 to 3'. Three plain units reach that
    // weight, and so do one plain and one military, 1 + 2.
    EXPECT_NE(classic.find("is born bad when their weight (plain 1, military 2) is exactly 3."),
              std::string::npos)
        << classic;
    // Now the military number 2 lies inside existence 1-3, so it can be reached, and the switch is
    // off, which changes the sentence on over-crowding.
    const std::string off = rulesInWords(parsed("goods 1-3/3-5/2 bads 1-3/3-5/2 no-insurrection"));
    EXPECT_NE(off.find("lives on with 1 to 3 plain good neighbours and turns military with "
                       "exactly 2. Over-crowded, it dies (no insurrection)."),
              std::string::npos)
        << off;
    // The rule says 1-3 but the words say 2 to 3: a military unit's own weight of 2 is part of the
    // sum, so a weight of 1 cannot occur.
    EXPECT_NE(off.find("A military bad lives on when its block weighs 2 to 3, its own 2 included, "
                       "and stays military only at exactly 2."),
              std::string::npos)
        << off;
}

}  // namespace
}  // namespace morv::simulation
