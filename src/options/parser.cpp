/*
 * Reads a command line against a Command's option table. parseArguments looks for a help request
 * first, then a Reader walks the words: find picks the table entry, take checks and stores its
 * value, and checkWhole judges what depends on the whole line. The first failure leaves one line
 * in problem and ends the reading. Values are kept by the entry's index in the table, as views, so
 * both the table and the argument strings must outlive the Arguments. Numbers stay text and are
 * parsed again when asked for.
 */
#include "options/parser.hpp"

#include <algorithm>
#include <stdexcept>

#include "options/number.hpp"

namespace morv::options {

namespace {

// Strips every leading dash, so that "-every" and "--every" compare alike; a name made of dashes
// alone becomes empty.
std::string_view withoutDashes(std::string_view name) {
    while (name.starts_with('-')) {
        name.remove_prefix(1);
    }
    return name;
}

// The letters to insert, delete, change or swap with their neighbour to turn a into b.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b. Row and
    // column zero are the cost of inserting or deleting everything, which the steps below build
    // on.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] != b[j - 1] ? 1u : 0u)});
            // A swap of neighbours counts as one step, not two: "setp" to "step" gives 1, because
            // the "et" and "te" pairs cross here and d[1][1] + 1 beats two changes.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The test for the first name comes before the one for the last, so a single name gets no
        // " and " in front.
        text += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::string choices(std::span<const std::string_view> words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += i == 0 ? "" : i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

bool isWord(const Option& option, std::string_view value) {
    return std::find(option.words.begin(), option.words.end(), value) != option.words.end();
}

// Whether the value has the option's shape; the numbers are read again by Arguments.
bool valueFits(const Option& option, std::string_view value) {
    switch (option.value) {
        case Value::Number: {
            // Words are tried before any parsing, since one such as "max" lies outside the bounds'
            // reach.
            if (isWord(option, value)) {
                return true;
            }
            // The bounds are whole numbers even for a decimal option, so they are cast to compare:
            // with least 0 and most 1, a value of 0.5 fits.
            if (option.decimal) {
                const auto number = parseDecimal(value);
                return number && *number >= static_cast<double>(option.least) &&
                       *number <= static_cast<double>(option.most);
            }
            const auto number = parseNumber<std::uint64_t>(value);
            return number && *number >= option.least && *number <= option.most;
        }
        case Value::Choice:
            return isWord(option, value);
        case Value::File:
            return !value.empty();
        // Lists and texts pass here whatever they hold, because the command judges their form. A
        // switch does not get this far: take returns before asking.
        case Value::None:
        case Value::List:
        case Value::Text:
            break;
    }
    return true;
}

}  // namespace

bool isHelpOption(std::string_view argument) {
    return argument == "-h" || argument == "--help";
}

std::string commandName(const Command& command) {
    return command.name.empty() ? std::string("morv") : "morv " + std::string(command.name);
}

// Builds the line from the entry's own text or, without one, from its shape. For least 1, most 100
// and the word "max" it reads "needs a whole number from 1 to 100 or max" after the name.
std::string wrongValue(const Option& option, std::string_view value) {
    std::string line(option.name);
    if (!option.wrongValue.empty()) {
        line += " " + std::string(option.wrongValue);
    } else {
        switch (option.value) {
            case Value::Number:
                if (option.decimal) {
                    line += " needs a number from " + std::to_string(option.least) + " to " +
                            std::to_string(option.most);
                } else if (option.most == std::numeric_limits<std::uint64_t>::max()) {
                    line += " needs a whole number of " + std::to_string(option.least) + " or more";
                } else {
                    line += " needs a whole number from " + std::to_string(option.least) + " to " +
                            std::to_string(option.most);
                }
                if (!option.words.empty()) {
                    line += " or " + choices(option.words);
                }
                break;
            case Value::Choice:
                line += " takes " + choices(option.words);
                break;
            case Value::File:
                line += " needs a file name";
                break;
            case Value::None:
                line += " takes no value";
                break;
            case Value::List:
            case Value::Text:
                line += " needs " + std::string(option.placeholder);
                break;
        }
    }
    // Added to both the entry's own text and the derived one, so neither should end with a full
    // stop.
    if (option.showsWrongValue) {
        line += ", not \"" + std::string(value) + "\"";
    }
    return line;
}

std::optional<std::string_view> nearestOption(const Command& command, std::string_view unknown) {
    // The value is cut off here too, because read splits at '=' only after two dashes: "-every=5"
    // arrives whole and is compared as "every".
    const std::string_view typed = withoutDashes(unknown.substr(0, unknown.find('=')));
    // A single letter changed says nothing of what was meant.
    if (typed.size() < 2) {
        return std::nullopt;
    }
    std::vector<std::string_view> names;
    for (const Option& option : command.options) {
        names.push_back(option.name);
    }
    // The help option is in no table, so it is added by hand; coming last, it loses a tie to the
    // command's own options.
    names.push_back("--help");
    // Words of up to four letters may differ by one step, longer ones by two. nearestDistance
    // starts one above that limit, so the strict comparison below admits only names within it and
    // keeps the first of equals.
    const std::size_t allowed = typed.size() <= 4 ? 1 : 2;
    std::optional<std::string_view> nearest;
    std::size_t nearestDistance = allowed + 1;
    std::vector<std::string_view> begun;
    for (const std::string_view name : names) {
        const std::size_t distance = editDistance(typed, withoutDashes(name));
        if (distance < nearestDistance) {
            nearest = name;
            nearestDistance = distance;
        }
        // Catches shortened names that are too far off by letters: "gen" is 8 steps from
        // "generations" but begins it. It counts only when no name was near and exactly one is
        // begun this way.
        if (typed.size() >= 3 && withoutDashes(name).starts_with(typed)) {
            begun.push_back(name);
        }
    }
    if (!nearest && begun.size() == 1) {
        nearest = begun.front();
    }
    return nearest;
}

// One slot per table entry in the table's order; indexOf here and in Reader both rely on that
// match.
Arguments::Arguments(const Command& command)
    : command_(&command), values_(command.options.size()) {}

std::size_t Arguments::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < command_->options.size(); ++i) {
        if (command_->options[i].name == name) {
            return i;
        }
    }
    throw std::invalid_argument(commandName(*command_) + " has no option " + std::string(name));
}

const Option& Arguments::option(std::string_view name) const {
    return command_->options[indexOf(name)];
}

// A switch stores an empty view when given, so a slot that is not empty means given for every kind
// of option.
bool Arguments::given(std::string_view name) const {
    return !values_[indexOf(name)].empty();
}

std::optional<std::string_view> Arguments::value(std::string_view name) const {
    const auto& given = values_[indexOf(name)];
    if (given.empty()) {
        return std::nullopt;
    }
    return given.back();
}

const std::vector<std::string_view>& Arguments::values(std::string_view name) const {
    return values_[indexOf(name)];
}

// The text of a Value::Number option was held against its bounds before take stored it, so only
// the parsing is repeated.
std::optional<std::uint64_t> Arguments::number(std::string_view name) const {
    const auto text = value(name);
    return text ? parseNumber<std::uint64_t>(*text) : std::nullopt;
}

std::optional<double> Arguments::decimal(std::string_view name) const {
    const auto text = value(name);
    return text ? parseDecimal(*text) : std::nullopt;
}

// Reads one command line into Arguments; the first problem ends it.
struct Reader {
    const Command& command;
    Arguments arguments;
    std::string problem;

    // The short form is exactly one dash and one other character, so short options cannot be
    // bundled: "-ab" is looked up as a full name and does not match "--ab".
    const Option* find(std::string_view name) const {
        for (const Option& option : command.options) {
            const bool isShort = name.size() == 2 && name[0] == '-' && name[1] != '-';
            if (isShort ? option.shortName == name[1] : option.name == name) {
                return &option;
            }
        }
        return nullptr;
    }

    // Works by address, so the option must be the table's own element, never a copy; find returns
    // a pointer into the table for this reason.
    std::size_t indexOf(const Option& option) const {
        return static_cast<std::size_t>(&option - command.options.data());
    }

    // One option with its value, when it has one; false after a problem.
    bool take(const Option& option, std::optional<std::string_view> value) {
        auto& values = arguments.values_[indexOf(option)];
        if (!values.empty() && !option.repeats) {
            problem = std::string(option.name) + " is given more than once";
            return false;
        }
        // The members are all collected before the verdict, so the message names the whole group.
        // Comparing addresses keeps a repeating option from clashing with its own earlier value.
        if (!option.group.empty()) {
            std::vector<std::string_view> members;
            bool other = false;
            for (const Option& member : command.options) {
                if (member.group == option.group) {
                    members.push_back(member.name);
                    other = other || (&member != &option && arguments.given(member.name));
                }
            }
            if (other) {
                problem = joined(members) + " exclude each other";
                return false;
            }
        }
        if (option.value == Value::None) {
            // A value can reach a switch only through '=', as read takes no following word for
            // one. Even "--name=" counts, since its value is present though empty.
            if (value) {
                problem = std::string(option.name) + " takes no value";
                return false;
            }
            values.emplace_back();
            return true;
        }
        // Happens when the option is the last word. An empty value after '=' is not missing and
        // goes on to valueFits.
        if (!value) {
            problem =
                std::string(option.name) + " " +
                std::string(option.missingValue.empty() ? "needs a value" : option.missingValue);
            return false;
        }
        if (!valueFits(option, *value)) {
            problem = wrongValue(option, *value);
            return false;
        }
        values.push_back(*value);
        return true;
    }

    bool read(std::span<const std::string_view> all) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const std::string_view argument = all[i];
            if (argument == "--") {
                arguments.operands_.insert(arguments.operands_.end(), all.begin() + i + 1,
                                           all.end());
                break;
            }
            // The size test makes the empty word an operand as well as "-", and guards the look at
            // the first character.
            if (argument.size() < 2 || argument[0] != '-') {
                arguments.operands_.push_back(argument);
                continue;
            }
            // Only the first '=' splits, so a value may hold more of them: "--rule=A=B" gives
            // "A=B".
            const std::size_t equals =
                argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
            const std::string_view name = argument.substr(0, equals);
            const Option* option = find(name);
            if (option == nullptr) {
                problem = "unknown option " + std::string(name);
                if (const auto near = nearestOption(command, name)) {
                    problem += " (did you mean " + std::string(*near) + "?)";
                }
                return false;
            }
            std::optional<std::string_view> value;
            // The following word is taken as the value even when it begins with a dash, so
            // "--every -5" is judged as a value of --every. The increment keeps the loop from
            // reading that word again.
            if (equals != std::string_view::npos) {
                value = argument.substr(equals + 1);
            } else if (option->value != Value::None && i + 1 < all.size()) {
                value = all[++i];
            }
            if (!take(*option, value)) {
                return false;
            }
        }
        return checkWhole();
    }

    // What only the whole line shows: a required option missing, one that goes with another.
    bool checkWhole() {
        for (const Option& option : command.options) {
            if (option.required && !arguments.given(option.name)) {
                problem = std::string(option.name) + " " + std::string(option.placeholder) +
                          " is missing";
                return false;
            }
        }
        // Followers are gathered per parent, so one message covers them all, given or not. With
        // --every going with --record, a lone --every gives "--every needs --record".
        for (const Option& parent : command.options) {
            std::vector<std::string_view> followers;
            bool anyGiven = false;
            for (const Option& option : command.options) {
                if (option.goesWith == parent.name) {
                    followers.push_back(option.name);
                    anyGiven = anyGiven || arguments.given(option.name);
                }
            }
            if (anyGiven && !arguments.given(parent.name)) {
                problem = joined(followers) + (followers.size() == 1 ? " needs " : " need ") +
                          std::string(parent.name);
                return false;
            }
        }
        return true;
    }
};

Parsed parseArguments(const Command& command, std::span<const std::string_view> arguments) {
    // The search stops at "--", after which "-h" is an operand. It runs before the reading, so a
    // mistake elsewhere on the line does not hide the help; the Arguments returned with it are
    // empty.
    const auto end = std::find(arguments.begin(), arguments.end(), "--");
    if (std::any_of(arguments.begin(), end, isHelpOption)) {
        return {Outcome::Help, Arguments(command), {}};
    }
    Reader reader{command, Arguments(command), {}};
    if (!reader.read(arguments)) {
        // The Arguments hold just what was read before the problem.
        return {Outcome::Wrong, std::move(reader.arguments), std::move(reader.problem)};
    }
    return {Outcome::Ready, std::move(reader.arguments), {}};
}

}  // namespace morv::options
