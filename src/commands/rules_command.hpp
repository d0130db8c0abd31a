#pragma once
// `morv rules [NAME|RULES]`: the named rule sets the program carries, listed, or one
// rule set explained in words.
#include <string>
#include <string_view>

#include "simulation/named_rules.hpp"

namespace morv::commands {

// One line per named set: its name, its notation and what it does, in columns.
std::string ruleSetList(const std::vector<simulation::NamedRules>& sets);

// A named set (or any rule set, `named` then null) explained: its notation, what it
// does and what was measured of it, then the rules in words.
std::string ruleSetExplanation(const simulation::Rules& rules, const simulation::NamedRules* named);

// argv[0] is "rules". Without an argument lists the named sets; with a name or a rule
// set in the notation explains it. Returns 0, or 64 after a line saying what is wrong.
int runRulesCommand(int argc, char** argv);

}  // namespace morv::commands
