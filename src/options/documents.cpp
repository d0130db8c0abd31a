/*
 * Renders the option tables as two texts, scdoc for the manual page and a bash script for
 * completion. filledManual copies the page line by line and puts the results of manualSynopsis and
 * manualOptions where the markers stand; bashCompletion works apart from them. Both go through
 * everyCommand, so the game and the subcommands keep one order in either text. Small helpers mark
 * up or quote one option, word or piece at a time, and nothing is kept between calls.
 */
#include "options/documents.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "options/command_tables.hpp"
#include "options/help.hpp"
#include "options/parser.hpp"

namespace morv::options {

namespace {

constexpr std::size_t ManualWidth = 78;
// What man shows of a line after its indent.
constexpr std::size_t SynopsisWidth = 72;

bool isUpper(char c) {
    // isupper and islower are undefined for a negative char, which a byte beyond ASCII can be,
    // hence the cast.
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}
bool isLower(char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0;
}

// A value's placeholder in scdoc: what is typed as it stands in bold, what stands for
// something else underlined, an extension plain ("_FILE_.gif|*-*", "_N_|*max*").
std::string markedValue(std::string_view text) {
    // Goes run by run: "FILE.gif|-" gives "_FILE_", then ".", then "gif" left plain because a
    // point stands before it, then "|" and a bold "*-*".
    std::string marked;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        std::size_t end = i;
        if (isUpper(c)) {
            while (end < text.size() && (isUpper(text[end]) || text[end] == '_')) {
                ++end;
            }
            marked += "_" + std::string(text.substr(i, end - i)) + "_";
        } else if (isLower(c)) {
            while (end < text.size() && (isLower(text[end]) || text[end] == '_')) {
                ++end;
            }
            const std::string word(text.substr(i, end - i));
            marked += i > 0 && text[i - 1] == '.' ? word : "*" + word + "*";
        } else if (c == '-' && (i == 0 || text[i - 1] == '|') &&
                   (i + 1 == text.size() || text[i + 1] == '|')) {
            marked += "*-*";
            end = i + 1;
        } else {
            marked += c;
            end = i + 1;
        }
        i = end;
    }
    return marked;
}

// One word of a synopsis: an option in bold, a value as above, the brackets as they are.
std::string markedWord(std::string_view word) {
    // Peels the brackets and dots off first, so that only the core is marked: "[--fix" gives
    // "[*--fix*" and "RULE=VALUE]..." gives "_RULE_=_VALUE_]...".
    const std::size_t first = word.find_first_not_of('[');
    if (first == std::string_view::npos) {
        return std::string(word);
    }
    // With nothing but closing signs, as in "]", this is npos; last + 1 then wraps to 0, the core
    // is empty and the whole word lands in after.
    std::size_t last = word.find_last_not_of("].");
    const std::string_view core = word.substr(first, last + 1 - first);
    const std::string before(word.substr(0, first));
    const std::string after(word.substr(last + 1));
    if (core == "|") {
        return std::string(word);
    }
    // A lone "-" is no option; the size test leaves it to markedValue, which sets it in bold.
    if (core.size() > 1 && core[0] == '-') {
        return before + "*" + std::string(core) + "*" + after;
    }
    return before + markedValue(core) + after;
}

std::string markedPiece(std::string_view piece) {
    std::string marked;
    std::size_t at = 0;
    // at equals the size for an empty piece or after a trailing blank, where substr still gives an
    // empty word; the last word leaves it at size + 1.
    while (at <= piece.size()) {
        const std::size_t end = std::min(piece.find(' ', at), piece.size());
        marked += (marked.empty() ? "" : " ") + markedWord(piece.substr(at, end - at));
        at = end + 1;
    }
    return marked;
}

std::string heading(const Option& option) {
    std::string text;
    if (option.shortName != 0) {
        text = std::string("*-") + option.shortName + "*, ";
    }
    text += "*" + std::string(option.name) + "*";
    if (option.value != Value::None) {
        text += " " + markedValue(option.placeholder);
    }
    return text;
}

std::string paragraph(const Option& option) {
    std::string text(option.manual);
    if (text.empty()) {
        // The full stop is added before text[0] is touched, so even an empty help line leaves a
        // character there.
        text = std::string(option.help) + ".";
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    // The search runs on a lower-case copy, so "Defaults to 3" also counts as naming the default
    // and no second sentence follows.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!option.defaultText.empty() && lower.find("default") == std::string::npos) {
        text += " The default is " + markedValue(option.defaultText) + ".";
    }
    return text;
}

std::string entry(std::string_view head, std::string_view text, std::string_view indent) {
    const std::string inner = std::string(indent) + "\t";
    // wrapped ends in a line end of its own, so the one added here makes the blank line between
    // entries.
    return std::string(indent) + std::string(head) + "\n" +
           wrapped(text, inner, inner, ManualWidth) + "\n";
}

std::vector<const Command*> everyCommand() {
    std::vector<const Command*> commands{&gameCommand()};
    const auto more = subcommands();
    commands.insert(commands.end(), more.begin(), more.end());
    return commands;
}

std::string words(const std::vector<std::string_view>& list) {
    std::string text;
    for (const std::string_view word : list) {
        text += (text.empty() ? "" : " ") + std::string(word);
    }
    return text;
}

std::string listName(const Command& command) {
    // A bash variable name cannot hold '-', so "a-b" gives "_morv_a_b_options". The script's _morv
    // builds the same name with ${subcommand//-/_}, so the two must change together.
    std::string name(command.name);
    std::replace(name.begin(), name.end(), '-', '_');
    return name.empty() ? "_morv_options" : "_morv_" + name + "_options";
}

// What the completion offers after the option, as one case of _morv_value.
std::string valueCase(const Command& command, const Option& option) {
    std::vector<std::string_view> offered(option.words.begin(), option.words.end());
    std::string action;
    switch (option.value) {
        case Value::None:
            // Without a case the script's _morv_value returns 1, and the next word is completed as
            // if no option stood before it.
            return {};
        case Value::File:
            action = "_morv_files \"$cur\"";
            if (!option.extensions.empty()) {
                // Left unquoted for the shell to split at blanks: "gif webp" reaches _morv_files
                // as two extensions.
                action += " " + std::string(option.extensions);
            }
            break;
        case Value::Choice:
        case Value::Number:
        case Value::List:
        case Value::Text:
            if (offered.empty()) {
                // The case is still written: it offers nothing and returns 0, where the fallback's
                // 1 would have _morv go on to options or files.
                action = "COMPREPLY=()";
            } else {
                action = "COMPREPLY=($(compgen -W \"" + words(offered) + "\" -- \"$cur\"))";
                // A word ending in '=' waits for its value.
                if (std::any_of(offered.begin(), offered.end(),
                                [](std::string_view w) { return w.ends_with('='); })) {
                    action += "; compopt -o nospace 2>/dev/null";
                }
            }
            break;
    }
    // The key is the command name, a blank and the option, as _morv_value joins $1 and $2. The
    // game's name is empty, so its keys begin with the blank: " --mute".
    return "        \"" + std::string(command.name) + " " + std::string(option.name) + "\") " +
           action + " ;;\n";
}

}  // namespace

std::string manualSynopsis() {
    std::string text;
    for (const Command* command : everyCommand()) {
        std::string line = "*" + commandName(*command) + "*";
        // Counts what the reader sees, so the plain name and pieces are measured and the scdoc
        // signs are not.
        std::size_t column = commandName(*command).size();
        for (const std::string& piece : synopsisPieces(*command)) {
            // The 1 is the blank before the piece: from column 60 a piece of 11 reaches 72 and
            // stays, one of 12 moves down. A piece longer than the limit gets a line to itself and
            // runs over.
            if (column + 1 + piece.size() > SynopsisWidth) {
                line += "++\n";
                column = 0;
            } else {
                line += " ";
                ++column;
            }
            // A line starting with '[' would begin a table.
            line += (column == 0 && piece.starts_with('[') ? "\\" : "") + markedPiece(piece);
            column += piece.size();
        }
        text += line + "\n\n";
    }
    return text + "*morv* *-h* | *--help* | *--version*\n";
}

std::string manualOptions(const Command& command) {
    const bool game = command.name.empty();
    const std::string indent = game ? "" : "\t";
    std::string text;
    for (const Option& option : command.options) {
        text += entry(heading(option), paragraph(option), indent);
    }
    if (game) {
        text += entry("*-h*, *--help*", command.helpManual, indent);
    }
    // Needs a non-empty text: a subcommand must come with at least one option, which filledManual
    // sees to by taking only such commands.
    text.pop_back();  // the blank line after the last
    return text;
}

std::string filledManual(std::string_view page, std::string& problem) {
    // Commands still waiting for their marker, in everyCommand's order. Each is struck off when
    // filled, so a second marker for the same command fails like an unknown one.
    std::vector<const Command*> unfilled;
    for (const Command* command : everyCommand()) {
        if (!command->options.empty()) {
            unfilled.push_back(command);
        }
    }
    bool synopsis = false;
    std::string filled;
    std::size_t at = 0;
    while (at < page.size()) {
        const std::size_t end = std::min(page.find('\n', at), page.size());
        const std::string_view line = page.substr(at, end - at);
        at = end + 1;
        // A line beginning with %% has to be a marker in full; a misspelt one stops the work
        // rather than reaching the page.
        if (!line.starts_with("%%")) {
            filled += std::string(line) + "\n";
            continue;
        }
        if (line == "%%SYNOPSIS%%") {
            filled += manualSynopsis();
            synopsis = true;
            continue;
        }
        const auto command = std::find_if(unfilled.begin(), unfilled.end(), [&](const Command* c) {
            return line == (c->name.empty() ? std::string("%%OPTIONS%%")
                                            : "%%OPTIONS " + std::string(c->name) + "%%");
        });
        if (command == unfilled.end()) {
            problem = "the marker " + std::string(line) + " names no command with options";
            return {};
        }
        filled += manualOptions(**command);
        unfilled.erase(command);
    }
    // A missing synopsis is named first; front() is reached only when the synopsis was there, and
    // then unfilled cannot be empty.
    if (!synopsis || !unfilled.empty()) {
        problem = !synopsis ? std::string("the page has no %%SYNOPSIS%%")
                  : unfilled.front()->name.empty()
                      ? std::string("the page has no %%OPTIONS%% for the game")
                      : "the page has no %%OPTIONS " + std::string(unfilled.front()->name) + "%%";
        return {};
    }
    return filled;
}

std::string bashCompletion() {
    std::string text =
        "# bash completion for morv, made from the option tables of every command\n"
        "# (src/options/command_tables.cpp) when the program is built.\n\n";
    std::vector<std::string_view> names;
    for (const Command* command : subcommands()) {
        names.push_back(command->name);
    }
    text += "_morv_subcommands=\"" + words(names) + "\"\n";
    std::string cases;
    for (const Command* command : everyCommand()) {
        std::string options;
        for (const Option& option : command->options) {
            if (option.shortName != 0) {
                options += std::string("-") + option.shortName + " ";
            }
            options += std::string(option.name) + " ";
            cases += valueCase(*command, option);
        }
        text += listName(*command) + "=\"" + options + "-h --help\"\n";
    }
    // The rest is shell text. The cases must stand before "*)", since bash takes the first pattern
    // that matches. _morv first tries the word before the cursor as an option with a value; only
    // when _morv_value fails does it offer options, files or, for the first word, subcommands.
    text += R"(
# Completes the value of option $2 of command $1 (empty for the game) into COMPREPLY;
# returns 1 when $2 takes no value.
_morv_value() {
    local cur=$3
    case "$1 $2" in
)" + cases + R"(        *) return 1 ;;
    esac
}

# Folders and the files ending in one of the extensions $2... (any file without one).
_morv_files() {
    local cur=$1 extension IFS=$'\n'
    shift
    compopt -o filenames 2>/dev/null
    if (($# == 0)); then
        COMPREPLY=($(compgen -f -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -d -- "$cur"))
    for extension in "$@"; do
        COMPREPLY+=($(compgen -f -X "!*.$extension" -- "$cur"))
    done
}

_morv() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local subcommand="" options=$_morv_options
    if ((COMP_CWORD > 1)) && [[ " $_morv_subcommands " == *" ${COMP_WORDS[1]} "* ]]; then
        subcommand=${COMP_WORDS[1]}
        local list="_morv_${subcommand//-/_}_options"
        options=${!list}
    fi
    COMPREPLY=()
    if ((COMP_CWORD > 1)) && _morv_value "$subcommand" "$prev" "$cur"; then
        return 0
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ -n $subcommand ]]; then
        _morv_files "$cur"
    elif ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "$_morv_subcommands $options" -- "$cur"))
    fi
}

complete -F _morv morv
)";
    return text;
}

}  // namespace morv::options
