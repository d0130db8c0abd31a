#pragma once
// Rule sets worth trying, each with a name: read from the text of data/rule-sets.txt,
// which the program carries inside it.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "simulation/rule_notation.hpp"

namespace morv::simulation {

struct NamedRules {
    std::string name;
    Rules rules;
    std::string line;                // one line: what the rule set does
    std::vector<std::string> about;  // more lines, each a paragraph
    std::string measured;            // what the sweep measured of it, one line
};

// Paragraphs of "key: text" lines, separated by empty lines; '#' starts a comment line.
// Each paragraph has one name, rules (in the notation), line and measured, and any
// number of about lines. A name is lower-case letters, digits and '-', and no two are
// alike. Otherwise the line number and what is wrong, in one line.
std::variant<std::vector<NamedRules>, std::string> parseNamedRules(std::string_view text);

// The sets the program carries, in the file's order.
const std::vector<NamedRules>& namedRuleSets();
const NamedRules* namedRuleSet(std::string_view name);

// A rule set in the notation or the name of one the program carries; otherwise one
// line saying what is wrong.
std::variant<Rules, std::string> rulesNamedOrNoted(std::string_view text);

// The text of data/rule-sets.txt, built into the program.
extern const std::string_view NamedRulesText;

}  // namespace morv::simulation
