// The command line of `morv sweep`: rule ranges, the rules file and every
// problem that must show before any work starts.
#include "commands/sweep_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "simulation/named_rules.hpp"
#include "support/case_names.hpp"
#include "support/file_fixtures.hpp"

namespace morv::commands {
namespace {

using simulation::Interval;
using simulation::TypedRules;

// Unwraps the list, which is the variant's first alternative. A refused text is recorded as a
// failure without ending the test, and an empty list goes back to the caller.
std::vector<std::int16_t> values(std::string_view text) {
    auto parsed = parseRuleValues(text);
    if (auto* problem = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << text << ": " << *problem;
        return {};
    }
    return std::get<0>(parsed);
}

// Values keep the order in which they are typed, and a repeat is dropped where it comes again: in
// "3-3,2-4" the 3 is already there, so 2-4 adds only 2 and 4.
TEST(RuleRanges, ValuesRangesAndListsWithoutRepeats) {
    EXPECT_EQ(values("4"), (std::vector<std::int16_t>{4}));
    EXPECT_EQ(values("1-3"), (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(values("0,5-6,2"), (std::vector<std::int16_t>{0, 5, 6, 2}));
    EXPECT_EQ(values("3-3,2-4"), (std::vector<std::int16_t>{3, 2, 4}));
    // 207 is the highest value accepted; 208 is among the refused texts below.
    EXPECT_EQ(values("207"), (std::vector<std::int16_t>{207}));
}

TEST(RuleRanges, IntervalsPairEveryMinimumWithEveryMaximumNotBelowIt) {
    auto parsed = parseRuleIntervals("1-3:2-4");
    ASSERT_TRUE(std::holds_alternative<std::vector<Interval>>(parsed));
    // The minimum varies slowest. Three minimums times three maximums make nine pairs, and leaving
    // out 3:2 gives these eight. Rule sets are counted and numbered from such lists, so the order
    // matters as well as the content.
    EXPECT_EQ(
        std::get<0>(parsed),
        (std::vector<Interval>{{1, 2}, {1, 3}, {1, 4}, {2, 2}, {2, 3}, {2, 4}, {3, 3}, {3, 4}}));
    // Without a colon the one list serves as both minimums and maximums: nine pairs, less 3:2, 4:2
    // and 4:3, leave six.
    parsed = parseRuleIntervals("2-4");
    ASSERT_TRUE(std::holds_alternative<std::vector<Interval>>(parsed));
    EXPECT_EQ(std::get<0>(parsed),
              (std::vector<Interval>{{2, 2}, {2, 3}, {2, 4}, {3, 3}, {3, 4}, {4, 4}}));
    parsed = parseRuleIntervals("3:3");
    ASSERT_TRUE(std::holds_alternative<std::vector<Interval>>(parsed));
    EXPECT_EQ(std::get<0>(parsed), (std::vector<Interval>{{3, 3}}));
}

class MalformedRange : public ::testing::TestWithParam<std::string> {};

// Only the presence of a message is checked here; the exact wording of several of these refusals
// is in the table of option problems further down.
TEST_P(MalformedRange, IsRefusedInWords) {
    const auto parsed = parseRuleIntervals(GetParam());
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_FALSE(std::get<std::string>(parsed).empty());
}

// Some of these texts are well formed but still give nothing: in "4-6:1-3" even the lowest minimum
// is above the highest maximum. The last one is too large for a 32-bit number. The lambda turns
// each text into a test name, since GoogleTest does not accept an empty name or signs such as ':'
// and '-'.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedRange,
                         ::testing::Values("", ":", "1-", "-1", "+1", "a", "1-3:", ":2", "1:2:3",
                                           "1--3", "1-3-5", "3-1", "1,", ",1", "208", "0-300",
                                           "5:3", "4-6:1-3", "1 - 3", "99999999999"),
                         [](const auto& info) { return morv::testing::spelledName(info.param); });

// The record's normal form: the same values give the same text, in their order.
TEST(RuleRanges, NormalFormsWriteAscendingRunsAsRanges) {
    // Only neighbours that rise by one are joined, and nothing is sorted, so "3,1" stays as it is.
    // "2,1,2,3" first loses its second 2 in the parse; in the remaining 2, 1, 3 no neighbour is
    // one above the last, so no range appears.
    const std::pair<std::string_view, std::string_view> lists[] = {
        {"1,2,3,5", "1-3,5"}, {"3,1", "3,1"},         {"1-2", "1-2"},
        {"7", "7"},           {"0,5-6,2", "0,5-6,2"}, {"4,5,6,7,9,10", "4-7,9-10"},
        {"2,1,2,3", "2,1,3"}};
    for (const auto& [text, normal] : lists) {
        EXPECT_EQ(normalRuleValues(values(text)), normal) << text;
    }
    // An interval text without a colon is written out with both sides, so that the short and the
    // long way to type the same intervals give one normal form.
    EXPECT_EQ(normalRuleIntervals("2-4"), "2-4:2-4");
    EXPECT_EQ(normalRuleIntervals("1,2,3:2-4"), "1-3:2-4");
    EXPECT_EQ(normalRuleIntervals("3:3"), "3:3");
}

TEST(RulesFile, TenNumbersALineCommentsAndBlankLines) {
    // The lines mix what the parser must take: spaces, commas or both between numbers, a comment
    // after the numbers, a carriage return before the line feed, and a last line without a line
    // feed. The last set also holds both ends of the accepted range, 207 and -48.
    const auto parsed = parseRulesFile(
        "# goods then bads, as typed\n"
        "2 3 3 3 4 2 3 3 3 4\n"
        "\n"
        "1,4, 3,3,9,  0 8 2 2 -1   # the last is below zero\r\n"
        "207 0 0 0 0 0 0 0 0 -48");
    ASSERT_TRUE(std::holds_alternative<std::vector<RulesLine>>(parsed));
    // A line of plain numbers says nothing about insurrection, so its switch stays empty and is
    // left for the command line to fill.
    EXPECT_EQ(std::get<0>(parsed),
              (std::vector<RulesLine>{{{2, 3, 3, 3, 4, 2, 3, 3, 3, 4}, std::nullopt},
                                      {{1, 4, 3, 3, 9, 0, 8, 2, 2, -1}, std::nullopt},
                                      {{207, 0, 0, 0, 0, 0, 0, 0, 0, -48}, std::nullopt}}));
}

TEST(RulesFile, ANotationOrANameHoldsItsSwitchToo) {
    // In the notation each side gives survival, birth and military, so "bads 1-8/0-207/-48"
    // becomes the last five numbers 1, 8, 0, 207, -48. The switch that comes with a line is true
    // when insurrection is off, which is why the "war" line yields false.
    const auto parsed = parseRulesFile(
        "goods 2-3/3-3/4 bads 1-8/0-207/-48 no-insurrection  # a comment\n"
        "  war\n"
        "2 3 3 3 4 2 3 3 3 4\n");
    // The streamed std::get runs only when the assertion fails; on success the variant holds no
    // string and the call would throw.
    ASSERT_TRUE(std::holds_alternative<std::vector<RulesLine>>(parsed))
        << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<0>(parsed),
              (std::vector<RulesLine>{{{2, 3, 3, 3, 4, 1, 8, 0, 207, -48}, true},
                                      {{1, 3, 3, 5, 4, 1, 3, 3, 5, 4}, false},
                                      {{2, 3, 3, 3, 4, 2, 3, 3, 3, 4}, std::nullopt}}));
}

TEST(RulesFile, AWrongLineIsNamed) {
    struct Case {
        const char* contents;
        const char* problem;
    };
    for (const Case& c : {
             Case{"2 3 3 3 4 2 3 3 3 4\n2 3 3 3 4 2 3 3 3\n",
                  "line 2: ten rule numbers expected, 9 found"},
             Case{"2 3 3 3 4 2 3 3 3 4 5", "line 1: ten rule numbers expected, 11 found"},
             Case{"\n\n2 3 3 3 4 2 3 x 3 4", "line 3: 'x' is not a whole number from -48 to 207"},
             Case{"2 3 3 3 4 2 3 208 3 4", "line 1: '208' is not a whole number from -48 to 207"},
             Case{"2 3 3 3 4 2 3 -49 3 4", "line 1: '-49' is not a whole number from -48 to 207"},
             Case{"# only a comment\n\n", "no rule set in it"},
             Case{"2 3 3 3 4 2 3 3 3 4\ngoods 2-3/3-3/4 bads 2-3/3-9/4",
                  "line 2: the insurrection switch is missing: end with 'insurrection' or "
                  "'no-insurrection'"},
             Case{"goods 2-3/3-3/4 bads 2-3/3-3/300 insurrection",
                  "line 1: the bads' military number 300 is outside -48..207, what a picture "
                  "file holds"},
             Case{"", "no rule set in it"},
         }) {
        const auto parsed = parseRulesFile(c.contents);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.contents;
        EXPECT_EQ(std::get<std::string>(parsed), c.problem);
    }
}

// Lets a test write its arguments as a braced list. The views do not own their text, so a string
// passed in, such as the path of a rules file, must outlive the call.
std::variant<SweepOptions, SweepProblem> parse(std::vector<std::string_view> arguments) {
    return parseSweepOptions(arguments);
}

TEST(SweepOptions, DefaultsCoverTheSpaceAroundTheClassicRules) {
    const auto parsed = parse({"out.csv"});
    ASSERT_TRUE(std::holds_alternative<SweepOptions>(parsed));
    const SweepOptions& o = std::get<SweepOptions>(parsed);
    EXPECT_EQ(o.output, "out.csv");
    EXPECT_EQ(o.generations, 1000u);
    // Only the lower bound is checked, so the test does not depend on one particular default.
    EXPECT_GE(o.jobs, 1u);
    EXPECT_TRUE(o.randomFields);
    EXPECT_EQ(o.space.seeds, 1u);
    EXPECT_EQ(o.space.insurrectionOffChoices, (std::vector<bool>{false, true}));
    // Survival 8 intervals, birth 4, military 3, for each side.
    EXPECT_EQ(o.space.ruleSetCount(), 96u * 96u);
    // 96 is 8 * 4 * 3, so there are 9216 rule sets; the two insurrection choices double them to
    // 18432 runs with the one default seed.
    EXPECT_EQ(o.space.runCount(), 96u * 96u * 2u);
    // Index 0 takes the first choice of every list: survival 1-2, birth 2-3 and military 3 on both
    // sides.
    EXPECT_EQ(o.space.ruleSetAt(0), (TypedRules{1, 2, 2, 3, 3, 1, 2, 2, 3, 3}));
}

TEST(SweepOptions, EveryOptionLandsInItsPlace) {
    const auto parsed =
        parse({"--good-survival", "2:3",   "--good-birth",  "3",   "--good-military", "4,6",
               "--bad-survival",  "1-2:3", "--bad-birth",   "3:4", "--bad-military",  "5",
               "--insurrection",  "off",   "--seeds",       "7",   "--first-seed",    "100",
               "--density",       "0.25",  "--goods-share", "1",   "--generations",   "0",
               "--jobs",          "3",     "--shard",       "2/5", "--resume",        "t.csv"});
    ASSERT_TRUE(std::holds_alternative<SweepOptions>(parsed));
    const SweepOptions& o = std::get<SweepOptions>(parsed);
    // Factors in the order of the options: "4,6" gives two military numbers for the goods and
    // "1-2:3" two survival intervals for the bads; the others give one each, so there are 4 rule
    // sets.
    EXPECT_EQ(o.space.ruleSetCount(), 1u * 1 * 2 * 2 * 1 * 1);
    // Index 3 is the last of the four, so both lists with two choices are at their second one:
    // military 6 for the goods and survival 2-3 for the bads.
    EXPECT_EQ(o.space.ruleSetAt(3), (TypedRules{2, 3, 3, 3, 6, 2, 3, 3, 4, 5}));
    EXPECT_EQ(o.space.insurrectionOffChoices, (std::vector<bool>{true}));
    EXPECT_EQ(o.space.seeds, 7u);
    EXPECT_EQ(o.firstSeed, 100u);
    // 0.25 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(o.density, 0.25);
    EXPECT_EQ(o.goodsShare, 1.0);
    EXPECT_EQ(o.generations, 0u);
    EXPECT_EQ(o.jobs, 3u);
    EXPECT_EQ(o.shard.part, 2u);
    EXPECT_EQ(o.shard.count, 5u);
    // --resume is a bare switch: the t.csv after it is still the table to write, not its value.
    EXPECT_TRUE(o.resume);
}

TEST(SweepOptions, ARulesFileLineWithoutASwitchTakesEveryInsurrectionChoiceInOrder) {
    morv::testing::ScratchDirectory scratch;
    const std::string rules = scratch.file("rules.txt");
    // Three kinds of line behave differently here: the numbers have no switch of their own, while
    // the name "conquest" brings one along.
    morv::testing::writeBytes(rules, "2 3 3 3 4 2 3 3 3 4\nconquest\n1 3 3 5 4 1 3 3 5 4\n");
    const auto parsed = parse({"--rules-file", rules, "--insurrection", "both", "t.csv"});
    ASSERT_TRUE(std::holds_alternative<SweepOptions>(parsed));
    const simulation::RuleSpace& space = std::get<SweepOptions>(parsed).space;
    const TypedRules classic{2, 3, 3, 3, 4, 2, 3, 3, 3, 4};
    const TypedRules war{1, 3, 3, 5, 4, 1, 3, 3, 5, 4};
    // Each line of numbers expands in place into insurrection on, then off, before the next line
    // is taken. "conquest" appears once, because "both" does not override the switch it already
    // has.
    EXPECT_EQ(space.listed,
              (std::vector<simulation::Rules>{{classic, false},
                                              {classic, true},
                                              {simulation::namedRuleSet("conquest")->rules},
                                              {war, false},
                                              {war, true}}));
    // 2 + 1 + 2 listed rule sets with one seed each.
    EXPECT_EQ(space.runCount(), 5u);
    EXPECT_TRUE(space.runAt(2).insurrectionOff);  // conquest has insurrection off
}

struct ProblemCase {
    std::vector<std::string> arguments;  // "DIR/" is replaced by a scratch directory
    // In the table below, 64 goes with arguments that are wrong in themselves and 65 with a file
    // that cannot be read or has the wrong content.
    int exitCode;
    std::string message;
};

// GoogleTest finds this overload through the namespace of ProblemCase and uses it to print the
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const ProblemCase& c, std::ostream* out) {
    *out << c.message;
}

class SweepOptionProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(SweepOptionProblem, IsTheRightCodeAndLine) {
    morv::testing::ScratchDirectory scratch;
    morv::testing::writeBytes(scratch.file("rules.txt"), "2 3 3 3 4 2 3 3 3\n");
    // Bytes are counted from 0, so 500 characters fill places 0 to 499 and the first one missing
    // is byte 500.
    morv::testing::writeBytes(scratch.file("short.mor"), std::string(500, '0'));
    // The 101 zeros fill places 0 to 100, which puts the line feed at byte 101. This file is short
    // as well, but the wrong byte is what gets reported.
    morv::testing::writeBytes(scratch.file("odd.mor"), std::string(101, '0') + "\n");
    std::vector<std::string> texts;
    // Each argument is copied because the DIR/ prefix, four characters long, is swapped for a path
    // that is known only while the test runs.
    for (std::string a : GetParam().arguments) {
        if (a.starts_with("DIR/")) {
            a = scratch.file(a.substr(4));
        }
        texts.push_back(a);
    }
    // The views are made only once texts is complete: a later push_back could move the strings and
    // leave earlier views pointing at freed memory.
    std::vector<std::string_view> arguments(texts.begin(), texts.end());
    const auto parsed = parseSweepOptions(arguments);
    ASSERT_TRUE(std::holds_alternative<SweepProblem>(parsed));
    const SweepProblem& p = std::get<SweepProblem>(parsed);
    EXPECT_EQ(p.exitCode, GetParam().exitCode);
    std::string message = p.message;
    // The scratch path is turned back into DIR/ wherever it occurs, so that the expected messages
    // can be fixed text. The slash belongs to both sides of the swap, which keeps the file name
    // after it intact.
    const std::string dir = scratch.path().string() + "/";
    for (auto at = message.find(dir); at != std::string::npos; at = message.find(dir)) {
        message.replace(at, dir.size(), "DIR/");
    }
    EXPECT_EQ(message, GetParam().message);
}

// Clashing options are reported before any file is judged: short.mor and the nine numbers in
// rules.txt are both faulty, yet beside --seeds or --good-birth they give 64, not 65. In the
// overflow case 0-207 makes 208 * 209 / 2 = 21736 intervals; four such lists, 3 * 3 military
// numbers and two insurrection choices come to about 4.0e18, which still fits in 64 bits, and the
// million seeds push it over. Names are built from the arguments, so two rows with equal arguments
// would clash.
INSTANTIATE_TEST_SUITE_P(
    Table, SweepOptionProblem,
    ::testing::Values(
        ProblemCase{{}, 64, "the table to write (OUT.csv) is missing"},
        ProblemCase{{"a.csv", "b.csv"}, 64, "one table to write, not 2"},
        ProblemCase{
            {"--good-survival", "3-1", "o.csv"}, 64, "--good-survival: '3-1' is an empty range"},
        ProblemCase{{"--bad-birth", "x", "o.csv"},
                    64,
                    "--bad-birth: 'x' is not a range like 3, 1-3 or 1-3:2-4"},
        ProblemCase{{"--bad-survival", "5:2", "o.csv"},
                    64,
                    "--bad-survival: '5:2' has no interval whose minimum is not above its maximum"},
        ProblemCase{{"--good-military", "1-300", "o.csv"},
                    64,
                    "--good-military: '1-300' goes beyond 207, the most a picture file holds"},
        ProblemCase{
            {"--shard", "0/3", "o.csv"}, 64, "--shard needs K/N with K from 1 to N, like 3/8"},
        ProblemCase{
            {"--shard", "4/3", "o.csv"}, 64, "--shard needs K/N with K from 1 to N, like 3/8"},
        ProblemCase{
            {"--shard", "1/0", "o.csv"}, 64, "--shard needs K/N with K from 1 to N, like 3/8"},
        ProblemCase{
            {"--shard", "2", "o.csv"}, 64, "--shard needs K/N with K from 1 to N, like 3/8"},
        ProblemCase{
            {"--seeds", "0", "o.csv"}, 64, "--seeds needs a number of random fields (1 or more)"},
        ProblemCase{
            {"--density", "1.5", "o.csv"}, 64, "--density needs a fraction from 0 to 1, like 0.3"},
        ProblemCase{{"--goods-share", "nan", "o.csv"},
                    64,
                    "--goods-share needs a fraction from 0 to 1, like 0.3"},
        ProblemCase{
            {"--jobs", "0", "o.csv"}, 64, "--jobs needs a number of workers from 1 to 4096"},
        ProblemCase{{"--generations", "-5", "o.csv"},
                    64,
                    "--generations needs a whole number of generations from 0 to 1000000"},
        ProblemCase{{"--generations", "1000001", "o.csv"},
                    64,
                    "--generations needs a whole number of generations from 0 to 1000000"},
        ProblemCase{
            {"--insurrection", "maybe", "o.csv"}, 64, "--insurrection takes on, off or both"},
        ProblemCase{{"--fast", "o.csv"}, 64, "unknown option --fast"},
        ProblemCase{{"o.csv", "--seeds"}, 64, "--seeds needs a value"},
        ProblemCase{{"--start", "DIR/short.mor", "--seeds", "2", "o.csv"},
                    64,
                    "--start excludes --seeds, --first-seed, --density, --goods-share and --exact"},
        ProblemCase{{"--rules-file", "DIR/rules.txt", "--good-birth", "3", "o.csv"},
                    64,
                    "--rules-file excludes the rule ranges"},
        ProblemCase{{"--good-survival", "0-207", "--bad-survival", "0-207", "--good-birth", "0-207",
                     "--bad-birth", "0-207", "--seeds", "1000000", "o.csv"},
                    64,
                    "the sweep has more runs than a 64-bit number counts"},
        ProblemCase{{"--rules-file", "DIR/rules.txt", "o.csv"},
                    65,
                    "DIR/rules.txt: line 1: ten rule numbers expected, 9 found"},
        ProblemCase{{"--rules-file", "DIR/none.txt", "o.csv"},
                    65,
                    "cannot read the rules file DIR/none.txt: No such file or directory"},
        ProblemCase{{"--start", "DIR/none.mor", "o.csv"},
                    65,
                    "cannot read the start picture DIR/none.mor: No such file or directory"},
        ProblemCase{{"--start", "DIR/short.mor", "o.csv"},
                    65,
                    "DIR/short.mor is not a picture file: byte 500 is missing"},
        ProblemCase{{"--start", "DIR/odd.mor", "o.csv"},
                    65,
                    "DIR/odd.mor is not a picture file: byte 101 is no cell state '0'..'4'"}),
    [](const auto& info) { return morv::testing::argumentsName(info.param.arguments); });

}  // namespace
}  // namespace morv::commands
