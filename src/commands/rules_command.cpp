/*
 * Prints a table of the named rule sets when no operand is given, and otherwise explains the one
 * rule set the operand names or spells out. runRulesCommand settles the arguments and picks the
 * case, while ruleSetList and ruleSetExplanation only build the text. Operands that cannot be used
 * end in wrongArguments, whose result becomes the exit code.
 */
#include "commands/rules_command.hpp"

#include <algorithm>

#include "commands/command_arguments.hpp"
#include "options/command_tables.hpp"
#include "platform/host/status_line.hpp"
#include "platform/pc/system.hpp"

namespace morv::commands {

namespace {

constexpr std::size_t LineWidth = 78;

// Each line of text broken at blanks into lines of at most LineWidth characters (a
// longer word stands alone).
std::string wrapped(std::string_view text) {
    std::string result;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The newline goes with its line, and the clamp covers a last line that has none, so a
        // text with or without a final newline comes out the same.
        text.remove_prefix(std::min(end + 1, text.size()));
        while (line.size() > LineWidth) {
            // The search starts at index 78, one past the width, so a blank right after 78
            // characters still gives a full line. With no blank that early, the break moves on to
            // the next one, or to the end of the line.
            std::size_t cut = line.rfind(' ', LineWidth);
            if (cut == std::string_view::npos || cut == 0) {
                cut = std::min(line.find(' '), line.size());
            }
            result += std::string(line.substr(0, cut)) + "\n";
            line.remove_prefix(std::min(cut + 1, line.size()));
        }
        result += std::string(line) + "\n";
    }
    return result;
}

}  // namespace

std::string ruleSetList(const std::vector<simulation::NamedRules>& sets) {
    // Both widths are measured over the whole list first, so the subtractions below cannot go
    // under zero. With a longest name of 8, a name of 5 gets 8 - 5 + 2 = 5 blanks.
    std::size_t nameWidth = 0;
    std::size_t notationWidth = 0;
    for (const auto& set : sets) {
        nameWidth = std::max(nameWidth, set.name.size());
        notationWidth = std::max(notationWidth, simulation::ruleNotation(set.rules).size());
    }
    std::string text;
    for (const auto& set : sets) {
        const std::string notation = simulation::ruleNotation(set.rules);
        text += set.name + std::string(nameWidth - set.name.size() + 2, ' ') + notation +
                std::string(notationWidth - notation.size() + 2, ' ') + set.line + "\n";
    }
    return text;
}

std::string ruleSetExplanation(const simulation::Rules& rules,
                               const simulation::NamedRules* named) {
    std::string text;
    if (named) {
        text += named->name + ": " + simulation::ruleNotation(rules) + "\n" + named->line + "\n";
        for (const std::string& paragraph : named->about) {
            text += "\n" + paragraph + "\n";
        }
        text +=
            "\nFrom 1000 random fields (the seeds 1 to 1000 at density 0.3, at most 1000 "
            "generations): " +
            named->measured + "\n";
    } else {
        text += simulation::ruleNotation(rules) + "\n";
    }
    // The text so far ends in a newline, so the one added here leaves an empty line before the
    // rules in words.
    return wrapped(text + "\n" + simulation::rulesInWords(rules));
}

int runRulesCommand(int argc, char** argv) {
    const options::Command& command = options::rulesCommand();
    auto read = readArguments(command, argc, argv);
    if (const int* exitCode = std::get_if<int>(&read)) {
        return *exitCode;
    }
    const auto& operands = std::get<options::Arguments>(read).operands();
    if (operands.empty()) {
        platform::writeToStandardOutput(ruleSetList(simulation::namedRuleSets()));
        return 0;
    }
    if (operands.size() > 1) {
        return wrongArguments(command, "one rule set to explain, not " +
                                           std::to_string(operands.size()) +
                                           " (quote a rule set's notation)");
    }
    const auto rules = simulation::rulesNamedOrNoted(operands.front());
    if (const auto* problem = std::get_if<std::string>(&rules)) {
        return wrongArguments(command, *problem);
    }
    const simulation::Rules& found = std::get<simulation::Rules>(rules);
    const simulation::NamedRules* named = simulation::namedRuleSet(operands.front());
    platform::writeToStandardOutput(ruleSetExplanation(found, named));
    return 0;
}

}  // namespace morv::commands
