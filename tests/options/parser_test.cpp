// The parser and what the tables show, on a small command of every value shape.
#include "options/parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/help.hpp"

namespace morv::options {
namespace {

// The words --kind accepts. The match is case-sensitive, since "Red" is refused below, and the
// refusal lists them in this order: "red, green or blue".
constexpr std::string_view Kinds[] = {"red", "green", "blue"};
// A word --count takes besides the numbers 1 to 9. It is read with value(), because number() has
// nothing to give for it.
constexpr std::string_view Max[] = {"max"};

// The help lists the options in this order, so moving an entry changes the expected texts at the
// end. The names matter too: --verbose and --version share the beginning "--ver", which the
// ambiguity case below relies on, and --fast and --slow exclude each other only through their
// common group.
constexpr Option Options[] = {
    {.name = "--fast", .help = "go fast", .group = "pace"},
    {.name = "--slow", .help = "go slow", .group = "pace"},
    {.name = "--count",
     .value = Value::Number,
     .placeholder = "N",
     .help = "how many",
     .defaultText = "3",
     .least = 1,
     .most = 9,
     .words = Max},
    {.name = "--share",
     .value = Value::Number,
     .placeholder = "S",
     .help = "a share",
     .most = 1,
     .decimal = true},
    {.name = "--kind",
     .value = Value::Choice,
     .placeholder = "KIND",
     .help = "a kind",
     .words = Kinds},
    {.name = "--out",
     .value = Value::File,
     .placeholder = "FILE",
     .help = "where to",
     .required = true,
     .missingValue = "needs the file to write"},
    {.name = "--tag", .value = Value::Text, .placeholder = "A=B", .help = "a tag", .repeats = true},
    {.name = "--every",
     .value = Value::Number,
     .placeholder = "K",
     .help = "every Kth",
     .least = 1,
     .wrongValue = "needs a whole number, 1 or more",
     .showsWrongValue = true,
     .goesWith = "--out"},
    {.name = "--verbose", .shortName = 'v', .help = "say more"},
    {.name = "--version", .help = "the version", .alone = true},
};

// Since --out is required, a command line that is to be Ready has to give it, and most of the
// failing lines below carry "--out o" to keep its absence from being the problem reported.
constexpr Command Sample{.name = "sample",
                         .operands = "IN OUT",
                         .summary = "a command of every shape",
                         .options = Options};

// The words passed in are views of string literals, so they outlive the vector, which is gone once
// the call is over.
Parsed parse(std::vector<std::string_view> arguments) {
    return parseArguments(Sample, arguments);
}

TEST(Parser, ValuesOfEveryShapeAndTheOperands) {
    // Operands stand between the options on purpose, and a lone "-" counts as one of them. --share
    // takes its value after an equals sign, the others from the next word, and -v must be found
    // under its long name.
    const Parsed p = parse({"a", "--count", "7", "--share=0.25", "--kind", "blue", "-v", "b",
                            "--out", "o.txt", "--tag", "x=1", "--tag", "y=2", "-", "--fast"});
    ASSERT_EQ(p.outcome, Outcome::Ready) << p.problem;
    const Arguments& a = p.arguments;
    EXPECT_EQ(a.number("--count"), 7u);
    EXPECT_EQ(a.decimal("--share"), 0.25);
    EXPECT_EQ(a.value("--kind"), "blue");
    EXPECT_TRUE(a.given("--verbose"));
    EXPECT_TRUE(a.given("--fast"));
    EXPECT_FALSE(a.given("--slow"));
    EXPECT_EQ(a.value("--out"), "o.txt");
    EXPECT_EQ(a.values("--tag"), (std::vector<std::string_view>{"x=1", "y=2"}));
    // For a repeated option value() gives the last one, while values() keeps them all in the order
    // given.
    EXPECT_EQ(a.value("--tag"), "y=2");
    EXPECT_EQ(a.operands(), (std::vector<std::string_view>{"a", "b", "-"}));
    // An option of the table that was not given reads as nullopt, but a name the table does not
    // hold is a mistake in the calling code and throws.
    EXPECT_EQ(a.value("--every"), std::nullopt);
    EXPECT_EQ(a.number("--every"), std::nullopt);
    EXPECT_THROW((void)a.given("--nonesuch"), std::invalid_argument);
}

TEST(Parser, AWordBesideTheNumbersAndTheEndOfTheOptions) {
    // Everything after "--" is an operand, so --fast is not switched on and -h does not ask for
    // help.
    const Parsed p = parse({"--count", "max", "--out", "o", "--", "--fast", "-h"});
    ASSERT_EQ(p.outcome, Outcome::Ready) << p.problem;
    EXPECT_EQ(p.arguments.value("--count"), "max");
    EXPECT_EQ(p.arguments.number("--count"), std::nullopt);
    EXPECT_FALSE(p.arguments.given("--fast"));
    EXPECT_EQ(p.arguments.operands(), (std::vector<std::string_view>{"--fast", "-h"}));
}

TEST(Parser, HelpAnywhereWinsOverAnyProblem) {
    // Help is asked for after an unknown option, a number out of range, a repeated option, and
    // even in the place where --count expects its value.
    for (const auto& arguments :
         std::vector<std::vector<std::string_view>>{{"-h"},
                                                    {"--help"},
                                                    {"--bogus", "--help"},
                                                    {"--count", "0", "-h"},
                                                    {"--out", "o", "--out", "p", "x", "--help"},
                                                    {"--count", "-h"}}) {
        EXPECT_EQ(parse(arguments).outcome, Outcome::Help) << arguments.back();
    }
    // With a value attached it is no longer a request for help. Only that is checked here, not
    // which problem is reported.
    EXPECT_NE(parse({"--help=1", "--out", "o"}).outcome, Outcome::Help);
}

TEST(Parser, EachProblemIsOneLineNamingTheOption) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string problem;
    };
    // Numbers are tried just outside their limits, 0 and 10 for 1 to 9. --share sets no least
    // value, and its message counts from 0. An absent file name gives the option's own
    // missingValue text, an empty one the general text. In the last case --every lacks its partner
    // --out, but the missing required option is what gets reported.
    const Case cases[] = {
        {{"--out", "o", "--bogus"}, "unknown option --bogus"},
        {{"--out", "o", "-x"}, "unknown option -x"},
        {{"--out", "o", "--kinds", "red"}, "unknown option --kinds (did you mean --kind?)"},
        {{"--out", "o", "--cuont", "2"}, "unknown option --cuont (did you mean --count?)"},
        {{"--out", "o", "--verb"}, "unknown option --verb (did you mean --verbose?)"},
        {{"--out", "o", "--hlep"}, "unknown option --hlep (did you mean --help?)"},
        {{"--out", "o", "--out", "p"}, "--out is given more than once"},
        {{"--out", "o", "-v", "--verbose"}, "--verbose is given more than once"},
        {{"--out", "o", "--fast", "--slow"}, "--fast and --slow exclude each other"},
        {{"--out", "o", "--count"}, "--count needs a value"},
        {{"--out"}, "--out needs the file to write"},
        {{"--out", ""}, "--out needs a file name"},
        {{"--out", "o", "--count", "0"}, "--count needs a whole number from 1 to 9 or max"},
        {{"--out", "o", "--count", "10"}, "--count needs a whole number from 1 to 9 or max"},
        {{"--out", "o", "--count", "3x"}, "--count needs a whole number from 1 to 9 or max"},
        {{"--out", "o", "--count", "-1"}, "--count needs a whole number from 1 to 9 or max"},
        {{"--out", "o", "--share", "1.5"}, "--share needs a number from 0 to 1"},
        {{"--out", "o", "--share", "nan"}, "--share needs a number from 0 to 1"},
        {{"--out", "o", "--kind", "Red"}, "--kind takes red, green or blue"},
        {{"--out", "o", "--every", "0"}, "--every needs a whole number, 1 or more, not \"0\""},
        {{"--out", "o", "--verbose=yes"}, "--verbose takes no value"},
        {{"in", "out"}, "--out FILE is missing"},
        {{"--every", "2"}, "--out FILE is missing"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.arguments);
        EXPECT_EQ(p.outcome, Outcome::Wrong) << c.problem;
        EXPECT_EQ(p.problem, c.problem);
    }
}

// Here --record is optional, so its absence is no problem in itself and the goesWith rule can
// show. In Sample the partner of --every is required and its own message comes first.
constexpr Option Recording[] = {
    {.name = "--record", .value = Value::File, .placeholder = "FILE"},
    {.name = "--crop", .goesWith = "--record"},
    {.name = "--scale", .value = Value::Number, .placeholder = "N", .goesWith = "--record"},
};
constexpr Command Recorder{.name = "rec", .options = Recording};

TEST(Parser, AnOptionThatGoesWithAnotherNeedsIt) {
    const std::vector<std::string_view> alone{"--scale", "2"};
    const Parsed p = parseArguments(Recorder, alone);
    EXPECT_EQ(p.outcome, Outcome::Wrong);
    // Only --scale was given, yet the message names both options that go with --record, in table
    // order.
    EXPECT_EQ(p.problem, "--crop and --scale need --record");
    const std::vector<std::string_view> together{"--scale", "2", "--record", "r"};
    EXPECT_EQ(parseArguments(Recorder, together).outcome, Outcome::Ready);
}

TEST(Parser, ANearOptionIsOnlyNamedWhenItIsNear) {
    EXPECT_EQ(nearestOption(Sample, "--kid"), "--kind");
    EXPECT_EQ(nearestOption(Sample, "-verbose"), "--verbose");
    // A beginning shared by --verbose and --version names neither; one more letter settles it.
    EXPECT_EQ(nearestOption(Sample, "--ver"), std::nullopt) << "begins two options";
    EXPECT_EQ(nearestOption(Sample, "--vers"), "--version") << "begins one";
    EXPECT_EQ(nearestOption(Sample, "--verison"), "--version") << "two letters swapped";
    EXPECT_EQ(nearestOption(Sample, "--zzz"), std::nullopt);
    // Beginnings count in one direction only: that --out begins the typed word does not make it
    // near.
    EXPECT_EQ(nearestOption(Sample, "--output-file"), std::nullopt);
    EXPECT_EQ(nearestOption(Sample, "--"), std::nullopt);
}

TEST(Help, TheSynopsisShowsGroupsNestingRepeatsAndRequiredOptions) {
    // The synopsis differs from the table: --tag comes after --every, -v appears only by its long
    // name, and --version and --help are left out. The second line is indented to stand under
    // "sample".
    EXPECT_EQ(usage(Sample),
              "usage: morv sample [--fast | --slow] [--count N] [--share S] [--kind KIND]\n"
              "            --out FILE [--every K] [--tag A=B]... [--verbose] IN OUT\n");
}

TEST(Help, OptionsInAColumnWithTheirDefaults) {
    // The last row, -h and --help, has no entry in Options. The default in brackets comes from
    // defaultText.
    EXPECT_EQ(optionList(Sample, "  ", true),
              "  --fast             go fast\n"
              "  --slow             go slow\n"
              "  --count N          how many (default 3)\n"
              "  --share S          a share\n"
              "  --kind KIND        a kind\n"
              "  --out FILE         where to\n"
              "  --tag A=B          a tag\n"
              "  --every K          every Kth\n"
              "  -v, --verbose      say more\n"
              "  --version          the version\n"
              "  -h, --help         show this help and exit\n");
    const std::string help = options::help(Sample);
    // rfind with position 0 can match only at the very start, so this checks that the help begins
    // with the usage, the summary and the heading, and leaves the rest open.
    EXPECT_EQ(help.rfind(usage(Sample) + "\na command of every shape\n\nOptions:\n", 0), 0u)
        << help;
}

TEST(Help, WrappingKeepsWordsAndTheirColumn) {
    // The first line has 12 characters, and " three" would make it 18, past 14. On the next, "
    // three four" would be 15, so the last word gets its own line.
    EXPECT_EQ(wrapped("one two three four", "  x  ", "     ", 14),
              "  x  one two\n     three\n     four\n");
    // A word wider than the whole line is neither cut nor preceded by an empty line.
    EXPECT_EQ(wrapped("averyveryverylongword", "", "  ", 8), "averyveryverylongword\n");
}

}  // namespace
}  // namespace morv::options
