/*
 * Reads paragraphs of "key: text" lines into named rule sets and finds them again by name. Lines
 * gather in a Paragraph until an empty line or the end of the text closes it; finished() then
 * turns it into a NamedRules through parseRuleNotation. The first problem ends the whole parse and
 * is returned in place of the sets. The program's own text is parsed once, on first use, and later
 * lookups search that one stored vector.
 */
#include "simulation/named_rules.hpp"

#include <algorithm>
#include <optional>

namespace morv::simulation {

namespace {

bool validName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

bool namedIn(const std::vector<NamedRules>& sets, std::string_view name) {
    return std::any_of(sets.begin(), sets.end(),
                       [name](const NamedRules& set) { return set.name == name; });
}

// An unset optional means the key was not given, which differs from a key given with empty text.
// Both the missing-key and the second-key checks rest on this.
struct Paragraph {
    std::size_t firstLine = 0;
    std::optional<std::string> name, rules, line, measured;
    std::vector<std::string> about;
};

// Fields are checked in the order name, rules, line, measured, and the first one missing is
// reported. Past the loop all four hold a value, so they can be dereferenced. An absent about is
// accepted.
std::variant<NamedRules, std::string> finished(const Paragraph& p) {
    const std::string where = "the set at line " + std::to_string(p.firstLine) + " ";
    for (const auto& [key, field] :
         {std::pair{"name", &p.name}, std::pair{"rules", &p.rules}, std::pair{"line", &p.line},
          std::pair{"measured", &p.measured}}) {
        if (!*field) {
            return where + "has no " + key + ": line";
        }
    }
    auto rules = parseRuleNotation(*p.rules);
    if (const auto* problem = std::get_if<std::string>(&rules)) {
        return where + "(" + *p.name + "): " + *problem;
    }
    return NamedRules{*p.name, std::get<Rules>(rules), *p.line, p.about, *p.measured};
}

}  // namespace

std::variant<std::vector<NamedRules>, std::string> parseNamedRules(std::string_view text) {
    std::vector<NamedRules> sets;
    std::optional<Paragraph> paragraph;
    std::size_t lineNumber = 0;
    // Returns a problem or nothing. With no paragraph open it does nothing, so several empty lines
    // in a row are harmless.
    const auto close = [&]() -> std::optional<std::string> {
        if (!paragraph) {
            return std::nullopt;
        }
        auto set = finished(*paragraph);
        // Reset on failure as well as success; the loop below runs on for as long as a paragraph
        // is open.
        paragraph.reset();
        if (const auto* problem = std::get_if<std::string>(&set)) {
            return *problem;
        }
        NamedRules& named = std::get<NamedRules>(set);
        if (namedIn(sets, named.name)) {
            return "the name " + named.name + " is given twice";
        }
        sets.push_back(std::move(named));
        return std::nullopt;
    };
    // The second condition gives a text without a closing empty line one more round: its line is
    // empty, so it closes the last paragraph.
    while (!text.empty() || paragraph) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Without a final newline, end + 1 would lie past the text: for "ab" end is 2, and the
        // minimum keeps the removal at 2.
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNumber;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // Tested before the empty-line case, so a comment between two keys does not split their
        // paragraph. The '#' must be the very first character.
        if (line.starts_with('#')) {
            continue;
        }
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            if (auto problem = close()) {
                return *problem;
            }
            if (text.empty()) {
                break;
            }
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        // Only the first colon divides the line: "line: a: b" has the key "line" and the value "a:
        // b".
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            return where + "not a 'key: text' line";
        }
        const std::string_view key = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        // A value of nothing but spaces gives npos, which the minimum turns into removing it all.
        // Trailing spaces stay, so a name followed by a space is refused below.
        value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
        if (!paragraph) {
            paragraph = Paragraph{};
            paragraph->firstLine = lineNumber;
        }
        std::optional<std::string>* field = key == "name"       ? &paragraph->name
                                            : key == "rules"    ? &paragraph->rules
                                            : key == "line"     ? &paragraph->line
                                            : key == "measured" ? &paragraph->measured
                                                                : nullptr;
        // Must come before the null test, because about has no optional field and would otherwise
        // be reported as an unknown key.
        if (key == "about") {
            paragraph->about.emplace_back(value);
        } else if (!field) {
            return where + "'" + std::string(key) +
                   "' is none of name, rules, line, about, measured";
        } else if (*field) {
            return where + "a second " + std::string(key) + ": in one set";
        } else if (key == "name" && !validName(value)) {
            return where + "the name '" + std::string(value) +
                   "' is not lower-case letters, digits and '-'";
        } else {
            *field = std::string(value);
        }
    }
    if (auto problem = close()) {
        return *problem;
    }
    return sets;
}

const std::vector<NamedRules>& namedRuleSets() {
    // The text is the program's own and a test reads it: it always parses.
    static const std::vector<NamedRules> sets = [] {
        auto parsed = parseNamedRules(NamedRulesText);
        auto* read = std::get_if<std::vector<NamedRules>>(&parsed);
        return read ? std::move(*read) : std::vector<NamedRules>{};
    }();
    return sets;
}

// The pointer leads into the constant static vector, so callers need not free it and it does not
// move; null means no set has that name.
const NamedRules* namedRuleSet(std::string_view name) {
    const auto& sets = namedRuleSets();
    const auto found = std::find_if(sets.begin(), sets.end(),
                                    [name](const NamedRules& set) { return set.name == name; });
    return found == sets.end() ? nullptr : &*found;
}

std::variant<Rules, std::string> rulesNamedOrNoted(std::string_view text) {
    std::string_view word = text;
    word.remove_prefix(std::min(word.find_first_not_of(" \t"), word.size()));
    // For blank text npos + 1 is 0, which leaves an empty word; no set can match it, since
    // validName refuses empty names.
    word = word.substr(0, word.find_last_not_of(" \t") + 1);
    // Names are tried first, so a set whose name begins with "goods" can still be found.
    if (const NamedRules* named = namedRuleSet(word)) {
        return named->rules;
    }
    // Text that looks like an attempt at the notation goes to its parser, whose message points at
    // the faulty part; another single word gets the list of names.
    if (word.starts_with("goods") || word.find(' ') != std::string_view::npos) {
        return parseRuleNotation(text);
    }
    std::string names;
    for (const NamedRules& set : namedRuleSets()) {
        names += (names.empty() ? "" : ", ") + set.name;
    }
    return "'" + std::string(word) + "' is no rule set like 'goods 2-3/3-3/4 bads 2-3/3-3/4 " +
           "insurrection' and none of the names " + names;
}

}  // namespace morv::simulation
