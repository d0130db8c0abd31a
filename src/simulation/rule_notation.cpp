/*
 * Turns a rule set into its one-line notation, reads that notation back, and describes the rules
 * in plain words. All three work on the ten typed values, the goods' five from index 0 and the
 * bads' five from index 5, plus the insurrection switch. Parsing splits the text into words, hands
 * each side's part to readSide and stops at the first problem, which it returns as a sentence.
 */
#include "simulation/rule_notation.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace morv::simulation {

namespace {

constexpr std::string_view InsurrectionOn = "insurrection";
constexpr std::string_view InsurrectionOff = "no-insurrection";
constexpr std::string_view Example = "goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection";

// A plain unit's score counts the plain units of its side among its eight
// neighbours; a military unit's counts its own weight of 2 and the whole block.
constexpr int PlainScoreMost = 8;
constexpr int MilitaryScoreLeast = 2;
constexpr int MilitaryScoreMost = 18;
// Eight military neighbours around an empty square.
constexpr int BirthWeightMost = 16;
// A plain unit rebels when its score exceeds its existence maximum by more than this.
constexpr int RebellionMargin = 3;

// The words are views into text, which must outlive them. Blank text gives an empty vector, and
// runs of spaces or tabs count as one separator.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    std::size_t i = 0;
    while ((i = text.find_first_not_of(" \t", i)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(" \t", i), text.size());
        found.push_back(text.substr(i, end - i));
        i = end;
    }
    return found;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// The length of the number at the start of text ('-' and digits), 0 when none.
std::size_t numberLength(std::string_view text) {
    // A lone '-' counts as no number, because n must pass the position where the digits start.
    std::size_t n = text.starts_with('-') ? 1 : 0;
    const std::size_t digits = n;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
        ++n;
    }
    return n > digits ? n : 0;
}

// From first on, the five values are existence minimum and maximum, birth minimum and maximum,
// then the military number.
struct Side {
    std::string_view name;  // "goods" or "bads"
    std::size_t first;      // where its five values start among the ten
};

// One value, the whole of text; a problem in words otherwise.
std::variant<std::int16_t, std::string> value(std::string_view text, const std::string& what) {
    if (numberLength(text) != text.size()) {
        return what + " " + quoted(text) + " is not a whole number";
    }
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.size() > 1 && digits.front() == '0') {
        return what + " " + quoted(text) + " has a leading zero";
    }
    // The leading-zero test lets "-0" through, since its digits are just "0". Refusing it leaves
    // each value a single spelling, the one ruleNotation writes.
    if (text == "-0") {
        return what + " " + quoted(text) + " is 0 written with a sign";
    }
    int v = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // A number too long for int comes back as an error rather than wrapped, and the range is
    // checked before the value is narrowed to 16 bits.
    if (error != std::errc{} || stop != text.data() + text.size() || v < LowestRuleValue ||
        v > HighestRuleValue) {
        return what + " " + std::string(text) + " is outside -48..207, what a picture file holds";
    }
    return static_cast<std::int16_t>(v);
}

std::optional<std::string> readSide(std::string_view text, const Side& side, TypedRules& typed) {
    const std::string owner = "the " + std::string(side.name) + "'";
    std::array<std::string_view, 3> parts{};
    std::size_t count = 0;
    // Counting goes on past the third part without storing it, so "2-3/3-3/4/5" is refused as
    // having four parts. The break skips the loop's own increment, hence the extra one before it.
    for (std::string_view rest = text;; ++count) {
        const std::size_t slash = rest.find('/');
        if (count < parts.size()) {
            parts[count] = rest.substr(0, slash);
        }
        if (slash == std::string_view::npos) {
            ++count;
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    if (count != parts.size()) {
        return owner + " rules " + quoted(text) +
               " are not existence/birth/military like 2-3/3-3/4";
    }
    const std::array<std::string_view, 2> intervalNames{"existence", "birth"};
    for (std::size_t i = 0; i < intervalNames.size(); ++i) {
        const std::string what = owner + " " + std::string(intervalNames[i]) + " interval";
        const std::string_view interval = parts[i];
        const std::size_t low = numberLength(interval);
        // The first number may carry its own sign, so the separator is the '-' right after it:
        // "-3--2" reads as -3 and -2. The size test has to come before interval[low] is read.
        if (low == 0 || low >= interval.size() || interval[low] != '-' ||
            numberLength(interval.substr(low + 1)) != interval.size() - low - 1) {
            return what + " " + quoted(interval) + " is not two numbers like 2-3";
        }
        const auto minimum = value(interval.substr(0, low), what + "'s minimum");
        if (const auto* problem = std::get_if<std::string>(&minimum)) {
            return *problem;
        }
        const auto maximum = value(interval.substr(low + 1), what + "'s maximum");
        if (const auto* problem = std::get_if<std::string>(&maximum)) {
            return *problem;
        }
        // For the bads' birth interval, first is 5 and i is 1, giving slots 7 and 8. The two ends
        // are not compared, so "3-2" is accepted and span words it as "never".
        typed[side.first + 2 * i] = std::get<std::int16_t>(minimum);
        typed[side.first + 2 * i + 1] = std::get<std::int16_t>(maximum);
    }
    const auto military = value(parts[2], owner + " military number");
    if (const auto* problem = std::get_if<std::string>(&military)) {
        return *problem;
    }
    typed[side.first + 4] = std::get<std::int16_t>(military);
    return std::nullopt;
}

std::string sideNotation(const TypedRules& t, std::size_t first) {
    const auto n = [&t, first](std::size_t i) { return std::to_string(t[first + i]); };
    return n(0) + "-" + n(1) + "/" + n(2) + "-" + n(3) + "/" + n(4);
}

// "2 to 3", "exactly 3", or "never" when no value of low..high lies in from..to.
std::string span(int low, int high, int from, int to) {
    // Clips the interval to the scores that can occur, so limits out of reach do not show in the
    // text.
    low = std::max(low, from);
    high = std::min(high, to);
    if (low > high) {
        return "never";
    }
    if (low == high) {
        return "exactly " + std::to_string(low);
    }
    // Here the upper end is the highest possible score, so "or more" is accurate: 2..12 within
    // 0..8 becomes "2 or more". The equality test comes first, so 8..12 becomes "exactly 8".
    if (high == to && to != from) {
        return std::to_string(low) + " or more";
    }
    return std::to_string(low) + " to " + std::to_string(high);
}

// Describes one side, with first being 0 for the goods and 5 for the bads. The same comparisons
// serve both sides, as the typed values are used without the negation that RuleSet applies to the
// bads.
std::string sideInWords(const TypedRules& t, std::size_t first, bool insurrectionOff) {
    const bool good = first == 0;
    const std::string unit = good ? "good" : "bad";
    const std::string other = good ? "bads" : "goods";
    const int survivalMin = t[first];
    const int survivalMax = t[first + 1];
    const int birthMin = t[first + 2];
    const int birthMax = t[first + 3];
    const int military = t[first + 4];
    const std::string lives = span(survivalMin, survivalMax, 0, PlainScoreMost);
    std::string text = (good ? "goods: " : "bads: ") + std::string("a plain ") + unit +
                       " lives on with " + lives + " plain " + unit + " neighbours";
    // Promotion needs a score that also lets the unit survive. With 2-3/3-3/4 the number 4 is
    // above the maximum of 3, so it is never reached; with 2-3/3-3/3 it is reached at exactly 3.
    const bool promotes =
        military >= std::max(survivalMin, 0) && military <= std::min(survivalMax, PlainScoreMost);
    text += promotes ? " and turns military with exactly " + std::to_string(military)
                     : "; the military number " + std::to_string(military) +
                           " is never reached that way";
    text += ". ";
    if (insurrectionOff) {
        text += "Over-crowded, it dies (no insurrection). ";
    } else {
        // An existence maximum of 3 gives 3 + 3 + 1 = 7, worded "7 or more". A maximum of 5 gives
        // 9, more than eight neighbours can make, so the sentence is left out.
        const std::string rebels =
            span(survivalMax + RebellionMargin + 1, PlainScoreMost, 0, PlainScoreMost);
        if (rebels != "never") {
            text += "With " + rebels + " it goes over to the " + other + " unless a military " +
                    unit + " stands within 3 cells. ";
        }
    }
    text += "An empty square with only " + unit + " units around is born " + unit +
            " when their weight (plain 1, military 2) is " +
            span(birthMin, birthMax, 1, BirthWeightMost) + ". ";
    // The birth sentence above starts at weight 1, so an interval holding 0 needs this one as
    // well: 0-3 reads as "1 to 3" there and adds birth on an empty block here.
    if (birthMin <= 0 && 0 <= birthMax) {
        text += "An empty square with no unit near is born " + unit + " too" +
                (good ? ". " : ", unless the goods' birth takes it. ");
    }
    text += "A military " + unit + " lives on when its block weighs " +
            span(survivalMin, survivalMax, MilitaryScoreLeast, MilitaryScoreMost) +
            ", its own 2 included";
    // Like the promotion test, but within 2..18, as the unit's own weight counts. With existence
    // 0-3 and military number 1, a plain unit is promoted yet cannot stay military, because its
    // block weighs at least 2.
    const bool staysMilitary = military >= std::max(survivalMin, MilitaryScoreLeast) &&
                               military <= std::min(survivalMax, MilitaryScoreMost);
    text += staysMilitary ? ", and stays military only at exactly " + std::to_string(military)
                          : ", and then drops back to a plain unit";
    text += ".";
    return text;
}

}  // namespace

// Writes single spaces and plain decimal numbers, the form parseRuleNotation reads.
std::string ruleNotation(const Rules& rules) {
    return "goods " + sideNotation(rules.typed, 0) + " bads " + sideNotation(rules.typed, 5) + " " +
           std::string(rules.insurrectionOff ? InsurrectionOff : InsurrectionOn);
}

// Words are taken from left to right, and each is known to exist before it is indexed, so a text
// that breaks off is told which part comes next: "goods 2-3/3-3/4" alone reports the bads' part
// missing.
std::variant<Rules, std::string> parseRuleNotation(std::string_view text) {
    const std::vector<std::string_view> found = words(text);
    const std::string shape =
        std::string(" (a rule set reads like '") + std::string(Example) + "')";
    if (found.empty()) {
        return "the rule set is empty" + shape;
    }
    if (found[0] != "goods") {
        return quoted(found[0]) + " where the rule set begins with 'goods'" + shape;
    }
    Rules rules;
    if (found.size() < 2) {
        return "the goods' rules are missing" + shape;
    }
    // The starting indexes 0 here and 5 for the bads must match those in ruleNotation and
    // rulesInWords.
    if (auto problem = readSide(found[1], Side{"goods", 0}, rules.typed)) {
        return *problem;
    }
    if (found.size() < 3) {
        return "the bads' part is missing" + shape;
    }
    if (found[2] != "bads") {
        return quoted(found[2]) + " where 'bads' should follow the goods' rules" + shape;
    }
    if (found.size() < 4) {
        return "the bads' rules are missing" + shape;
    }
    if (auto problem = readSide(found[3], Side{"bads", 5}, rules.typed)) {
        return *problem;
    }
    if (found.size() < 5) {
        return "the insurrection switch is missing: end with 'insurrection' or 'no-insurrection'";
    }
    if (found[4] == InsurrectionOn || found[4] == InsurrectionOff) {
        rules.insurrectionOff = found[4] == InsurrectionOff;
    } else {
        return "the insurrection switch " + quoted(found[4]) +
               " is neither 'insurrection' nor 'no-insurrection'";
    }
    // Extra words are refused, not ignored, so a text with something left over does not pass as a
    // complete rule set.
    if (found.size() > 5) {
        return quoted(found[5]) + " follows the insurrection switch, which ends the rule set";
    }
    return rules;
}

// Gives three lines without a final newline: goods, bads, and a battle sentence that is the same
// for every rule set.
std::string rulesInWords(const Rules& rules) {
    return sideInWords(rules.typed, 0, rules.insurrectionOff) + "\n" +
           sideInWords(rules.typed, 5, rules.insurrectionOff) + "\n" +
           "Where goods and bads meet in a 3 x 3 block, the battle rule decides instead, and "
           "every plain unit within 2 cells of such a cell turns military.";
}

}  // namespace morv::simulation
