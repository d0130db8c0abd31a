#pragma once
// The command-line options of every command, declared once. From these tables come the
// parser (parser.hpp), the usage synopsis and the --help text (help.hpp), and at build time
// the manual page's synopsis and option lists and the bash completion (documents.hpp,
// written by tools/option_documents.cpp).
//
// Adding an option: one entry in its command's table in command_tables.cpp, then its effect
// in the command, which reads the parsed value by the option's name (Arguments::given,
// value, values, number, decimal). The parser already refuses an unknown option (naming a
// near one), a repeated one that does not repeat, a missing value, a number malformed or
// out of its bounds, a word not among the choices, an empty file name, a required option
// missing and an option given without the one it goes with, each with one line naming the
// option; -h and --help anywhere ask for the command's help. What the parser cannot know
// (a file's extension, a list's or a text's form, options that exclude each other across
// groups) the command checks, and words it through wrongValue(option, value). The help,
// the manual and the completion follow by themselves; the option_rule test runs the new
// entry through the one rule.
//
// Adding a command: its Command and option table in command_tables.cpp (and in
// Subcommands there), its run function in src/commands (reading its line with
// commands::readArguments), that function in the program's list (src/program/program.cpp),
// its source in src/commands/CMakeLists.txt, and in docs/morv.6.scd its paragraph under
// SUBCOMMANDS with the line "%%OPTIONS NAME%%" when it has options (the page does not
// build without it).
//
// An entry, with designated initialisers in the order of the fields below:
//     {.name = "--every", .value = Value::Number, .placeholder = "K",
//      .help = "record every Kth generation and the last", .least = 1,
//      .wrongValue = "needs a whole number of generations, 1 or more", .goesWith = "--record"}
//
// The texts: help is a lower-case fragment without a full stop ("the number of
// generations"); manual is scdoc sentences (*bold* for what is typed, _underlined_ for what
// stands for it); the manual adds "The default is X." unless manual speaks of the default.
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace morv::options {

// What follows an option on the command line.
enum class Value {
    None,    // nothing: a switch
    Number,  // a whole number from least to most (or a decimal one), or one of words
    Choice,  // one of words
    File,    // a file name, not empty
    List,    // a list the command reads itself, such as 1-3,5 or 1-3:2-4
    Text,    // another form the command reads itself, such as K/N or RULE=VALUE
};

struct Option {
    std::string_view name = {};  // "--generations"
    char shortName = 0;          // 'h' for -h, 0 for none
    Value value = Value::None;
    std::string_view placeholder = {};  // the value in the synopsis and the help: "N", "FILE.csv|-"
    std::string_view help = {};         // one line of --help (wrapped there), no markup
    std::string_view defaultText = {};  // shown as "(default ...)" in the help and the manual
    bool repeats = false;               // may be given more than once; every value is kept
    bool required = false;              // the command needs it: no brackets in the synopsis
    // Value::Number: the bounds, and whether a decimal point is allowed (then least and most
    // bound the decimal value).
    std::uint64_t least = 0;
    std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    bool decimal = false;
    // Value::Choice: the words taken. Value::Number: words taken beside the numbers ("max").
    // Value::List and Value::Text: the words the completion offers.
    std::span<const std::string_view> words = {};
    std::string_view extensions = {};  // Value::File: what the completion offers, "gif webp"
    // The line after the name when the value is malformed (derived from the value's shape
    // when empty), whether it ends with the value given (, not "x"), and the line after the
    // name when the value is missing ("needs a value" when empty).
    std::string_view wrongValue = {};
    bool showsWrongValue = false;
    std::string_view missingValue = {};
    // The option this one only goes with: nested in its brackets in the synopsis.
    std::string_view goesWith = {};
    // Options of one group exclude each other: one bracket with '|' in the synopsis.
    std::string_view group = {};
    // Given alone, as --version: left out of the command's synopsis.
    bool alone = false;
    // The manual page's paragraph in scdoc (*bold*, _underlined_); the help line when empty.
    std::string_view manual = {};
};

struct Command {
    std::string_view name = {};      // "step"; empty for the game itself
    std::string_view operands = {};  // after the options in the synopsis: "IN OUT"
    std::string_view summary = {};   // what the command does, for the program's --help (wrapped)
    std::span<const Option> options = {};
    // The help line and manual paragraph of -h and --help, which every command takes.
    std::string_view helpHelp = "show this help and exit";
    std::string_view helpManual = {};
};

}  // namespace morv::options
