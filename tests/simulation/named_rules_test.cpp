// The named rule sets: the file's form, its mistakes, and the sets the program carries.
#include "simulation/named_rules.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

namespace morv::simulation {
namespace {

// Parses the carried text afresh and expects as many sets as namedRuleSets gives. Two names must
// not stand for the same rules: insert reports false in second when a notation is already in the
// set.
TEST(NamedRules, TheCarriedSetsParseWithDistinctRulesAndTheClassicAndFightAmongThem) {
    auto parsed = parseNamedRules(NamedRulesText);
    // The result holds either the sets or a complaint. The text after << is evaluated just on
    // failure, so std::get cannot throw when the parse succeeded.
    ASSERT_TRUE(std::holds_alternative<std::vector<NamedRules>>(parsed))
        << std::get<std::string>(parsed);
    const auto& sets = std::get<std::vector<NamedRules>>(parsed);
    EXPECT_GE(sets.size(), 6u);
    EXPECT_EQ(namedRuleSets().size(), sets.size());
    std::set<std::string> notations;
    for (const NamedRules& set : sets) {
        EXPECT_TRUE(notations.insert(ruleNotation(set.rules)).second) << set.name;
        EXPECT_FALSE(set.line.empty()) << set.name;
        EXPECT_NE(set.measured.find(" %"), std::string::npos) << set.name;
    }
    EXPECT_TRUE(notations.count("goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection"));
    // docs/fight.mor's rules, which the README's example runs with insurrection on.
    EXPECT_TRUE(notations.count("goods 1-3/3-5/4 bads 1-3/3-5/4 insurrection"));
}

TEST(NamedRules, ANameOrANotationIsTakenAndAnythingElseRefusedWithTheNames) {
    // The reference is used across later calls, so namedRuleSets has to return a lasting list, not
    // a temporary.
    const NamedRules& first = namedRuleSets().front();
    EXPECT_EQ(std::get<Rules>(rulesNamedOrNoted(first.name)), first.rules);
    EXPECT_EQ(std::get<Rules>(rulesNamedOrNoted(" " + first.name + " ")), first.rules);
    // Ten different numbers, so a value lost or swapped on the way through the notation breaks the
    // equality. The true switches insurrection off.
    const Rules off{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true};
    EXPECT_EQ(std::get<Rules>(rulesNamedOrNoted(ruleNotation(off))), off);
    const auto unknown = rulesNamedOrNoted("nosuchname");
    ASSERT_TRUE(std::holds_alternative<std::string>(unknown));
    EXPECT_NE(std::get<std::string>(unknown).find("'nosuchname' is no rule set like"),
              std::string::npos);
    EXPECT_NE(std::get<std::string>(unknown).find(first.name), std::string::npos);
    // A text that begins as a notation gets the notation's own complaint.
    EXPECT_EQ(std::get<std::string>(rulesNamedOrNoted("goods 2-3/3-3/4 bads 2-3/3-3/4")),
              std::get<std::string>(parseRuleNotation("goods 2-3/3-3/4 bads 2-3/3-3/4")));
}

TEST(NamedRules, AFileWithTwoSetsReadsBackEveryField) {
    // The sets differ in form on purpose: the second has Windows line ends, no about: line and no
    // newline at its end, and two blank lines separate it from the first.
    const auto parsed = parseNamedRules(
        "# a comment\n"
        "name: one\n"
        "rules: goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection\n"
        "line: the first\n"
        "about: more\n"
        "about: and more\n"
        "measured: 1000 seeds\n"
        "\n\n"
        "name: two-2\r\n"
        "rules: goods 1-3/3-5/4 bads 1-3/3-5/4 no-insurrection\r\n"
        "line: the second\r\n"
        "measured: m");
    ASSERT_TRUE(std::holds_alternative<std::vector<NamedRules>>(parsed))
        << std::get<std::string>(parsed);
    const auto& sets = std::get<std::vector<NamedRules>>(parsed);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].name, "one");
    EXPECT_EQ(sets[0].about, (std::vector<std::string>{"more", "and more"}));
    EXPECT_EQ(sets[0].measured, "1000 seeds");
    EXPECT_EQ(sets[1].name, "two-2");
    EXPECT_TRUE(sets[1].rules.insurrectionOff);
    EXPECT_EQ(sets[1].line, "the second");
    EXPECT_EQ(sets[1].measured, "m");
}

TEST(NamedRules, AMalformedFileIsRefusedWithItsLine) {
    const std::string good =
        "rules: goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection\nline: l\n"
        "measured: m\n";
    const std::pair<std::string, std::string> cases[] = {
        {"name: a\n" + good + "\nname: a\n" + good, "the name a is given twice"},
        {"name: A\n" + good, "line 1: the name 'A' is not lower-case letters, digits and '-'"},
        {"name: a\nline: l\nmeasured: m\n", "the set at line 1 has no rules: line"},
        {"name: a\n" + good + "colour: red\n",
         "line 5: 'colour' is none of name, rules, line, "
         "about, measured"},
        {"name: a\nname: b\n", "line 2: a second name: in one set"},
        {"name: a\njust words\n", "line 2: not a 'key: text' line"},
        {"name: a\nrules: goods 2-3/3-3/4 bads 2-3/3-3/4\nline: l\nmeasured: m\n",
         "the set at line 1 (a): the insurrection switch is missing: end with 'insurrection' or "
         "'no-insurrection'"},
    };
    for (const auto& [text, problem] : cases) {
        const auto parsed = parseNamedRules(text);
        // ASSERT leaves the test at the first text that is accepted, so the cases after it are not
        // run; a wrong message lets the loop go on.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
        EXPECT_EQ(std::get<std::string>(parsed), problem);
    }
}

}  // namespace
}  // namespace morv::simulation
