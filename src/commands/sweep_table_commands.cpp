#include "commands/sweep_table_commands.hpp"

#include <cstring>
#include <memory>
#include <string_view>
#include <variant>

#include "commands/command_arguments.hpp"
#include "commands/sweep_options.hpp"
#include "options/command_tables.hpp"
#include "options/number.hpp"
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

}  // namespace

int runSweepMergeCommand(int argc, char** argv) {
    const auto given = readArguments(options::sweepMergeCommand(), argc, argv);
    if (const int* exitCode = std::get_if<int>(&given)) {
        return *exitCode;
    }
    const auto& files = std::get<options::Arguments>(given).operands();
    if (files.size() < 2) {
        return wrongArguments(options::sweepMergeCommand(),
                              files.empty() ? "the tables OUT.csv and IN.csv are missing"
                                            : "no table IN.csv to join");
    }
    const std::string output(files[0]);
    std::vector<std::unique_ptr<MergeInput>> inputs;
    std::string problem;
    for (std::size_t i = 1; i < files.size(); ++i) {
        auto input = std::make_unique<MergeInput>();
        if (!input->reader.open(std::string(files[i]), problem) || !advance(*input, problem)) {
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
    const auto given = readArguments(options::sweepStartCommand(), argc, argv);
    if (const int* exitCode = std::get_if<int>(&given)) {
        return *exitCode;
    }
    const auto& files = std::get<options::Arguments>(given).operands();
    if (files.size() != 3 || files[2].empty()) {
        return wrongArguments(options::sweepStartCommand(),
                              files.size() == 3 ? "PICTURE is an empty file name"
                              : files.size() < 3
                                  ? "TABLE.csv, RUN and PICTURE are needed"
                                  : "one argument too many: " + std::string(files[3]));
    }
    const std::string table(files[0]);
    const std::string_view runText = files[1];
    const std::string picturePath(files[2]);
    const auto run = options::parseNumber<std::uint64_t>(runText);
    if (!run) {
        return wrongArguments(options::sweepStartCommand(),
                              "RUN is a run number, the first column of a row");
    }
    TableReader reader;
    std::string problem;
    if (!reader.open(table, problem)) {
        say("sweep-start", problem);
        return DataExitCode;
    }
    SweepRow row;
    bool found = false;
    while (!found && reader.next(row, problem)) {
        found = row.description.run == *run;
    }
    if (!found) {
        say("sweep-start",
            problem.empty() ? table + " has no run " + std::string(runText) : problem);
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
    if (!out.open(picturePath) || !out.write(picture) || !out.commit()) {
        sayCannotWrite("sweep-start", picturePath, out);
        return WriteFailureExitCode;
    }
    platform::writeToStandardOutput(std::string("morv step ") +
                                    (d.insurrectionOff ? "--no-insurrection " : "") +
                                    "--generations " + std::to_string(row.fate.lastGeneration) +
                                    " " + picturePath + " END.mor\n");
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
    const options::Command& command = options::sweepMapCommand();
    const auto parsed = readArguments(command, argc, argv);
    if (const int* exitCode = std::get_if<int>(&parsed)) {
        return *exitCode;
    }
    const options::Arguments& given = std::get<options::Arguments>(parsed);
    const auto& files = given.operands();
    const auto wrong = [&](std::string_view why) { return wrongArguments(command, why); };
    const auto ruleOf = [&](std::string_view name) {
        return simulation::ruleNumberNamed(*given.value(name));
    };
    const auto x = ruleOf("--x");
    const auto y = ruleOf("--y");
    if (!x || !y) {
        return wrong("'" + std::string(*given.value(!x ? "--x" : "--y")) + "' is no rule number");
    }
    std::vector<FixedValue> fixed;
    for (const std::string_view value : given.values("--fix")) {
        const auto equals = value.find('=');
        const std::string_view name = value.substr(0, equals);
        const std::string_view setting =
            equals == std::string_view::npos ? std::string_view{} : value.substr(equals + 1);
        FixedValue f;
        const auto rule = simulation::ruleNumberNamed(name);
        const auto number = options::parseNumber<int>(setting);
        if (name == "insurrection" && (setting == "on" || setting == "off")) {
            f.value = setting == "on" ? 1 : 0;
        } else if (rule && number) {
            f.rule = rule;
            f.value = *number;
        } else {
            return wrong(options::wrongValue(given.option("--fix"), value));
        }
        fixed.push_back(f);
    }
    if (files.size() != 2) {
        return wrong("a table and a map file are needed");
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
    for (const auto& text : given.values("--fix")) {
        note += ", " + std::string(text);
    }
    map.note = note;
    if (!platform::capture::writeOutcomeMap(map, mapPath, problem)) {
        say("sweep-map", "cannot write " + problem);
        return WriteFailureExitCode;
    }
    return 0;
}

}  // namespace morv::commands
