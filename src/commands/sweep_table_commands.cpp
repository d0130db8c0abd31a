/*
 * Joins the part tables of one sweep into a single table, writes the starting state of one run as
 * a picture or world image, and draws a table as a map. The three commands read tables through
 * TableReader, which checks the header and then hands out rows one at a time. A merge reads its
 * inputs twice, first to prove them consistent and then to write. The map command feeds rows to
 * MapBuilder, which sums them into cells keyed by two rule numbers, and asks it for the finished
 * map after the last row. Problems travel up as text in a string that must start out empty.
 */
#include "commands/sweep_table_commands.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <numeric>
#include <string_view>
#include <variant>

#include "commands/command_arguments.hpp"
#include "commands/sweep_options.hpp"
#include "options/command_tables.hpp"
#include "options/number.hpp"
#include "persistence/picture_file.hpp"
#include "persistence/world_file.hpp"
#include "platform/capture/outcome_map.hpp"
#include "platform/capture/plot_format.hpp"
#include "platform/host/safe_file.hpp"
#include "platform/host/status_line.hpp"
#include "platform/host/table_files.hpp"
#include "platform/pc/system.hpp"
#include "simulation/random_field.hpp"
#include "simulation/random_world.hpp"
#include "simulation/rule_notation.hpp"

namespace morv::commands {

namespace {

using persistence::SweepRow;

// Returned when an output cannot be written. Unreadable or inconsistent tables give DataExitCode
// instead, so a script can tell the two apart.
constexpr int WriteFailureExitCode = 1;
// Names in the text may come from a table (a start picture's): none of their
// bytes reach the terminal as a command.
void say(std::string_view command, std::string_view text) {
    platform::writeStandardError("morv " + std::string(command) + ": " + platform::printable(text));
}

// The reason comes from the error number kept in the file object, so pass the same SafeFile whose
// open, write or commit has just failed.
void sayCannotWrite(std::string_view command, const std::string& name,
                    const platform::SafeFile& file) {
    say(command, "cannot write " + name + ": " + std::strerror(file.error()));
}

// One table read row by row: the record in the comments before the header, the
// header checked, comments skipped.
class TableReader {
  public:
    // The problem in words when the file cannot be read or is no sweep table.
    bool open(const std::string& path, std::string& problem) {
        path_ = path;
        if (!reader_.open(path, problem)) {
            problem = "cannot read " + problem;
            return false;
        }
        std::string line;
        bool complete = false;
        // Reads up to the first line that is no comment, which has to be the header. A last line
        // without its end leaves complete false and is refused below even if its text matches.
        while (reader_.next(line, complete) && complete) {
            ++line_;
            if (!persistence::commentLine(line)) {
                break;
            }
            // The call stands left of the || so that each comment line is still read after one has
            // been recognised. With the operands swapped, the record would stop filling after its
            // first line.
            hasRecord_ = persistence::readSweepRecordLine(line, record_) || hasRecord_;
        }
        if (!complete || line != persistence::sweepHeader()) {
            problem = path + " is not a sweep table of this version: " +
                      (line_ == 0 ? std::string("it is empty")
                                  : "line " + std::to_string(line_) + " is not its header");
            return false;
        }
        return true;
    }

    // The next row; false at the end, with problem filled when the table is bad.
    bool next(SweepRow& row, std::string& problem) {
        std::string line;
        bool complete = false;
        // Comments between rows are passed over but still counted, so that the line numbers in
        // messages match the file. The loop also ends on an unfinished line, comment or not, which
        // is then refused.
        do {
            if (!reader_.next(line, complete)) {
                if (reader_.tooLong()) {
                    problem = path_ + " line " + std::to_string(line_ + 1) + " is longer than " +
                              std::to_string(platform::MaxLineBytes) + " bytes, which no row is";
                } else if (reader_.failed()) {
                    problem = "cannot read " + path_;
                }
                return false;
            }
            ++line_;
        } while (complete && persistence::commentLine(line));
        const std::string where = path_ + " line " + std::to_string(line_);
        // A last line without its end may be cut in the middle of a number and still parse, so it
        // is refused before parsing.
        if (!complete) {
            problem = where + " is an unfinished row: resume that sweep first";
            return false;
        }
        auto parsed = persistence::parseSweepRow(line);
        if (!parsed) {
            problem = where + " is not a sweep row";
            return false;
        }
        // The caller's row and lastLine_ change together and only on success, so lastLine()
        // belongs to the row handed out last even after a failed call.
        row = std::move(*parsed);
        lastLine_ = std::move(line);
        return true;
    }

    // The line of the row next gave last.
    const std::string& lastLine() const { return lastLine_; }

    // The number of the line read last, counted from 1 with comments and header included; zero
    // before a line has been read.
    std::uint64_t line() const { return line_; }
    const std::string& path() const { return path_; }
    // The sweep the table comes from; none for a table that does not say.
    const persistence::SweepRecord* record() const { return hasRecord_ ? &record_ : nullptr; }

  private:
    platform::LineReader reader_;
    std::string path_;
    std::uint64_t line_ = 0;
    persistence::SweepRecord record_;
    bool hasRecord_ = false;
    std::string lastLine_;
};

// One input of the merge with a single row of lookahead. An empty row after a successful advance
// means that the table is at its end.
struct MergeInput {
    TableReader reader;
    std::optional<SweepRow> row;  // the next one not yet taken
};

// Moves the input to its next row. Reaching the end counts as success and empties the row, and an
// empty problem is what tells the end from an error, so problem must be empty on entry. Runs must
// strictly rise: after run 7, both another 7 and a 5 are refused, which is what lets the merge
// look at just one row of each input.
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

namespace {

std::string partName(const simulation::Shard& shard) {
    return "part " + std::to_string(shard.part) + "/" + std::to_string(shard.count);
}

// The parts must come from one sweep: the same record but for the part, parts of
// one N, none a merge that left runs out. The problem in words, empty when they do.
std::string checkRecords(const std::vector<std::unique_ptr<MergeInput>>& inputs) {
    // The list must not be empty. The loop begins with this same input, so its record is known to
    // exist before the others are compared with it.
    const MergeInput& first = *inputs.front();
    for (const auto& input : inputs) {
        const persistence::SweepRecord* record = input->reader.record();
        if (record == nullptr || record->command.empty() || record->version.empty() ||
            record->runs == 0) {
            return input->reader.path() +
                   " does not say which sweep it comes from (no record in its comment lines)";
        }
        // Such a table tells how many runs it lacks but not which, and it no longer stands for one
        // part of the split.
        if (record->missing > 0) {
            return input->reader.path() + " is a merge that misses " +
                   std::to_string(record->missing) + " runs: merge the parts themselves";
        }
        const persistence::SweepRecord& theirs = *first.reader.record();
        if (!record->sameSweep(theirs)) {
            // The words in brackets name the first difference found, in the order version,
            // command, number of runs.
            return input->reader.path() + " comes from another sweep than " + first.reader.path() +
                   " (" +
                   (record->version != theirs.version
                        ? "version " + record->version + " against " + theirs.version
                    : record->command != theirs.command
                        ? "\"" + record->command + "\" against \"" + theirs.command + "\""
                        : std::to_string(record->runs) + " runs against " +
                              std::to_string(theirs.runs)) +
                   ")";
        }
        // Runs are dealt out by the number of parts, so part 1/2 and part 1/3 share some runs and
        // cannot be joined.
        if (record->shard.count != theirs.shard.count) {
            return input->reader.path() + " is " + partName(record->shard) + " and " +
                   first.reader.path() + " " + partName(theirs.shard) +
                   ": the parts of one merge split the sweep the same way";
        }
    }
    return {};
}

}  // namespace

// Runs through all inputs once without writing, then opens them again and writes the joined table.
// The output is not touched until the first pass has succeeded, so a refused merge leaves an
// existing table as it was. Returns 0 on success, otherwise the code for the kind of failure.
int runSweepMergeCommand(int argc, char** argv) {
    const auto given = readArguments(options::sweepMergeCommand(), argc, argv);
    if (const int* exitCode = std::get_if<int>(&given)) {
        return *exitCode;
    }
    const options::Arguments& arguments = std::get<options::Arguments>(given);
    const auto& files = arguments.operands();
    const bool partial = arguments.given("--partial");
    if (files.size() < 2) {
        return wrongArguments(options::sweepMergeCommand(),
                              files.empty() ? "the tables OUT.csv and IN.csv are missing"
                                            : "no table IN.csv to join");
    }
    const std::string output(files.front());
    std::vector<std::unique_ptr<MergeInput>> inputs;
    std::string problem;
    // The first name is the output, so the inputs start at index 1. Each is advanced once here
    // because the merge expects the first row of each input to be loaded.
    for (std::size_t i = 1; i < files.size(); ++i) {
        auto input = std::make_unique<MergeInput>();
        if (!input->reader.open(std::string(files[i]), problem) || !advance(*input, problem)) {
            say("sweep-merge", problem);
            return DataExitCode;
        }
        inputs.push_back(std::move(input));
    }
    // Must come before the merge itself, which uses the record of each input without testing for
    // null.
    if (const std::string why = checkRecords(inputs); !why.empty()) {
        say("sweep-merge", why);
        return DataExitCode;
    }
    // A copy, because the readers that own the records are replaced before the second pass. The
    // number of parts is saved next, since the shard is then reset for the joined table.
    persistence::SweepRecord record = *inputs.front()->reader.record();
    const simulation::Shard parts{1, record.shard.count};
    record.shard = simulation::Shard{};
    // The part a run belongs to and, when an input holds that part, its name.
    const auto owner = [&](std::uint64_t run) {
        // Parts count from 1 while the remainder counts from 0. With 3 parts, run 7 leaves 1 and
        // so belongs to part 2/3.
        const simulation::Shard part{run % parts.count + 1, parts.count};
        std::string text = partName(part);
        for (const auto& input : inputs) {
            if (input->reader.record()->shard == part) {
                return text + ", " + input->reader.path();
            }
        }
        return text + ", which no input holds";
    };
    // First pass: every run exactly once (or, with --partial, at most once), before
    // anything is written; the rows are read again to be written.
    std::uint64_t missing = 0;
    // The lowest run not yet accounted for. The merge changes it and missing through references,
    // so both passes share these two variables.
    std::uint64_t expectedRun = 0;
    std::string firstProblem;
    // Merges the inputs in run order and hands each run to take once, stopping if take returns a
    // code other than 0. Each round picks the smallest waiting run, adds the gap before it to
    // missing, steps past copies in other inputs, checks the part, and advances the chosen input.
    // Two inputs holding runs 0, 2 and 1, 3 are thus taken as 0, 1, 2, 3. Returns 0 when the
    // inputs are used up without a problem.
    const auto walk = [&](const auto& take) -> int {
        for (;;) {
            MergeInput* first = nullptr;
            for (auto& input : inputs) {
                // The strict comparison lets the earlier input win a tie, so the order of the
                // arguments decides which one is named first in a message about a doubled run.
                if (input->row && (first == nullptr ||
                                   input->row->description.run < first->row->description.run)) {
                    first = input.get();
                }
            }
            // With the inputs used up, the end of the sweep takes the place of the next run, so
            // missing runs at the tail are counted by the same code. In a sweep of 10 runs whose
            // last row is run 7, expectedRun is 8 and 2 runs are added.
            const std::uint64_t next = first ? first->row->description.run : record.runs;
            if (next >= record.runs && first != nullptr) {
                say("sweep-merge", first->reader.path() + " line " +
                                       std::to_string(first->reader.line()) + " holds run " +
                                       std::to_string(next) + ", beyond the sweep's " +
                                       std::to_string(record.runs) + " runs");
                return DataExitCode;
            }
            // A missing or doubled run is told once the inputs are read to their
            // ends, so that a table out of order is told as such.
            if (next > expectedRun) {
                if (!partial && firstProblem.empty()) {
                    firstProblem = "run " + std::to_string(expectedRun) + " is missing (" +
                                   owner(expectedRun) + "); --partial merges the runs there are";
                }
                missing += next - expectedRun;
            }
            if (first == nullptr) {
                if (!firstProblem.empty()) {
                    say("sweep-merge", firstProblem);
                    return DataExitCode;
                }
                return 0;
            }
            // Copied because advancing the chosen input replaces its row, while the run number is
            // still needed at the end of the round.
            const SweepRow row = *first->row;
            for (auto& input : inputs) {
                // Other inputs holding the same run are moved past it, or the copy would come up
                // as a new row in the next round. A doubled run is a problem with --partial too,
                // since nothing tells which copy to keep.
                if (input.get() != first && input->row &&
                    input->row->description.run == row.description.run) {
                    if (firstProblem.empty()) {
                        firstProblem = "run " + std::to_string(row.description.run) +
                                       " is in both " + first->reader.path() + " and " +
                                       input->reader.path() + " (" +
                                       partName(input->reader.record()->shard) + ")";
                    }
                    if (!advance(*input, problem)) {
                        say("sweep-merge", problem);
                        return DataExitCode;
                    }
                }
            }
            // A run outside the part its table claims is refused at once, ahead of a missing or
            // doubled run that is still waiting to be told.
            if (!first->reader.record()->shard.holds(row.description.run)) {
                say("sweep-merge", first->reader.path() + " line " +
                                       std::to_string(first->reader.line()) + " holds run " +
                                       std::to_string(row.description.run) + ", which is in " +
                                       partName(simulation::Shard{
                                           row.description.run % parts.count + 1, parts.count}) +
                                       ", not its " + partName(first->reader.record()->shard));
                return DataExitCode;
            }
            // After a first problem no more rows are handed out; the walk goes on just to check
            // the rest of the inputs.
            if (const int code = firstProblem.empty() ? take(row) : 0; code != 0) {
                return code;
            }
            if (!advance(*first, problem)) {
                say("sweep-merge", problem);
                return DataExitCode;
            }
            expectedRun = row.description.run + 1;
        }
    };
    // The checking pass: take does nothing, and what counts is the exit code and the number left
    // in missing.
    if (const int code = walk([](const SweepRow&) { return 0; }); code != 0) {
        return code;
    }
    // The record stands at the top of the output, so the count has to be known before the first
    // row is written. This is one reason for having two passes.
    record.missing = missing;
    // Second pass: the same files from their starts, now written.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        auto again = std::make_unique<MergeInput>();
        // Inputs are shifted by one against the file names, because the first name is the output.
        // Each reader is opened afresh and loaded with its first row, as the merge expects.
        if (!again->reader.open(std::string(files[i + 1]), problem) || !advance(*again, problem)) {
            say("sweep-merge", problem);
            return DataExitCode;
        }
        inputs[i] = std::move(again);
    }
    // Held until the function returns. Being declared before the output file, it is also destroyed
    // after it.
    platform::TableLock lock;
    if (!lock.take(output)) {
        say("sweep-merge", output + " is being written by another morv (a sweep or a merge)");
        return TableBusyExitCode;
    }
    platform::SafeFile out;
    if (!out.open(output) || !out.write(persistence::formatSweepRecord(record) +
                                        std::string(persistence::sweepHeader()) + "\n")) {
        sayCannotWrite("sweep-merge", output, out);
        return WriteFailureExitCode;
    }
    // Both were left at their final values by the first pass. Without the reset, gaps between rows
    // would be added to missing a second time and the closing message would be wrong.
    missing = 0;
    expectedRun = 0;
    // The same checks run again while writing, so an input that changed between the passes can
    // still stop the merge before the commit.
    const int code = walk([&](const SweepRow& row) {
        if (!out.write(persistence::formatSweepRow(row))) {
            sayCannotWrite("sweep-merge", output, out);
            return WriteFailureExitCode;
        }
        return 0;
    });
    if (code != 0) {
        return code;
    }
    if (!out.commit()) {
        sayCannotWrite("sweep-merge", output, out);
        return WriteFailureExitCode;
    }
    // Reached with missing runs only under --partial, because otherwise a gap has already ended
    // the merge with DataExitCode. It is a notice, and the exit code stays 0.
    if (missing > 0) {
        say("sweep-merge", output + " holds " + std::to_string(record.runs - missing) + " of " +
                               std::to_string(record.runs) + " runs: " + std::to_string(missing) +
                               " missing");
    }
    return 0;
}

namespace {

// A row of a field of another size or edge rule starts from a world image,
// written as `morv new` would write it.
int startOfWorldRow(const SweepRow& row, const std::string& picturePath) {
    const persistence::RunDescription& d = row.description;
    if (!persistence::isPngName(picturePath)) {
        say("sweep-start", "run " + std::to_string(d.run) + " is a " + std::to_string(d.width) +
                               " x " + std::to_string(d.height) + " " +
                               std::string(simulation::edgesName(d.edges)) +
                               " world: name its PICTURE .png");
        return UsageExitCode;
    }
    // Rebuilt from the size, density, seed and goods share in the row, so no start file is read.
    // The rule set and the insurrection switch are set on the field before it is written, which is
    // why the printed command needs no --rules.
    simulation::Field field(d.width, d.height, d.edges);
    simulation::fillRandomWorld(field, d.density, d.seed, d.goodsShare);
    field.ruleSet = simulation::storedRuleSet(d.rules);
    field.insurrectionOff = d.insurrectionOff;
    persistence::WorldFileProblem problem;
    if (!persistence::writeWorldFile(picturePath, field, true, problem)) {
        say("sweep-start", problem.line);
        return WriteFailureExitCode;
    }
    platform::writeToStandardOutput("morv step --generations " +
                                    std::to_string(row.fate.lastGeneration) + " " + picturePath +
                                    " END.png\n");
    return 0;
}

}  // namespace

// Finds one run in a table, writes its starting state to PICTURE and prints the morv step command
// that replays it up to the last generation in its row.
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
    // Testing found first keeps the next row from overwriting the match. Rows after the match are
    // not read, so a bad line further down goes unnoticed here.
    while (!found && reader.next(row, problem)) {
        found = row.description.run == *run;
    }
    if (!found) {
        // An empty problem means that the table was read to its end without a match; otherwise
        // reading stopped at a bad line.
        say("sweep-start",
            problem.empty() ? table + " has no run " + std::string(runText) : problem);
        return DataExitCode;
    }
    const persistence::RunDescription& d = row.description;
    // The picture format below serves just the classic field; other sizes and edge rules take the
    // world image path.
    if (!d.classicField()) {
        return startOfWorldRow(row, picturePath);
    }
    simulation::Picture field{};
    // A random start is filled again from its density, seed and goods share. exactCounts has to be
    // followed, since the two fill functions are different ways to make a field.
    if (d.randomField) {
        (d.exactCounts ? simulation::fillExactField : simulation::fillRandomField)(
            field, d.density, d.seed, d.goodsShare);
    } else {
        std::string bytes;
        // The table names the file: only a regular one is read, and no more of
        // it than a picture holds.
        if (!platform::readWholeFile(d.startFile, bytes, problem,
                                     {persistence::PictureFileSize, true, true})) {
            say("sweep-start", "cannot read the start picture " + problem);
            return DataExitCode;
        }
        // A true result means failure here: the bytes were not accepted as a picture.
        if (persistence::fieldFromBytes(bytes, field)) {
            say("sweep-start", d.startFile + " is not a picture file");
            return DataExitCode;
        }
    }
    const std::string picture =
        persistence::pictureFileBytes(field, simulation::storedRuleSet(d.rules));
    platform::SafeFile out;
    // The steps stop at the first failure, and the error told is the one the file object holds at
    // that point.
    if (!out.open(picturePath) || !out.write(picture) || !out.commit()) {
        sayCannotWrite("sweep-start", picturePath, out);
        return WriteFailureExitCode;
    }
    // The notation holds no quote, so that it can be quoted for the shell as it is.
    platform::writeToStandardOutput(
        "morv step --rules '" +
        simulation::ruleNotation(simulation::Rules{d.rules, d.insurrectionOff}) +
        "' --generations " + std::to_string(row.fate.lastGeneration) + " " + picturePath +
        " END.mor\n");
    return 0;
}

// Tests a row against each --fix value; an empty list lets each row through. A value without a
// rule stands for the insurrection switch, 1 for on and 0 for off, so insurrection=off matches
// rows whose insurrectionOff is true.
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

// Accepts hyphens for underscores, so final-goods finds final_goods. The result is the position in
// sweepColumns, which MapBuilder uses as an index into the split fields of a row; an unknown name
// gives nothing.
std::optional<std::size_t> sweepColumnNamed(std::string_view name) {
    std::string underscored(name);
    std::replace(underscored.begin(), underscored.end(), '-', '_');
    const auto columns = persistence::sweepColumns();
    const auto at = std::find(columns.begin(), columns.end(), underscored);
    if (at == columns.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(at - columns.begin());
}

// Gives either the parsed value or, as the string, the message for the user. share:extinct is
// split at the colon into the kind share and the outcome extinct; without a colon the second half
// is empty.
std::variant<MapValue, std::string> parseMapValue(std::string_view text) {
    MapValue value;
    // The plain outcome map is what a default MapValue stands for, so nothing is filled in.
    if (text == "outcome") {
        return value;
    }
    const auto colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    const std::string_view what =
        colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    if (kind == "share") {
        const auto outcome = simulation::outcomeNamed(what);
        if (!outcome) {
            return "--value share:OUTCOME needs an outcome (extinct, goods-only, bads-only, "
                   "both-static, both-oscillating, both-at-war), not '" +
                   std::string(what) + "'";
        }
        value.kind = MapValue::Kind::Share;
        value.outcome = *outcome;
        return value;
    }
    if (kind == "mean") {
        const auto column = sweepColumnNamed(what);
        const auto columns = persistence::sweepColumns();
        // Every column is a number but these.
        const bool numeric = column && columns[*column] != "insurrection" &&
                             columns[*column] != "start" && columns[*column] != "outcome" &&
                             columns[*column] != "rules";
        if (!numeric) {
            return "--value mean:COLUMN needs a numeric column of the table, such as final_goods, "
                   "not '" +
                   std::string(what) + "'";
        }
        value.kind = MapValue::Kind::Mean;
        value.column = std::string(columns[*column]);
        value.columnIndex = *column;
        return value;
    }
    return "--value takes outcome, share:OUTCOME or mean:COLUMN, not '" + std::string(text) + "'";
}

// Adds one row to the cell for its x and y rule numbers. The line must be the text that the row
// was parsed from, because facet and mean columns are read from it. A row left out by --fix counts
// as success. After a false return the row may be partly counted, so the builder should be
// dropped, as runSweepMapCommand does.
bool MapBuilder::add(const SweepRow& row, std::string_view line, std::string& problem) {
    if (!rowPasses(row, request_.fixed)) {
        return true;
    }
    std::optional<std::vector<std::string>> fields;
    // The line is split just when a column is needed by position; the outcome and share maps
    // without a facet use the parsed row alone.
    if (request_.facet || request_.value.kind == MapValue::Kind::Mean) {
        fields = persistence::sweepFields(line);
        // The larger of the two positions has to exist: facet 3 with mean column 12 needs at least
        // 13 fields.
        if (!fields ||
            fields->size() <= std::max(request_.facet.value_or(0), request_.value.columnIndex)) {
            problem = "a row that is not one of the table";
            return false;
        }
    }
    std::size_t panel = 0;
    if (request_.facet) {
        const std::string& facetValue = (*fields)[*request_.facet];
        // Facet values are compared as text and numbered in the order they first appear. That
        // number is also the panel's index, so facetValues_ and panels_ must keep the same order.
        const auto known = std::find(facetValues_.begin(), facetValues_.end(), facetValue);
        panel = static_cast<std::size_t>(known - facetValues_.begin());
        if (known == facetValues_.end()) {
            // Checked before adding, so MostPanels different values fit and the next new one is
            // refused.
            if (facetValues_.size() == MostPanels) {
                problem = "--facet " + std::string(persistence::sweepColumns()[*request_.facet]) +
                          " has more than " + std::to_string(MostPanels) +
                          " values among the rows mapped";
                return false;
            }
            facetValues_.push_back(facetValue);
        }
    }
    // Without a facet the panel stays 0, and the first row accepted creates the single panel.
    if (panels_.size() <= panel) {
        panels_.resize(panel + 1);
    }
    const auto& rules = row.description.rules;
    Cell& cell = panels_[panel][{rules[static_cast<std::size_t>(request_.x)],
                                 rules[static_cast<std::size_t>(request_.y)]}];
    ++cell.counts[static_cast<std::size_t>(row.fate.outcome)];
    if (request_.value.kind == MapValue::Kind::Mean) {
        const std::string& text = (*fields)[request_.value.columnIndex];
        // An empty field still counts as a run of the cell but not towards the mean: values 10,
        // empty and 20 give a sum of 30 over 2, a mean of 15.
        if (!text.empty()) {
            double number = 0;
            const auto [stop, error] =
                std::from_chars(text.data(), text.data() + text.size(), number);
            // The number has to fill the whole field. For 12x the parser reads 12 and stops at the
            // x, which is refused here.
            if (error != std::errc{} || stop != text.data() + text.size()) {
                problem =
                    "the column " + request_.value.column + " holds '" + text + "', not a number";
                return false;
            }
            cell.sum += number;
            ++cell.valued;
        }
    }
    ++rows_;
    return true;
}

// Turns the collected cells into a map without changing them. With no rows accepted it gives
// nothing and puts the reason in problem.
std::optional<platform::capture::OutcomeMap> MapBuilder::map(std::string& problem) const {
    if (rows_ == 0) {
        problem =
            "no row to map" + std::string(request_.fixed.empty() ? "" : " with those fixed values");
        return std::nullopt;
    }
    platform::capture::OutcomeMap map;
    map.xName = std::string(simulation::ruleNumberName(request_.x));
    map.yName = std::string(simulation::ruleNumberName(request_.y));
    // Categories are listed in the numeric order of the outcomes, the same order that indexes the
    // counts of a cell.
    for (int i = 0; i < simulation::OutcomeCount; ++i) {
        map.categories.emplace_back(simulation::outcomeName(static_cast<simulation::Outcome>(i)));
    }
    const MapValue& value = request_.value;
    if (value.kind == MapValue::Kind::Share) {
        map.scale = platform::capture::ColourScale{
            "Share of " + std::string(simulation::outcomeName(value.outcome)), 0, 1, true};
    } else if (value.kind == MapValue::Kind::Mean) {
        // The limits 0 and 1 are placeholders until the means of all panels are known; the real
        // ones are set after the loop.
        map.scale = platform::capture::ColourScale{"Mean " + value.column, 0, 1, false};
    }
    bool anyValue = false;
    double low = 0;
    double high = 0;
    for (std::size_t p = 0; p < panels_.size(); ++p) {
        platform::capture::MapPanel panel;
        if (request_.facet) {
            panel.title =
                std::string(persistence::sweepColumns()[*request_.facet]) + " = " + facetValues_[p];
        }
        for (const auto& [values, cell] : panels_[p]) {
            platform::capture::OutcomeMapCell drawn{
                values.first, values.second,
                std::vector<std::uint64_t>(cell.counts.begin(), cell.counts.end()), std::nullopt};
            // Never zero, since a cell comes into being together with its first counted run, so
            // the share below can divide by it. A cell with 3 of 12 runs in the outcome gets 0.25.
            const std::uint64_t runs =
                std::accumulate(cell.counts.begin(), cell.counts.end(), std::uint64_t{0});
            if (value.kind == MapValue::Kind::Share) {
                drawn.value =
                    static_cast<double>(cell.counts[static_cast<std::size_t>(value.outcome)]) /
                    static_cast<double>(runs);
            } else if (value.kind == MapValue::Kind::Mean && cell.valued > 0) {
                drawn.value = cell.sum / static_cast<double>(cell.valued);
                // The first mean sets both limits. Starting from the zeros above would pull 0 into
                // a range such as 40 to 60. The limits span all panels, so their colours can be
                // compared.
                low = anyValue ? std::min(low, *drawn.value) : *drawn.value;
                high = anyValue ? std::max(high, *drawn.value) : *drawn.value;
                anyValue = true;
            }
            panel.cells.push_back(std::move(drawn));
        }
        if (request_.facet) {
            map.panels.push_back(std::move(panel));
        } else {
            map.cells = std::move(panel.cells);
        }
    }
    if (value.kind == MapValue::Kind::Mean) {
        map.scale->low = low;
        // The range must not be empty: if each mean is 5 the scale runs from 5 to 6, and with no
        // means at all from 0 to 1.
        map.scale->high = high > low ? high : low + 1;
    }
    std::string note = std::to_string(rows_) + " runs";
    for (const auto& text : request_.fixedTexts) {
        note += ", " + text;
    }
    if (value.kind == MapValue::Kind::Mean) {
        note += "; the mean over the runs with a value";
    }
    map.note = note;
    return map;
}

// Checks the arguments, reads the table into a MapBuilder and writes the map. Wrong arguments,
// including a map name of no known format, are reported before the table is opened.
int runSweepMapCommand(int argc, char** argv) {
    const options::Command& command = options::sweepMapCommand();
    const auto parsed = readArguments(command, argc, argv);
    if (const int* exitCode = std::get_if<int>(&parsed)) {
        return *exitCode;
    }
    const options::Arguments& given = std::get<options::Arguments>(parsed);
    const auto& files = given.operands();
    const auto wrong = [&](std::string_view why) { return wrongArguments(command, why); };
    // The option's value is used without a test, so this is just for options that are sure to be
    // given.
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
        // A --fix without an equals sign gets an empty setting, which fits neither form below and
        // is told as a wrong value.
        const std::string_view setting =
            equals == std::string_view::npos ? std::string_view{} : value.substr(equals + 1);
        FixedValue f;
        const auto rule = simulation::ruleNumberNamed(name);
        const auto number = options::parseNumber<int>(setting);
        // The rule is left empty for insurrection, which is how rowPasses knows that the switch is
        // meant.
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
    auto value = parseMapValue(given.value("--value").value_or("outcome"));
    if (const auto* why = std::get_if<std::string>(&value)) {
        return wrong(*why);
    }
    std::optional<std::size_t> facet;
    if (const auto name = given.value("--facet")) {
        facet = sweepColumnNamed(*name);
        if (!facet) {
            return wrong("--facet needs a column of the table, such as insurrection, not '" +
                         std::string(*name) + "'");
        }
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
    MapRequest request;
    request.x = *x;
    request.y = *y;
    request.fixed = std::move(fixed);
    for (const auto& text : given.values("--fix")) {
        // The texts are kept as typed because the note under the map repeats them.
        request.fixedTexts.emplace_back(text);
    }
    request.value = std::get<MapValue>(value);
    request.facet = facet;
    // The request is moved into the builder and must not be used after this.
    MapBuilder builder(std::move(request));
    SweepRow row;
    while (reader.next(row, problem)) {
        // add knows nothing of files, so the path and line number are put in front of its message
        // here.
        if (!builder.add(row, reader.lastLine(), problem)) {
            problem = reader.path() + " line " + std::to_string(reader.line()) + ": " + problem;
            break;
        }
    }
    // One test covers both ways out of the loop: a bad line from the reader or a row refused by
    // the builder. A table read to its end leaves problem empty.
    if (!problem.empty()) {
        say("sweep-map", problem);
        return DataExitCode;
    }
    const auto built = builder.map(problem);
    if (!built) {
        say("sweep-map", problem);
        return DataExitCode;
    }
    const platform::capture::OutcomeMap& map = *built;
    if (!platform::capture::writeOutcomeMap(map, mapPath, problem)) {
        say("sweep-map", "cannot write " + problem);
        return WriteFailureExitCode;
    }
    return 0;
}

}  // namespace morv::commands
