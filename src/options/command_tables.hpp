#pragma once
// The option tables of every command (see option_table.hpp for how an entry reads).
#include <span>
#include <string_view>

#include "options/option_table.hpp"

namespace morv::options {

const Command& gameCommand();
const Command& labCommand();
const Command& stepCommand();
const Command& newCommand();
const Command& convertCommand();
const Command& chartCommand();
const Command& sweepCommand();
const Command& sweepMergeCommand();
const Command& sweepStartCommand();
const Command& sweepMapCommand();
const Command& rulesCommand();

// The subcommands, in the order the help lists them.
std::span<const Command* const> subcommands();

// The subcommand of that name, none for another word.
const Command* subcommandNamed(std::string_view name);

// The rule numbers by their column names, as --x, --y and --fix take them.
std::span<const std::string_view> ruleNames();

}  // namespace morv::options
