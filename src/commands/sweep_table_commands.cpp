#include "commands/sweep_table_commands.hpp"

#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

#include "commands/step_command.hpp"
#include "commands/sweep_options.hpp"
#include "persistence/picture_file.hpp"
#include "platform/capture/outcome_map.hpp"
#include "platform/capture/plot_format.hpp"
#include "platform/host/safe_file.hpp"
#include "platform/host/status_line.hpp"
#include "platform/host/table_files.hpp"
#include "platform/pc/system.hpp"
#include "simulation/random_field.hpp"

namespace morv::commands {

namespace {

using persistence::SweepRow;

constexpr int WriteFailureExitCode = 1;
constexpr std::string_view MergeUsage = "usage: morv sweep-merge OUT.csv IN.csv...";
constexpr std::string_view StartUsage = "usage: morv sweep-start TABLE.csv RUN PICTURE";
constexpr std::string_view MapUsage =
    "usage: morv sweep-map TABLE.csv MAP.png|MAP.svg --x RULE --y RULE [--fix RULE=VALUE]...\n"
    "       RULE: good_survival_min, good_survival_max, good_birth_min, good_birth_max,\n"
    "       good_military_need, the same five with bad_, or insurrection (on, off) for --fix";

void say(std::string_view command, std::string_view text) {
    platform::writeStandardError("morv " + std::string(command) + ": " + std::string(text));
}

void sayCannotWrite(std::string_view command, const std::string& name,
                    const platform::SafeFile& file) {
    say(command, "cannot write " + name + ": " + std::strerror(file.error()));
}

// One table read row by row, its header checked first.
class TableReader {
  public:
    // The problem in words when the file cannot be read or is no sweep table.
    bool open(const std::string& path, std::string& problem) {
        path_ = path;
        if (!reader_.open(path, problem)) {
            problem = "cannot read " + problem;
            return false;
        }
        std::string header;
        bool complete = false;
        if (!reader_.next(header, complete) || !complete || header != persistence::sweepHeader()) {
            problem = path + " is not a sweep table: its first line is not the header";
            return false;
        }
        line_ = 1;
        return true;
    }

    // The next row; false at the end, with problem filled when the table is bad.
    bool next(SweepRow& row, std::string& problem) {
        std::string line;
        bool complete = false;
        if (!reader_.next(line, complete)) {
            if (reader_.failed()) {
                problem = "cannot read " + path_;
            }
            return false;
        }
        ++line_;
        const std::string where = path_ + " line " + std::to_string(line_);
        if (!complete) {
            problem = where + " is an unfinished row: resume that sweep first";
            return false;
        }
        auto parsed = persistence::parseSweepRow(line);
        if (!parsed) {
            problem = where + " is not a sweep row";
            return false;
        }
        row = std::move(*parsed);
        return true;
    }

    std::uint64_t line() const { return line_; }
    const std::string& path() const { return path_; }

  private:
    platform::LineReader reader_;
    std::string path_;
    std::uint64_t line_ = 0;
};

struct MergeInput {
    TableReader reader;
    std::optional<SweepRow> row;  // the next one not yet taken
};

bool advance(MergeInput& input, std::string& problem) {
    const std::optional<std::uint64_t> last =
        input.row ? std::optional(input.row->description.run) : std::nullopt;
    SweepRow row;
    if (!input.reader.next(row, problem)) {
        input.row.reset();
        return problem.empty();
    }
    if (last && row.description.run <= *last) {
        problem = input.reader.path() + " line " + std::to_string(input.reader.line()) +
                  " is out of run order (sort the rows by their first column)";
        return false;
    }
    input.row = std::move(row);
    return true;
}

std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

int runSweepMergeCommand(int argc, char** argv) {
    if (argc < 3) {
        platform::writeStandardError(MergeUsage);
        return UsageExitCode;
    }
    const std::string output = argv[1];
    std::vector<std::unique_ptr<MergeInput>> inputs;
    std::string problem;
    for (int i = 2; i < argc; ++i) {
        auto input = std::make_unique<MergeInput>();
        if (!input->reader.open(argv[i], problem) || !advance(*input, problem)) {
            say("sweep-merge", problem);
            return DataExitCode;
        }
        inputs.push_back(std::move(input));
    }
    platform::SafeFile out;
    if (!out.open(output) || !out.write(std::string(persistence::sweepHeader()) + "\n")) {
        sayCannotWrite("sweep-merge", output, out);
        return WriteFailureExitCode;
    }
    for (;;) {
        MergeInput* first = nullptr;
        for (auto& input : inputs) {
            if (input->row &&
                (first == nullptr || input->row->description.run < first->row->description.run)) {
                first = input.get();
            }
        }
        if (first == nullptr) {
            break;
        }
        const SweepRow row = *first->row;
        for (auto& input : inputs) {
            if (!input->row || input->row->description.run != row.description.run) {
                continue;
            }
            if (*input->row != row) {
                say("sweep-merge", "run " + std::to_string(row.description.run) +
                                       " differs between " + first->reader.path() + " and " +
                                       input->reader.path());
                return DataExitCode;
            }
            if (!advance(*input, problem)) {
                say("sweep-merge", problem);
                return DataExitCode;
            }
        }
        if (!out.write(persistence::formatSweepRow(row))) {
            sayCannotWrite("sweep-merge", output, out);
            return WriteFailureExitCode;
        }
    }
    if (!out.commit()) {
        sayCannotWrite("sweep-merge", output, out);
        return WriteFailureExitCode;
    }
    return 0;
}

int runSweepStartCommand(int argc, char** argv) {
    if (argc != 4 || std::string_view(argv[3]).empty()) {
        platform::writeStandardError(StartUsage);
        return UsageExitCode;
    }
    std::uint64_t run = 0;
    const std::string_view runText = argv[2];
    const auto [stop, error] =
        std::from_chars(runText.data(), runText.data() + runText.size(), run);
    if (runText.empty() || error != std::errc{} || stop != runText.data() + runText.size()) {
        say("sweep-start", "RUN is a run number, the first column of a row");
        platform::writeStandardError(StartUsage);
        return UsageExitCode;
    }
    TableReader reader;
    std::string problem;
    if (!reader.open(argv[1], problem)) {
        say("sweep-start", problem);
        return DataExitCode;
    }
    SweepRow row;
    bool found = false;
    while (!found && reader.next(row, problem)) {
        found = row.description.run == run;
    }
    if (!found) {
        say("sweep-start", problem.empty()
                               ? std::string(argv[1]) + " has no run " + std::string(runText)
                               : problem);
        return DataExitCode;
    }
    const persistence::RunDescription& d = row.description;
    simulation::Picture field{};
    if (d.randomField) {
        simulation::fillRandomField(field, d.density, d.seed, d.goodsShare);
    } else {
        std::string bytes;
        if (!platform::readWholeFile(d.startFile, bytes, problem)) {
            say("sweep-start", "cannot read the start picture " + problem);
            return DataExitCode;
        }
        if (persistence::fieldFromBytes(bytes, field)) {
            say("sweep-start", d.startFile + " is not a picture file");
            return DataExitCode;
        }
    }
    const std::string picture =
        persistence::pictureFileBytes(field, simulation::storedRuleSet(d.rules));
    platform::SafeFile out;
    if (!out.open(argv[3]) || !out.write(picture) || !out.commit()) {
        sayCannotWrite("sweep-start", argv[3], out);
        return WriteFailureExitCode;
    }
    platform::writeToStandardOutput(
        std::string("morv step ") + (d.insurrectionOff ? "--no-insurrection " : "") +
        "--generations " + std::to_string(row.fate.lastGeneration) + " " + argv[3] + " END.mor\n");
    return 0;
}

bool rowPasses(const SweepRow& row, const std::vector<FixedValue>& fixed) {
    for (const FixedValue& f : fixed) {
        const int value = f.rule ? row.description.rules[static_cast<std::size_t>(*f.rule)]
                                 : (row.description.insurrectionOff ? 0 : 1);
        if (value != f.value) {
            return false;
        }
    }
    return true;
}

void countRow(OutcomeTally& tally, const SweepRow& row) {
    const auto& rules = row.description.rules;
    auto& counts = tally.cells[{rules[static_cast<std::size_t>(tally.x)],
                                rules[static_cast<std::size_t>(tally.y)]}];
    ++counts[static_cast<std::size_t>(row.fate.outcome)];
    ++tally.rows;
}

int runSweepMapCommand(int argc, char** argv) {
    std::vector<std::string_view> files;
    std::optional<simulation::RuleNumber> x;
    std::optional<simulation::RuleNumber> y;
    std::vector<FixedValue> fixed;
    std::vector<std::string> fixedTexts;
    const auto wrong = [](std::string_view why) {
        say("sweep-map", why);
        platform::writeStandardError(MapUsage);
        return UsageExitCode;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with("--")) {
            files.push_back(argument);
            continue;
        }
        if (i + 1 >= argc) {
            return wrong(std::string(argument) + " needs a value");
        }
        const std::string_view value = argv[++i];
        if (argument == "--x" || argument == "--y") {
            const auto rule = simulation::ruleNumberNamed(value);
            if (!rule) {
                return wrong("'" + std::string(value) + "' is no rule number");
            }
            (argument == "--x" ? x : y) = rule;
        } else if (argument == "--fix") {
            const auto equals = value.find('=');
            const std::string_view name = value.substr(0, equals);
            const std::string_view setting =
                equals == std::string_view::npos ? std::string_view{} : value.substr(equals + 1);
            FixedValue f;
            if (name == "insurrection" && (setting == "on" || setting == "off")) {
                f.value = setting == "on" ? 1 : 0;
            } else if (const auto rule = simulation::ruleNumberNamed(name);
                       rule && wholeNumber(setting)) {
                f.rule = rule;
                f.value = *wholeNumber(setting);
            } else {
                return wrong(
                    "--fix needs RULE=VALUE, like bad_military_need=4 or insurrection=off");
            }
            fixed.push_back(f);
            fixedTexts.emplace_back(value);
        } else {
            return wrong("unknown option " + std::string(argument));
        }
    }
    if (files.size() != 2 || !x || !y) {
        return wrong(files.size() != 2 ? "a table and a map file are needed"
                                       : "--x and --y are needed");
    }
    if (*x == *y) {
        return wrong("--x and --y name the same rule number");
    }
    std::string problem;
    const std::string mapPath(files[1]);
    if (!platform::capture::plotFormatFor(mapPath)) {
        return wrong("the map is a .png or a .svg file");
    }
    TableReader reader;
    if (!reader.open(std::string(files[0]), problem)) {
        say("sweep-map", problem);
        return DataExitCode;
    }
    OutcomeTally tally;
    tally.x = *x;
    tally.y = *y;
    SweepRow row;
    while (reader.next(row, problem)) {
        if (rowPasses(row, fixed)) {
            countRow(tally, row);
        }
    }
    if (!problem.empty()) {
        say("sweep-map", problem);
        return DataExitCode;
    }
    if (tally.rows == 0) {
        say("sweep-map",
            "no row to map" + std::string(fixed.empty() ? "" : " with those fixed values"));
        return DataExitCode;
    }
    platform::capture::OutcomeMap map;
    map.xName = std::string(simulation::ruleNumberName(*x));
    map.yName = std::string(simulation::ruleNumberName(*y));
    for (int i = 0; i < simulation::OutcomeCount; ++i) {
        map.categories.emplace_back(simulation::outcomeName(static_cast<simulation::Outcome>(i)));
    }
    for (const auto& [values, counts] : tally.cells) {
        map.cells.push_back({values.first, values.second,
                             std::vector<std::uint64_t>(counts.begin(), counts.end())});
    }
    std::string note = std::to_string(tally.rows) + " runs";
    for (const auto& text : fixedTexts) {
        note += ", " + text;
    }
    map.note = note;
    if (!platform::capture::writeOutcomeMap(map, mapPath, problem)) {
        say("sweep-map", "cannot write " + problem);
        return WriteFailureExitCode;
    }
    return 0;
}

}  // namespace morv::commands
