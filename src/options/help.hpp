#pragma once
// What the tables show people: the usage synopsis of a command, its --help, and the
// program's usage and option lists for `morv --help`.
#include <string>
#include <string_view>
#include <vector>

#include "options/option_table.hpp"

namespace morv::options {

// The pieces of a command's synopsis after its name, in order: "[--mute]", "--generations N",
// "[--record FILE.gif|FILE.webp" ... "[--record-fps N]]", "[--fix RULE=VALUE]...", then the
// operands. A line may break between any two.
std::vector<std::string> synopsisPieces(const Command& command);

// "usage: morv step [--no-insurrection] ...", wrapped, ending in a line end.
std::string usage(const Command& command);

// The usage, what the command does and its options with their help lines.
std::string help(const Command& command);

// The options with their help lines, each line starting with indent, the help in one
// column; -h and --help last when withHelp.
std::string optionList(const Command& command, std::string_view indent, bool withHelp);

// Text wrapped to lines of at most width characters, the first after first (which is
// counted), the others after indent.
std::string wrapped(std::string_view text, std::string_view first, std::string_view indent,
                    std::size_t width);

// The width the help and usage are wrapped to.
constexpr std::size_t HelpWidth = 80;

}  // namespace morv::options
