/*
 * Turns the words after "sweep" into a checked SweepOptions or a SweepProblem with its exit code,
 * and writes the settled options back as one normal command line. parseSweepOptions reads the
 * words by the option table and hands them to sweepOptionsOf, which parses ranges, rules file and
 * pictures through the smaller parsers here and stops at the first problem. The parsers return
 * either their values or a message, and sweepOptionsOf puts the option or file name in front of
 * it. The normal texts it stores in rangeTexts are what normalCommandLine later prints, and
 * sweepRecord puts that line into the table's record.
 */
#include "commands/sweep_options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <tuple>

#include "commands/command_arguments.hpp"
#include "commands/world_commands.hpp"
#include "options/command_tables.hpp"
#include "options/number.hpp"
#include "persistence/picture_file.hpp"
#include "persistence/sweep_table.hpp"
#include "platform/host/status_line.hpp"
#include "platform/host/table_files.hpp"
#include "simulation/named_rules.hpp"

namespace morv::commands {

namespace {

using simulation::Interval;
using simulation::TypedRules;

// What a picture file can hold: its rule characters are the value plus 48, one byte.
constexpr int LowestTypedValue = -48;
// The messages of parseRuleValues and parseRulesFile spell this bound out as 207, so they must
// change along with it.
constexpr int HighestTypedValue = 207;
constexpr unsigned MostJobs = 4096;
// What a worker may hold at most: its field, its rules and the hashes of its
// repeat window (some 8 MB resident), with room to spare.
constexpr std::uint64_t WorkerBytes = std::uint64_t{16} << 20;
// The most generations a run may go (a worker's memory no longer grows with them).
constexpr std::uint64_t MostGenerations = 1'000'000;

// One rule range option. Its position in RangeOptions is also its index in
// SweepOptions::rangeTexts and its place in the normal command line, so reordering the table
// changes the text that tables record.
struct RangeOption {
    std::string_view name;
    // True for a MINS:MAXES text that parseRuleIntervals reads into intervals, false for a plain
    // list that parseRuleValues reads into militaryNeeds. The slots of the two kinds are counted
    // separately, each from 0.
    bool interval;
    int slot;  // into RuleSpace::intervals or RuleSpace::militaryNeeds
};

// Their defaults, in the table, lie around the classic rules (existence 2 3, birth 3 3) on
// both sides, with the military numbers a plain unit can reach inside those intervals.
constexpr RangeOption RangeOptions[] = {
    {"--good-survival", true, 0}, {"--good-birth", true, 1}, {"--good-military", false, 0},
    {"--bad-survival", true, 2},  {"--bad-birth", true, 3},  {"--bad-military", false, 1},
};

// Empty parts are kept: "1,,2" gives "1", "" and "2", and an empty text gives one empty part. The
// result therefore has at least one element, which lets callers use front() and back() unchecked.
// The parts are views into the text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

// For a problem in the command line itself; data() below is for a file that it names.
SweepProblem usage(std::string message) {
    return SweepProblem{UsageExitCode, std::move(message)};
}
SweepProblem data(std::string message) {
    return SweepProblem{DataExitCode, std::move(message)};
}

// Fills startPictures in the order of startFiles, so both share their indexes. Stops at the first
// bad file; the half-filled options are then dropped by sweepOptionsOf, which returns the problem
// in their place.
std::optional<SweepProblem> readStartPictures(SweepOptions& options) {
    for (const std::string& file : options.startFiles) {
        std::string contents;
        std::string problem;
        if (!platform::readWholeFile(file, contents, problem,
                                     {persistence::PictureFileSize, true, false})) {
            return data("cannot read the start picture " + problem);
        }
        simulation::Picture& picture = options.startPictures.emplace_back();
        // Any cell that fieldFromBytes leaves unwritten is thus Empty.
        picture.cells.fill(simulation::Empty);
        if (const auto bad = persistence::fieldFromBytes(contents, picture)) {
            // The offset tells the two failures apart: one inside the contents points at a wrong
            // byte, one at or past their end at a missing byte. With 10 bytes read, offset 10 is
            // reported as missing.
            return data(file + " is not a picture file: byte " + std::to_string(*bad) +
                        (*bad < contents.size() ? " is no cell state '0'..'4'" : " is missing"));
        }
    }
    return std::nullopt;
}

}  // namespace

// Reads item by item and keeps the first occurrence of each value: "1-3,2,5" gives 1, 2, 3, then
// drops the second 2 and adds 5. The first bad item ends the parse with a message.
std::variant<std::vector<std::int16_t>, std::string> parseRuleValues(std::string_view text) {
    std::vector<std::int16_t> values;
    for (const std::string_view item : split(text, ',')) {
        // The search starts at the second character, so a leading '-' is taken as a sign and not
        // as the dash of a range. "-5" then parses as a number and is refused below for its sign.
        const auto dash = item.find('-', 1);
        const auto low = options::parseNumber<int>(item.substr(0, dash));
        const auto high =
            dash == std::string_view::npos ? low : options::parseNumber<int>(item.substr(dash + 1));
        if (!low || !high || item.starts_with('-') || item.starts_with('+')) {
            return "'" + std::string(text) + "' is not a list of values like 2, 1-3 or 1,3-4";
        }
        // Checked before the loop below, so that it stays short and the cast to 16 bits cannot
        // lose anything.
        if (*low > HighestTypedValue || *high > HighestTypedValue) {
            return "'" + std::string(text) + "' goes beyond 207, the most a picture file holds";
        }
        // Also catches a negative upper end: "3--5" splits into 3 and -5.
        if (*low > *high) {
            return "'" + std::string(item) + "' is an empty range";
        }
        for (int v = *low; v <= *high; ++v) {
            const auto value = static_cast<std::int16_t>(v);
            // A repeated value would make the sweep run the same rules twice. A linear search is
            // enough for at most 208 distinct values.
            if (std::find(values.begin(), values.end(), value) == values.end()) {
                values.push_back(value);
            }
        }
    }
    return values;
}

// Walks the list once, extending each run while the next value is exactly one higher. For {7, 8,
// 4} the first run ends at index 2 and gives "7-8", then 4 stands alone: "7-8,4". The values are
// not sorted, since their order numbers the runs. An empty list gives an empty text.
std::string normalRuleValues(const std::vector<std::int16_t>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t end = i + 1;
        while (end < values.size() && values[end] == values[end - 1] + 1) {
            ++end;
        }
        text += (text.empty() ? "" : ",") + std::to_string(values[i]);
        if (end - i >= 2) {
            text += "-" + std::to_string(values[end - 1]);
        }
        i = end;
    }
    return text;
}

// Expects a text that parseRuleIntervals has accepted, as sweepOptionsOf ensures by calling that
// first. Without a ':' the front and back halves are the same part, which is how one list comes
// out written twice.
std::string normalRuleIntervals(std::string_view text) {
    const auto halves = split(text, ':');
    const auto half = [](std::string_view values) {
        const auto parsed = parseRuleValues(values);
        const auto* list = std::get_if<std::vector<std::int16_t>>(&parsed);
        return list ? normalRuleValues(*list) : std::string(values);
    };
    return half(halves.front()) + ":" + half(halves.back());
}

namespace {

// A word for a shell: as it is when it holds nothing a shell reads, else in single quotes.
std::string shellWord(std::string_view word) {
    // An allow-list: a character not named here leads to quoting, which costs nothing but looks.
    // An empty word is quoted too, since as bare text it would vanish from the line.
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789._/+-=:,@%") == std::string_view::npos;
    if (plain) {
        return std::string(word);
    }
    std::string quoted = "'";
    for (const char c : word) {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// to_chars without a precision writes the shortest text that reads back as the same double,
// whatever the locale: 0.3 stays "0.3". That text takes at most 24 characters, so the buffer of 32
// suffices and the error code needs no look.
std::string decimal(double value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

}  // namespace

// Built from the settled options and not from the typed words, so different spellings of one sweep
// meet in one text: "--good-military 1,2" and "--good-military 1-2" both give "1-2". Changing the
// order or the wording here changes the record of new tables against that of existing ones.
std::string normalCommandLine(const SweepOptions& options) {
    std::string line = "morv sweep";
    if (!options.rulesFile.empty()) {
        line += " --rules-file " + shellWord(options.rulesFile);
    } else {
        for (std::size_t r = 0; r < std::size(RangeOptions); ++r) {
            line += " " + std::string(RangeOptions[r].name) + " " + options.rangeTexts[r];
        }
    }
    const auto& choices = options.space.insurrectionOffChoices;
    line += " --insurrection ";
    // Two choices mean both; a single one is the value of the "off" switch, so true prints "off".
    // The list must not be empty, because front() is read.
    line += choices.size() == 2 ? "both" : (choices.front() ? "off" : "on");
    if (options.randomFields) {
        line += " --seeds " + std::to_string(options.space.seeds) + " --first-seed " +
                std::to_string(options.firstSeed) + " --density " + decimal(options.density) +
                " --goods-share " + decimal(options.goodsShare);
        if (options.exactCounts) {
            line += " --exact";
        }
    } else {
        for (const std::string& file : options.startFiles) {
            line += " --start " + shellWord(file);
        }
    }
    line += " --generations " + std::to_string(options.generations);
    // The classic field's sweeps keep the record they always had.
    if (options.width != simulation::FieldMax + 1 || options.height != simulation::FieldMax + 1 ||
        options.edges != simulation::Edges::Fold) {
        // Size and edges are written together even if just one differs from the classic field,
        // because the default edges depend on the size.
        line += " --size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                " --edges " + std::string(simulation::edgesName(options.edges));
    }
    return line;
}

persistence::SweepRecord sweepRecord(const SweepOptions& options) {
    persistence::SweepRecord record;
    record.version = MORV_VERSION;
    record.command = normalCommandLine(options);
    // sweepOptionsOf refuses a sweep whose runs cannot be counted, so options that come from it
    // have a count here and the 0 does not arise.
    record.runs = options.space.runCount().value_or(0);
    record.shard = options.shard;
    return record;
}

// Crosses the minimums with the maximums and keeps the pairs that form an interval. "1-3:2-4" has
// nine pairs; 3 with 2 is dropped and eight remain, beginning 1-2, 1-3, 1-4, 2-2.
std::variant<std::vector<Interval>, std::string> parseRuleIntervals(std::string_view text) {
    const auto halves = split(text, ':');
    if (halves.size() > 2) {
        return "'" + std::string(text) + "' has more than one ':'";
    }
    auto mins = parseRuleValues(halves.front());
    auto maxes = parseRuleValues(halves.back());
    for (const auto* half : {&mins, &maxes}) {
        if (const auto* problem = std::get_if<std::string>(half)) {
            // Recognizes the message of parseRuleValues by its ending, to replace it with one that
            // shows the MINS:MAXES form. The two wordings must be changed together, or the list
            // message comes through unaltered.
            if (problem->ends_with("is not a list of values like 2, 1-3 or 1,3-4")) {
                return "'" + std::string(text) + "' is not a range like 3, 1-3 or 1-3:2-4";
            }
            return *problem;
        }
    }
    std::vector<Interval> intervals;
    // The order of these loops fixes the order of the intervals, and so which rules belong to
    // which run number.
    for (const std::int16_t low : std::get<0>(mins)) {
        for (const std::int16_t high : std::get<0>(maxes)) {
            if (low <= high) {
                intervals.emplace_back(low, high);
            }
        }
    }
    // Reached when each minimum is above each maximum, as in "5:3".
    if (intervals.empty()) {
        return "'" + std::string(text) + "' has no interval whose minimum is not above its maximum";
    }
    return intervals;
}

// Goes line by line and returns the first problem with its line number, counted from 1 with blank
// and comment lines included. The sets keep the order of the file, and repeated sets are kept as
// well.
std::variant<std::vector<RulesLine>, std::string> parseRulesFile(std::string_view contents) {
    std::vector<RulesLine> sets;
    std::size_t lineNumber = 0;
    for (std::string_view line : split(contents, '\n')) {
        ++lineNumber;
        // Without a '#' find gives npos, and substr then keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::vector<std::string_view> words;
        std::size_t i = 0;
        while (i < line.size()) {
            const auto start = line.find_first_not_of(" \t\r,", i);
            // The '\r' counts as a separator so that files with CRLF line ends read the same.
            if (start == std::string_view::npos) {
                break;
            }
            // The last word has no separator after it; min turns the npos into the end of the
            // line.
            const auto end = std::min(line.find_first_of(" \t\r,", start), line.size());
            words.push_back(line.substr(start, end - start));
            i = end;
        }
        if (words.empty()) {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        // A rule set in the notation, or a name, begins with a letter.
        if (const char first = words.front().front();
            (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) {
            // Gets the whole line and not the words, since a notation may hold the blanks and
            // commas that the split above removed.
            const auto rules = simulation::rulesNamedOrNoted(line);
            if (const auto* problem = std::get_if<std::string>(&rules)) {
                return where + *problem;
            }
            const auto& found = std::get<simulation::Rules>(rules);
            sets.push_back(RulesLine{found.typed, found.insurrectionOff});
            continue;
        }
        if (words.size() != simulation::RuleNumberCount) {
            return where + "ten rule numbers expected, " + std::to_string(words.size()) + " found";
        }
        TypedRules rules{};
        for (std::size_t w = 0; w < words.size(); ++w) {
            // Negative numbers are allowed here, unlike in the rule ranges, and the bounds are
            // checked before the cast to 16 bits below.
            const auto value = options::parseNumber<int>(words[w]);
            if (!value || *value < LowestTypedValue || *value > HighestTypedValue) {
                return where + "'" + std::string(words[w]) +
                       "' is not a whole number from -48 to 207";
            }
            rules[w] = static_cast<std::int16_t>(*value);
        }
        // No switch is named on a line of numbers; nullopt makes sweepOptionsOf cross it with the
        // --insurrection choices.
        sets.push_back(RulesLine{rules, std::nullopt});
    }
    // A file of blank lines and comments is refused, as a sweep over it would have no rules to
    // run.
    if (sets.empty()) {
        return std::string("no rule set in it");
    }
    return sets;
}

// Settles the options in an order that matters: size before edges, rules and start files before
// the run count, and the run count before the pictures are read. The first problem found is the
// one returned.
std::variant<SweepOptions, SweepProblem> sweepOptionsOf(const options::Arguments& given) {
    SweepOptions options;
    options.resume = given.given("--resume");
    if (const auto value = given.value("--insurrection")) {
        // With both, false comes first, so insurrection on precedes off in the order of the
        // choices.
        options.space.insurrectionOffChoices = *value == "on"    ? std::vector<bool>{false}
                                               : *value == "off" ? std::vector<bool>{true}
                                                                 : std::vector<bool>{false, true};
    }
    options.space.seeds = given.number("--seeds").value_or(options.space.seeds);
    options.firstSeed = given.number("--first-seed").value_or(options.firstSeed);
    options.density = given.decimal("--density").value_or(options.density);
    options.goodsShare = given.decimal("--goods-share").value_or(options.goodsShare);
    // Kept apart because the values alone cannot show it: after value_or a typed default looks the
    // same as an option left out.
    const bool randomFieldOptionGiven = given.given("--seeds") || given.given("--first-seed") ||
                                        given.given("--density") || given.given("--goods-share");
    options.exactCounts = given.given("--exact");
    for (const std::string_view start : given.values("--start")) {
        // A single --start is enough to replace the random fields by picture files.
        options.randomFields = false;
        if (!persistence::storableStartName(start)) {
            return usage(options::wrongValue(given.option("--start"), start));
        }
        if (std::find(options.startFiles.begin(), options.startFiles.end(), start) !=
            options.startFiles.end()) {
            return usage("--start names " + std::string(start) + " twice");
        }
        options.startFiles.emplace_back(start);
    }
    options.generations = given.number("--generations").value_or(options.generations);
    if (const auto size = given.value("--size")) {
        const auto sides = parseWorldSize(*size);
        if (!sides) {
            return usage("--size needs WxH, each side a whole number from 8 to 65536, not \"" +
                         std::string(*size) + "\"");
        }
        std::tie(options.width, options.height) = *sides;
    }
    // The default depends on the sides, so it is taken after --size; an explicit --edges then
    // overrides it.
    options.edges = simulation::defaultEdges(options.width, options.height);
    if (const auto edges = given.value("--edges")) {
        options.edges = *simulation::edgesNamed(*edges);  // the table holds the names it knows
    }
    options.threads = static_cast<int>(given.number("--threads").value_or(1));
    // Judged by the resulting values and not by which options were typed, so spelling out the
    // classic size and edges does not exclude --start or --exact.
    const bool classicField = options.width == simulation::FieldMax + 1 &&
                              options.height == simulation::FieldMax + 1 &&
                              options.edges == simulation::Edges::Fold;
    if (!classicField && (given.given("--start") || given.given("--exact"))) {
        return usage("--start and --exact are for the classic field, not for --size or --edges");
    }
    options.jobs = static_cast<unsigned>(given.number("--jobs").value_or(0));
    if (const auto value = given.value("--shard")) {
        // "2/4" splits into two parts and becomes part 2 of 4. "1/2/3" has three parts, so both
        // numbers stay empty and it is refused, as are "0/4" and "5/4": parts count from 1 to n.
        const auto parts = split(*value, '/');
        const auto k =
            parts.size() == 2 ? options::parseNumber<std::uint64_t>(parts[0]) : std::nullopt;
        const auto n =
            parts.size() == 2 ? options::parseNumber<std::uint64_t>(parts[1]) : std::nullopt;
        if (!k || !n || *n < 1 || *k < 1 || *k > *n) {
            return usage(options::wrongValue(given.option("--shard"), *value));
        }
        options.shard = simulation::Shard{*k, *n};
    }
    const std::string rulesFile(given.value("--rules-file").value_or(""));
    const auto& files = given.operands();
    if (files.size() != 1 || files.front().empty()) {
        return usage(files.empty() ? "the table to write (OUT.csv) is missing"
                                   : "one table to write, not " + std::to_string(files.size()));
    }
    options.output = files.front();
    if (!options.randomFields && (randomFieldOptionGiven || options.exactCounts)) {
        return usage(
            "--start excludes --seeds, --first-seed, --density, --goods-share and --exact");
    }
    const bool anyRange = std::any_of(std::begin(RangeOptions), std::end(RangeOptions),
                                      [&](const RangeOption& o) { return given.given(o.name); });
    if (!rulesFile.empty() && anyRange) {
        return usage("--rules-file excludes the rule ranges");
    }
    // Runs with a rules file too. No range was typed then, so the defaults are parsed, and
    // normalCommandLine prints the file's name in their place.
    for (std::size_t r = 0; r < std::size(RangeOptions); ++r) {
        const RangeOption& o = RangeOptions[r];
        const std::string_view text =
            given.value(o.name).value_or(given.option(o.name).defaultText);
        const std::string option(o.name);
        if (o.interval) {
            auto intervals = parseRuleIntervals(text);
            if (const auto* problem = std::get_if<std::string>(&intervals)) {
                return usage(option + ": " + *problem);
            }
            options.space.intervals[o.slot] = std::move(std::get<0>(intervals));
            options.rangeTexts[r] = normalRuleIntervals(text);
        } else {
            auto values = parseRuleValues(text);
            if (const auto* problem = std::get_if<std::string>(&values)) {
                return usage(option + ": " + *problem);
            }
            // Must come before the next statement, which moves the list away; afterwards the text
            // would be made from an emptied vector.
            options.rangeTexts[r] = normalRuleValues(std::get<0>(values));
            options.space.militaryNeeds[o.slot] = std::move(std::get<0>(values));
        }
    }
    options.rulesFile = rulesFile;
    if (!rulesFile.empty()) {
        std::string contents;
        std::string problem;
        if (!platform::readWholeFile(rulesFile, contents, problem,
                                     {MaxRulesFileBytes, false, false})) {
            return data("cannot read the rules file " + problem);
        }
        auto sets = parseRulesFile(contents);
        if (const auto* why = std::get_if<std::string>(&sets)) {
            return data(rulesFile + ": " + *why);
        }
        // A line without a switch is tried with every insurrection choice.
        for (const RulesLine& line : std::get<0>(sets)) {
            // A switch on the line wins over --insurrection, so the line gives exactly one set.
            // With both choices, two lines without a switch and one with it give 2 * 2 + 1 = 5
            // listed sets.
            if (line.insurrectionOff) {
                options.space.listed.push_back(
                    simulation::Rules{line.typed, *line.insurrectionOff});
                continue;
            }
            for (const bool off : options.space.insurrectionOffChoices) {
                options.space.listed.push_back(simulation::Rules{line.typed, off});
            }
        }
    }
    if (!options.randomFields) {
        // Each picture takes the place of a seed in the numbering of the runs.
        options.space.seeds = options.startFiles.size();
    }
    // Needs the final rule sets and seeds, so it stands after the rules file and the picture
    // count. Later code such as sweepRecord relies on the count being there.
    if (!options.space.runCount()) {
        return usage("the sweep has more runs than a 64-bit number counts");
    }
    if (!options.randomFields) {
        if (auto problem = readStartPictures(options)) {
            return *problem;
        }
    }
    // 0 stands for one worker per usable core. Filled in before the memory check, so the automatic
    // number is held to the same limit as a typed one.
    if (options.jobs == 0) {
        options.jobs = platform::usableCores();
    }
    // A reported memory of 0 skips the check. Otherwise one worker per 16 MB is allowed, and at
    // least one on the smallest machine: 8 GB allow 8192 / 16 = 512.
    if (const std::uint64_t memory = platform::physicalMemoryBytes();
        memory > 0 && options.jobs > std::max<std::uint64_t>(1, memory / WorkerBytes)) {
        return usage("--jobs " + std::to_string(options.jobs) + ": this machine holds at most " +
                     std::to_string(std::max<std::uint64_t>(1, memory / WorkerBytes)) +
                     " workers (16 MB each)");
    }
    return options;
}

std::variant<SweepOptions, SweepProblem> parseSweepOptions(
    const std::vector<std::string_view>& arguments) {
    const options::Parsed parsed = options::parseArguments(options::sweepCommand(), arguments);
    switch (parsed.outcome) {
        case options::Outcome::Help:
            // Help leaves by the problem path to stop the caller before any file is read; the exit
            // code 0 and the empty message mark it as no error.
            return SweepProblem{0, {}};
        case options::Outcome::Wrong:
            return usage(parsed.problem);
        case options::Outcome::Ready:
            break;
    }
    return sweepOptionsOf(parsed.arguments);
}

}  // namespace morv::commands
