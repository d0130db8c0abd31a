#pragma once
// One line of text for a rule set and its insurrection switch, short enough for a
// title bar or a table cell:
//
//     goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection
//
// Each side is its existence (survival) interval, its birth interval and its
// military number, as the set-up questions ask them; the bads' values too are
// written as typed, not negated. The last word is "insurrection" when the rule is
// in force and "no-insurrection" when it is off.
#include <string>
#include <string_view>
#include <variant>

#include "simulation/rule_space.hpp"

namespace morv::simulation {

// What a picture file can hold: each rule character is the value plus 48, one byte.
constexpr int LowestRuleValue = -48;
constexpr int HighestRuleValue = 207;

// "goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection". A value outside what a picture
// file holds is written all the same.
std::string ruleNotation(const Rules& rules);

// The words may be separated by any run of blanks; a number is written without a
// '+' or a leading zero, so that every accepted text names one rule set in one
// way. Every value from -48 to 207 is taken, an interval whose minimum lies above
// its maximum too. Otherwise one line saying which part is wrong.
std::variant<Rules, std::string> parseRuleNotation(std::string_view text);

// The rules in words, a few lines: what makes each side's units live on, be born
// and turn military, and whether insurrection is on.
std::string rulesInWords(const Rules& rules);

}  // namespace morv::simulation
