#pragma once
// How every subcommand reads its command line: by its option table, with the one rule for
// help and wrong arguments.
#include <string_view>
#include <variant>

#include "options/parser.hpp"

namespace morv::commands {

constexpr int UsageExitCode = 64;

// argv[0] is the command's name. The arguments when they can be used; otherwise the exit
// code, after the command's help on standard output (0, for -h or --help anywhere) or a
// line naming what is wrong and the usage on standard error (64).
std::variant<options::Arguments, int> readArguments(const options::Command& command, int argc,
                                                    char** argv);

// "morv step: PROBLEM" and the command's usage on standard error; returns 64.
int wrongArguments(const options::Command& command, std::string_view problem);

}  // namespace morv::commands
