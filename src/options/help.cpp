/*
 * Lays out an option table for a terminal: the usage, the option list and the whole help.
 * synopsisPieces turns the table into pieces that stay whole, usage joins them, optionList sets
 * the names beside their help, and help puts both together with the summary. Lines are broken in
 * wrapped alone, which splits at plain blanks; a blank that must hold travels as Glue and turns
 * back into a blank at its end.
 */
#include "options/help.hpp"

#include <algorithm>

#include "options/parser.hpp"

namespace morv::options {

namespace {

// A blank that the wrapping keeps, as between "(default" and its value.
constexpr char Glue = '\x1f';

// The help lines start in this column; a longer option pushes its help two blanks on.
constexpr std::size_t HelpColumn = 21;

std::string withValue(const Option& option) {
    std::string text(option.name);
    if (option.value != Value::None) {
        text += " " + std::string(option.placeholder);
    }
    return text;
}

std::string helpLine(const Option& option) {
    std::string line(option.help);
    if (!option.defaultText.empty()) {
        // Glue holds "(default" to the start of its value; blanks inside the value can still
        // break.
        line += " (default" + std::string(1, Glue) + std::string(option.defaultText) + ")";
    }
    return line;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    // The words are views into text, which must outlive them. Runs of blanks count as one, and an
    // empty text gives no words.
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        found.push_back(text.substr(at, end - at));
        at = end;
    }
    return found;
}

// One piece of a synopsis and the pieces of the options nested in it.
void addPieces(const Command& command, const Option& option, std::vector<std::string>& pieces) {
    // Followers name this option in goesWith and are nested in turn, so a chain of goesWith must
    // not lead back to itself, or the recursion would not end.
    std::vector<const Option*> followers;
    for (const Option& other : command.options) {
        if (other.goesWith == option.name) {
            followers.push_back(&other);
        }
    }
    if (option.required) {
        pieces.push_back(withValue(option));
    } else {
        pieces.push_back("[" + withValue(option) + (followers.empty() ? "]" : ""));
    }
    for (const Option* follower : followers) {
        addPieces(command, *follower, pieces);
    }
    if (!option.required && !followers.empty()) {
        // The bracket left open above closes after the last nested piece: "[--record-fps N]"
        // becomes "[--record-fps N]]".
        pieces.back() += "]";
    }
    if (option.repeats) {
        pieces.back() += "...";
    }
}

}  // namespace

std::string wrapped(std::string_view text, std::string_view first, std::string_view indent,
                    std::size_t width) {
    std::string result(first);
    std::size_t column = first.size();
    bool lineEmpty = true;
    for (const std::string_view word : words(text)) {
        // At width 79 and column 70 a word of 8 fits and one of 9 moves down. A word too long for
        // any line stays whole, since an empty line is not broken again.
        if (!lineEmpty && column + 1 + word.size() > width) {
            result += "\n" + std::string(indent);
            column = indent.size();
            lineEmpty = true;
        }
        if (!lineEmpty) {
            result += ' ';
            ++column;
        }
        result += word;
        column += word.size();
        lineEmpty = false;
    }
    std::replace(result.begin(), result.end(), Glue, ' ');
    return result + "\n";
}

std::vector<std::string> synopsisPieces(const Command& command) {
    std::vector<std::string> pieces;
    std::vector<std::string_view> groupsDone;
    for (const Option& option : command.options) {
        // Followers come out through addPieces under their option, and alone options stay out of
        // the synopsis.
        if (!option.goesWith.empty() || option.alone) {
            continue;
        }
        if (option.group.empty()) {
            addPieces(command, option, pieces);
            continue;
        }
        // The first member placed the whole group, as in "[--a | --b N]"; the later ones add
        // nothing.
        if (std::find(groupsDone.begin(), groupsDone.end(), option.group) != groupsDone.end()) {
            continue;
        }
        groupsDone.push_back(option.group);
        std::string members;
        for (const Option& member : command.options) {
            if (member.group == option.group) {
                members += (members.empty() ? "" : " | ") + withValue(member);
            }
        }
        pieces.push_back("[" + members + "]");
    }
    for (const std::string_view operand : words(command.operands)) {
        pieces.emplace_back(operand);
    }
    return pieces;
}

std::string usage(const Command& command) {
    std::string pieces;
    for (const std::string& piece : synopsisPieces(command)) {
        // Non-breaking inside a piece: the wrap breaks between pieces only.
        std::string glued = piece;
        std::replace(glued.begin(), glued.end(), ' ', '\x1f');
        pieces += glued + " ";
    }
    std::string text =
        wrapped(pieces, "usage: " + commandName(command) + " ", "            ", HelpWidth - 1);
    std::replace(text.begin(), text.end(), '\x1f', ' ');
    return text;
}

std::string optionList(const Command& command, std::string_view indent, bool withHelp) {
    std::string list;
    const std::string column(HelpColumn, ' ');
    const auto add = [&](const std::string& left, const std::string& line) {
        std::string first = std::string(indent) + left;
        // A left part of up to 19 characters, indent included, is padded to 21; one of 20 takes
        // two blanks and its help starts at 22. Later lines begin at 21 either way.
        first += first.size() + 2 <= HelpColumn ? std::string(HelpColumn - first.size(), ' ')
                                                : std::string("  ");
        list += wrapped(line, first, column, HelpWidth - 1);
    };
    for (const Option& option : command.options) {
        std::string left;
        if (option.shortName != 0) {
            left = std::string("-") + option.shortName + ", ";
        }
        add(left + withValue(option), helpLine(option));
    }
    if (withHelp) {
        add("-h, --help", std::string(command.helpHelp));
    }
    return list;
}

std::string help(const Command& command) {
    std::string text = usage(command);
    // wrapped gives a line end even for empty text, so an empty summary has to be left out here.
    if (!command.summary.empty()) {
        text += "\n" + wrapped(command.summary, "", "", HelpWidth - 1);
    }
    text += "\nOptions:\n" + optionList(command, "  ", true);
    return text;
}

}  // namespace morv::options
