#include "commands/sweep_options.hpp"

#include <algorithm>
#include <charconv>

#include "commands/step_command.hpp"
#include "persistence/picture_file.hpp"
#include "persistence/sweep_table.hpp"
#include "platform/host/status_line.hpp"
#include "platform/host/table_files.hpp"

namespace morv::commands {

namespace {

using simulation::Interval;
using simulation::TypedRules;

// What a picture file can hold: its rule characters are the value plus 48, one byte.
constexpr int LowestTypedValue = -48;
constexpr int HighestTypedValue = 207;
constexpr unsigned MostJobs = 4096;
// A run keeps a hash of every field it has seen, about 40 bytes a generation:
// a million keep a worker under 50 MB.
constexpr std::uint64_t MostGenerations = 1'000'000;

struct RangeOption {
    std::string_view name;
    bool interval;
    int slot;  // into RuleSpace::intervals or RuleSpace::militaryNeeds
    std::string_view defaultText;
};

// Around the classic rules (existence 2 3, birth 3 3) on both sides, with the
// military numbers a plain unit can reach inside those intervals.
constexpr RangeOption RangeOptions[] = {
    {"--good-survival", true, 0, "1-3:2-4"}, {"--good-birth", true, 1, "2-3:3-4"},
    {"--good-military", false, 0, "3-5"},    {"--bad-survival", true, 2, "1-3:2-4"},
    {"--bad-birth", true, 3, "2-3:3-4"},     {"--bad-military", false, 1, "3-5"},
};

template <typename Number>
std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> fraction(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || !(value >= 0.0 && value <= 1.0)) {
        return std::nullopt;
    }
    return value;
}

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

SweepProblem usage(std::string message) {
    return SweepProblem{UsageExitCode, std::move(message)};
}
SweepProblem data(std::string message) {
    return SweepProblem{DataExitCode, std::move(message)};
}

std::optional<SweepProblem> readStartPicture(SweepOptions& options) {
    std::string contents;
    std::string problem;
    if (!platform::readWholeFile(options.startFile, contents, problem)) {
        return data("cannot read the start picture " + problem);
    }
    options.startPicture.cells.fill(simulation::Empty);
    if (const auto bad = persistence::fieldFromBytes(contents, options.startPicture)) {
        return data(options.startFile + " is not a picture file: byte " + std::to_string(*bad) +
                    (*bad < contents.size() ? " is no cell state '0'..'4'" : " is missing"));
    }
    return std::nullopt;
}

}  // namespace

std::variant<std::vector<std::int16_t>, std::string> parseRuleValues(std::string_view text) {
    std::vector<std::int16_t> values;
    for (const std::string_view item : split(text, ',')) {
        const auto dash = item.find('-', 1);
        const auto low = wholeNumber<int>(item.substr(0, dash));
        const auto high =
            dash == std::string_view::npos ? low : wholeNumber<int>(item.substr(dash + 1));
        if (!low || !high || item.starts_with('-') || item.starts_with('+')) {
            return "'" + std::string(text) + "' is not a list of values like 2, 1-3 or 1,3-4";
        }
        if (*low > HighestTypedValue || *high > HighestTypedValue) {
            return "'" + std::string(text) + "' goes beyond 207, the most a picture file holds";
        }
        if (*low > *high) {
            return "'" + std::string(item) + "' is an empty range";
        }
        for (int v = *low; v <= *high; ++v) {
            const auto value = static_cast<std::int16_t>(v);
            if (std::find(values.begin(), values.end(), value) == values.end()) {
                values.push_back(value);
            }
        }
    }
    return values;
}

std::variant<std::vector<Interval>, std::string> parseRuleIntervals(std::string_view text) {
    const auto halves = split(text, ':');
    if (halves.size() > 2) {
        return "'" + std::string(text) + "' has more than one ':'";
    }
    auto mins = parseRuleValues(halves.front());
    auto maxes = parseRuleValues(halves.back());
    for (const auto* half : {&mins, &maxes}) {
        if (const auto* problem = std::get_if<std::string>(half)) {
            if (problem->ends_with("is not a list of values like 2, 1-3 or 1,3-4")) {
                return "'" + std::string(text) + "' is not a range like 3, 1-3 or 1-3:2-4";
            }
            return *problem;
        }
    }
    std::vector<Interval> intervals;
    for (const std::int16_t low : std::get<0>(mins)) {
        for (const std::int16_t high : std::get<0>(maxes)) {
            if (low <= high) {
                intervals.emplace_back(low, high);
            }
        }
    }
    if (intervals.empty()) {
        return "'" + std::string(text) + "' has no interval whose minimum is not above its maximum";
    }
    return intervals;
}

std::variant<std::vector<TypedRules>, std::string> parseRulesFile(std::string_view contents) {
    std::vector<TypedRules> sets;
    std::size_t lineNumber = 0;
    for (std::string_view line : split(contents, '\n')) {
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        std::vector<std::string_view> words;
        std::size_t i = 0;
        while (i < line.size()) {
            const auto start = line.find_first_not_of(" \t\r,", i);
            if (start == std::string_view::npos) {
                break;
            }
            const auto end = std::min(line.find_first_of(" \t\r,", start), line.size());
            words.push_back(line.substr(start, end - start));
            i = end;
        }
        if (words.empty()) {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (words.size() != simulation::RuleNumberCount) {
            return where + "ten rule numbers expected, " + std::to_string(words.size()) + " found";
        }
        TypedRules rules{};
        for (std::size_t w = 0; w < words.size(); ++w) {
            const auto value = wholeNumber<int>(words[w]);
            if (!value || *value < LowestTypedValue || *value > HighestTypedValue) {
                return where + "'" + std::string(words[w]) +
                       "' is not a whole number from -48 to 207";
            }
            rules[w] = static_cast<std::int16_t>(*value);
        }
        sets.push_back(rules);
    }
    if (sets.empty()) {
        return std::string("no rule set in it");
    }
    return sets;
}

std::variant<SweepOptions, SweepProblem> parseSweepOptions(
    const std::vector<std::string_view>& arguments) {
    SweepOptions options;
    std::array<std::string_view, std::size(RangeOptions)> rangeTexts{};
    std::string rulesFile;
    bool randomFieldOptionGiven = false;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) {
            files.push_back(argument);
            continue;
        }
        if (argument == "--resume") {
            options.resume = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            return usage(std::string(argument) + " needs a value");
        }
        const std::string_view value = arguments[++i];
        const auto range = std::find_if(std::begin(RangeOptions), std::end(RangeOptions),
                                        [&](const RangeOption& o) { return o.name == argument; });
        if (range != std::end(RangeOptions)) {
            rangeTexts[static_cast<std::size_t>(range - std::begin(RangeOptions))] = value;
        } else if (argument == "--rules-file") {
            rulesFile = value;
            if (rulesFile.empty()) {
                return usage("--rules-file needs a file name");
            }
        } else if (argument == "--insurrection") {
            if (value == "on") {
                options.space.insurrectionOffChoices = {false};
            } else if (value == "off") {
                options.space.insurrectionOffChoices = {true};
            } else if (value == "both") {
                options.space.insurrectionOffChoices = {false, true};
            } else {
                return usage("--insurrection takes on, off or both");
            }
        } else if (argument == "--seeds") {
            const auto seeds = wholeNumber<std::uint64_t>(value);
            if (!seeds || *seeds < 1) {
                return usage("--seeds needs a number of random fields (1 or more)");
            }
            options.space.seeds = *seeds;
            randomFieldOptionGiven = true;
        } else if (argument == "--first-seed") {
            const auto seed = wholeNumber<std::uint64_t>(value);
            if (!seed) {
                return usage("--first-seed needs a whole number from 0 to 2^64 - 1");
            }
            options.firstSeed = *seed;
            randomFieldOptionGiven = true;
        } else if (argument == "--density" || argument == "--goods-share") {
            const auto share = fraction(value);
            if (!share) {
                return usage(std::string(argument) + " needs a fraction from 0 to 1, like 0.3");
            }
            (argument == "--density" ? options.density : options.goodsShare) = *share;
            randomFieldOptionGiven = true;
        } else if (argument == "--start") {
            options.startFile = value;
            options.randomFields = false;
            if (!persistence::storableStartName(options.startFile)) {
                return usage("--start needs a picture file name without a line end");
            }
        } else if (argument == "--generations") {
            const auto generations = wholeNumber<std::uint64_t>(value);
            if (!generations || *generations > MostGenerations) {
                return usage("--generations needs a whole number of generations from 0 to 1000000");
            }
            options.generations = *generations;
        } else if (argument == "--jobs") {
            const auto jobs = wholeNumber<unsigned>(value);
            if (!jobs || *jobs < 1 || *jobs > MostJobs) {
                return usage("--jobs needs a number of workers from 1 to 4096");
            }
            options.jobs = *jobs;
        } else if (argument == "--shard") {
            const auto parts = split(value, '/');
            const auto k = parts.size() == 2 ? wholeNumber<std::uint64_t>(parts[0]) : std::nullopt;
            const auto n = parts.size() == 2 ? wholeNumber<std::uint64_t>(parts[1]) : std::nullopt;
            if (!k || !n || *n < 1 || *k < 1 || *k > *n) {
                return usage("--shard needs K/N with K from 1 to N, like 3/8");
            }
            options.shard = simulation::Shard{*k, *n};
        } else {
            return usage("unknown option " + std::string(argument));
        }
    }
    if (files.size() != 1 || files.front().empty()) {
        return usage(files.empty() ? "the table to write (OUT.csv) is missing"
                                   : "one table to write, not " + std::to_string(files.size()));
    }
    options.output = files.front();
    if (!options.randomFields && randomFieldOptionGiven) {
        return usage("--start excludes --seeds, --first-seed, --density and --goods-share");
    }
    const bool anyRange = std::any_of(rangeTexts.begin(), rangeTexts.end(),
                                      [](std::string_view t) { return !t.empty(); });
    if (!rulesFile.empty() && anyRange) {
        return usage("--rules-file excludes the rule ranges");
    }
    for (std::size_t r = 0; r < std::size(RangeOptions); ++r) {
        const RangeOption& o = RangeOptions[r];
        const std::string_view text = rangeTexts[r].empty() ? o.defaultText : rangeTexts[r];
        const std::string option(o.name);
        if (o.interval) {
            auto intervals = parseRuleIntervals(text);
            if (const auto* problem = std::get_if<std::string>(&intervals)) {
                return usage(option + ": " + *problem);
            }
            options.space.intervals[o.slot] = std::move(std::get<0>(intervals));
        } else {
            auto values = parseRuleValues(text);
            if (const auto* problem = std::get_if<std::string>(&values)) {
                return usage(option + ": " + *problem);
            }
            options.space.militaryNeeds[o.slot] = std::move(std::get<0>(values));
        }
    }
    if (!rulesFile.empty()) {
        std::string contents;
        std::string problem;
        if (!platform::readWholeFile(rulesFile, contents, problem)) {
            return data("cannot read the rules file " + problem);
        }
        auto sets = parseRulesFile(contents);
        if (const auto* why = std::get_if<std::string>(&sets)) {
            return data(rulesFile + ": " + *why);
        }
        options.space.listed = std::move(std::get<0>(sets));
    }
    if (!options.space.runCount()) {
        return usage("the sweep has more runs than a 64-bit number counts");
    }
    if (!options.randomFields) {
        if (auto problem = readStartPicture(options)) {
            return *problem;
        }
    }
    if (options.jobs == 0) {
        options.jobs = platform::usableCores();
    }
    return options;
}

}  // namespace morv::commands
