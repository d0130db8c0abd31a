#pragma once
// The one parser of the command lines: a command's arguments read by its option table.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options/option_table.hpp"

namespace morv::options {

// The options given and the operands, as the table reads them. The values are views of the
// arguments parsed. Asking for a name the command's table lacks is a programming error and
// throws std::invalid_argument.
class Arguments {
  public:
    explicit Arguments(const Command& command);

    bool given(std::string_view name) const;
    // The value given (the last of a repeating option's), none when the option is not given.
    std::optional<std::string_view> value(std::string_view name) const;
    // Every value given, in order.
    const std::vector<std::string_view>& values(std::string_view name) const;
    // The value of a Value::Number option, none when not given or given as one of its words.
    std::optional<std::uint64_t> number(std::string_view name) const;
    std::optional<double> decimal(std::string_view name) const;
    const std::vector<std::string_view>& operands() const { return operands_; }

    const Command& command() const { return *command_; }
    const Option& option(std::string_view name) const;

  private:
    friend struct Reader;
    std::size_t indexOf(std::string_view name) const;

    const Command* command_;
    std::vector<std::vector<std::string_view>> values_;  // per option; a switch keeps ""s
    std::vector<std::string_view> operands_;
};

enum class Outcome {
    Ready,  // the arguments can be used
    Help,   // -h or --help was given: show the command's help, exit 0
    Wrong,  // problem says what is wrong, naming the option: exit 64 after the usage
};

struct Parsed {
    Outcome outcome;
    Arguments arguments;
    std::string problem;
};

// The arguments after the command's name. An argument starting with '-' (other than "-"
// alone) is an option; "--" ends the options; --name=value is --name value.
Parsed parseArguments(const Command& command, std::span<const std::string_view> arguments);

// The line for a value of the option that cannot be used: "--every needs ...".
std::string wrongValue(const Option& option, std::string_view value);

// The long option of the command nearest to an unknown one, when one is near enough to be
// what was meant: a letter or two apart, or the only one it begins.
std::optional<std::string_view> nearestOption(const Command& command, std::string_view unknown);

// "morv" for the game, "morv step" for a subcommand: the prefix of its lines.
std::string commandName(const Command& command);

// The help option every command takes.
bool isHelpOption(std::string_view argument);

}  // namespace morv::options
