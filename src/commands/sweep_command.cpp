/*
 * Computes the runs of a sweep on several threads and appends one row for each to a table, so that
 * a stopped sweep can be taken up again. The command opens and locks the table, reads back the
 * rows it holds, cuts off an unfinished end, and writes the record and header if the table is
 * empty. Then runOrderedJobs calls the workers, which format rows, and hands the rows in order to
 * the calling thread, which writes and counts them. Jobs are numbered by their place in this
 * sweep's part, and the shard turns a place into a run number.
 */
#include "commands/sweep_command.hpp"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "commands/command_arguments.hpp"
#include "commands/ordered_runner.hpp"
#include "options/command_tables.hpp"
#include "platform/host/status_line.hpp"
#include "platform/host/stop_signals.hpp"
#include "platform/host/table_files.hpp"
#include "platform/pc/system.hpp"
#include "simulation/fate.hpp"
#include "simulation/random_field.hpp"
#include "simulation/random_world.hpp"

namespace morv::commands {

namespace {

using persistence::RunDescription;
using persistence::SweepRow;
using simulation::Outcome;

constexpr int WriteFailureExitCode = 1;
// A run stopped by a signal exits with this plus the signal's number, as shells report it: 130 for
// SIGINT (2), 143 for SIGTERM (15).
constexpr int SignalExitBase = 128;

// Names in the text may come from a table: none of their bytes reach the terminal as a command.
void say(std::string_view text) {
    platform::writeStandardError("morv sweep: " + platform::printable(text));
}

// The runs of the part already in the table, by their place in the part.
struct DoneRuns {
    // The same numbering as the runner's jobs, so that this set can be passed on as the jobs to
    // skip.
    JobRanges places;
    std::uint64_t keepBytes = 0;  // the table up to its last complete line
    bool unfinishedLastLine = false;
};

std::string partText(const simulation::Shard& shard) {
    return std::to_string(shard.part) + "/" + std::to_string(shard.count);
}

// What a table's record says where it differs from this sweep's.
std::string recordDifference(const persistence::SweepRecord& table,
                             const persistence::SweepRecord& sweep) {
    // The first difference found is the one reported. The caller has already found the records
    // unequal, so when version, command, runs and part agree, the last line puts the difference
    // down to the missing runs.
    if (table.version != sweep.version) {
        return "version " + (table.version.empty() ? std::string("none") : table.version) +
               ", not " + sweep.version;
    }
    if (table.command != sweep.command) {
        return "\"" + table.command + "\", not \"" + sweep.command + "\"";
    }
    if (table.runs != sweep.runs) {
        return std::to_string(table.runs) + " runs, not " + std::to_string(sweep.runs);
    }
    if (table.shard != sweep.shard) {
        return "part " + partText(table.shard) + ", not " + partText(sweep.shard);
    }
    return std::to_string(table.missing) + " runs missing (a partial merge)";
}

// Reads the table to resume: its header, then rows that belong to this sweep
// and this part. Nothing when it is not such a table, after saying why.
std::optional<DoneRuns> readDoneRuns(const SweepOptions& options) {
    DoneRuns done;
    platform::LineReader reader;
    std::string problem;
    if (!reader.open(options.output, problem)) {
        say("cannot read the table " + problem);
        return std::nullopt;
    }
    // Dereferenced without a check: the options must describe a space whose runs can be counted.
    const std::uint64_t runs = *options.space.runCount();
    const persistence::SweepRecord expected = sweepRecord(options);
    persistence::SweepRecord record;
    bool headerSeen = false;
    std::string line;
    bool complete = false;
    std::uint64_t lineNumber = 0;
    // What the table holds before its header, to tell a start cut short by a kill.
    std::string opening;
    while (reader.next(line, complete)) {
        ++lineNumber;
        const std::string where = options.output + " line " + std::to_string(lineNumber);
        // The limit keeps a large file without a header from being gathered in memory. It is
        // tested before the line is added, so the text can pass it by one line.
        if (!headerSeen && opening.size() < 65536) {
            opening += line + (complete ? "\n" : "");
        }
        if (!complete) {
            // A row cut off by a hard kill is run again; anything else is no
            // table of ours, and stays as it is.
            if (!platform::couldBeCutRow(line)) {
                say(where + " is unfinished and no part of a row: the table is left as it is");
                return std::nullopt;
            }
            // keepBytes still stands at the end of the line before, which is where the caller cuts
            // the table.
            done.unfinishedLastLine = true;
            break;
        }
        done.keepBytes = reader.offset();
        // Until the header is seen, comment lines feed the record, and the header line is the
        // point where the record is compared. The record therefore has to stand above the header;
        // comment lines further down are passed over.
        if (!headerSeen) {
            if (persistence::commentLine(line)) {
                persistence::readSweepRecordLine(line, record);
                continue;
            }
            if (line != persistence::sweepHeader()) {
                say(options.output + " is not a sweep table of this version: " + where +
                    " is not its header");
                return std::nullopt;
            }
            if (record != expected) {
                say(options.output + " belongs to another sweep or part: its record says " +
                    recordDifference(record, expected));
                return std::nullopt;
            }
            headerSeen = true;
            continue;
        }
        if (persistence::commentLine(line)) {
            continue;
        }
        const auto row = persistence::parseSweepRow(line);
        if (!row) {
            say(where + " is not a sweep row");
            return std::nullopt;
        }
        // The range and the part are tested before describeRun is called, so a run number outside
        // the sweep never reaches it. The whole description is then compared, which catches a row
        // whose number fits but whose rules, seed or size do not.
        const std::uint64_t run = row->description.run;
        if (run >= runs || !options.shard.holds(run) ||
            row->description != describeRun(options, run)) {
            say(where + " belongs to another sweep (other rules, start, generations or part)");
            return std::nullopt;
        }
        // Dividing by the number of parts gives the place within this part: with 4 parts, run 9
        // has place 9 / 4 = 2. The workers go the other way with shard.runAt, and the two must
        // agree, or a resumed sweep would skip the wrong runs.
        if (!done.places.add(run / options.shard.count)) {
            say(where + " holds run " + std::to_string(run) + " a second time");
            return std::nullopt;
        }
    }
    // The loop also ends on an overlong line or a read error, so both are ruled out before the
    // rows are taken as the whole table. The overlong line was not counted, hence the + 1.
    if (reader.tooLong()) {
        say(options.output + " line " + std::to_string(lineNumber + 1) + " is longer than " +
            std::to_string(platform::MaxLineBytes) +
            " bytes, which no row is: the table is left as it is");
        return std::nullopt;
    }
    if (reader.failed()) {
        say("cannot read the table " + options.output);
        return std::nullopt;
    }
    if (!headerSeen) {
        // A kill while the record and the header were written leaves a part of them,
        // which is written again; anything else is not this program's table.
        const std::string whole =
            persistence::formatSweepRecord(expected) + std::string(persistence::sweepHeader());
        // The text compared has no newline after the header, because a complete header line would
        // have been recognised above. What was read must be a beginning of it; a file that starts
        // in another way is refused and keeps its content.
        if (!whole.starts_with(opening)) {
            say(options.output + " is not a sweep table of this sweep: it has no header");
            return std::nullopt;
        }
        // Cutting at 0 empties the table, which makes the caller write the record and the header
        // afresh.
        done.keepBytes = 0;
        done.unfinishedLastLine = true;
    }
    return done;
}

std::string formatDuration(double seconds) {
    // Rounds to the nearest second before choosing the form, so 3599.6 gives 1:00:00 and not
    // 60:00. A negative time counts as 0, and 75.2 gives 1:15.
    const auto total = static_cast<std::uint64_t>(std::max(0.0, seconds) + 0.5);
    std::array<char, 32> text{};
    if (total >= 3600) {
        std::snprintf(text.data(), text.size(), "%" PRIu64 ":%02" PRIu64 ":%02" PRIu64,
                      total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text.data(), text.size(), "%" PRIu64 ":%02" PRIu64, total / 60, total % 60);
    }
    return text.data();
}

// Changed only while a row is handed on, which happens on the calling thread, so it needs no lock.
// Rows already in the table are not counted.
struct Tally {
    std::array<std::uint64_t, simulation::OutcomeCount> outcomes{};
    std::uint64_t generations = 0;  // run by the rows handed on
};

std::string summary(const RunnerOutcome& outcome, std::uint64_t skipped, unsigned jobs,
                    const Tally& tally) {
    const double seconds = std::chrono::duration<double>(outcome.progress.elapsed).count();
    // A run too short for the clock to measure gives a rate of 0 instead of a division by zero.
    const auto perSecond = [seconds](std::uint64_t n) {
        return seconds > 0 ? static_cast<double>(n) / seconds : 0.0;
    };
    std::array<char, 160> head{};
    std::snprintf(head.data(), head.size(),
                  "%" PRIu64 " runs in %.1f s (%.1f runs/s, %.0f generations/s, %u jobs)",
                  outcome.progress.finished, seconds, perSecond(outcome.progress.finished),
                  perSecond(tally.generations), jobs);
    std::string text = head.data();
    if (skipped > 0) {
        text += ", " + std::to_string(skipped) + " already in the table";
    }
    // The first outcome shown follows a colon and later ones a comma. Outcomes that did not occur
    // are left out, so a run without new rows ends with neither.
    const char* separator = ": ";
    for (int i = 0; i < simulation::OutcomeCount; ++i) {
        if (tally.outcomes[i] > 0) {
            text += separator + std::to_string(tally.outcomes[i]) + " " +
                    std::string(simulation::outcomeName(static_cast<Outcome>(i)));
            separator = ", ";
        }
    }
    return text;
}

}  // namespace

// Depends on nothing but the options and the run number, so a worker and a later resume get the
// same description for the same run. A resume compares it with what parseSweepRow read, so a field
// added here must also be written to the row and read back, or old rows would be refused.
RunDescription describeRun(const SweepOptions& options, std::uint64_t run) {
    const simulation::RunPlan plan = options.space.runAt(run);
    RunDescription d;
    d.run = run;
    d.insurrectionOff = plan.insurrectionOff;
    d.rules = plan.rules;
    d.generations = options.generations;
    d.randomField = options.randomFields;
    if (options.randomFields) {
        d.exactCounts = options.exactCounts;
        d.seed = options.firstSeed + plan.seedIndex;  // modulo 2^64, as the seed is
        d.density = options.density;
        d.goodsShare = options.goodsShare;
    } else {
        // seedIndex has two uses: an offset from the first seed for random fields, an index into
        // the start files otherwise.
        d.startFile = options.startFiles[plan.seedIndex];
    }
    d.width = options.width;
    d.height = options.height;
    d.edges = options.edges;
    return d;
}

SweepRow runFieldSweepRun(const SweepOptions& options, std::uint64_t run,
                          std::optional<simulation::Field>& field) {
    SweepRow row;
    row.description = describeRun(options, run);
    const RunDescription& d = row.description;
    if (!field) {
        // Made once and refilled for later runs. That works because width, height and edges come
        // from the options and not from the run's plan, so they are the same throughout a sweep.
        field.emplace(d.width, d.height, d.edges);
    }
    simulation::fillRandomWorld(*field, d.density, d.seed, d.goodsShare);
    field->ruleSet = simulation::storedRuleSet(d.rules);
    field->insurrectionOff = d.insurrectionOff;
    row.fate = simulation::followFate(*field, d.generations, options.threads);
    return row;
}

SweepRow runSweepRun(const SweepOptions& options, std::uint64_t run, simulation::World& world) {
    SweepRow row;
    row.description = describeRun(options, run);
    const RunDescription& d = row.description;
    if (d.randomField) {
        (d.exactCounts ? simulation::fillExactField : simulation::fillRandomField)(
            world.currentPicture, d.density, d.seed, d.goodsShare);
    } else {
        // startPictures runs parallel to startFiles: the same index gives the picture here and its
        // name in describeRun.
        world.currentPicture = options.startPictures[options.space.runAt(run).seedIndex];
    }
    // The world is used again from run to run, so without this copy nextPicture would still hold
    // the end of the run before.
    world.nextPicture = world.currentPicture;
    world.ruleSet = simulation::storedRuleSet(d.rules);
    world.insurrectionOff = d.insurrectionOff;
    // followFate gets the starting picture and a step that moves the world on by one generation.
    // The step returns a reference to the same picture each time, with new content.
    row.fate = simulation::followFate(world.currentPicture, d.generations,
                                      [&world]() -> const simulation::Picture& {
                                          simulation::runGeneration(world);
                                          return world.currentPicture;
                                      });
    return row;
}

std::string progressLine(std::uint64_t finished, std::uint64_t pending, double seconds,
                         int columns) {
    // With nothing pending the share is 1, so the line shows 100% and not a division by zero.
    const double share =
        pending > 0 ? static_cast<double>(finished) / static_cast<double>(pending) : 1.0;
    const double rate = seconds > 0 ? static_cast<double>(finished) / seconds : 0.0;
    std::array<char, 160> tail{};
    // The percentage is cut, not rounded: 999 of 1000 runs show 99%. The string behind c_str()
    // lives until the end of this statement, so the call can still read it.
    std::snprintf(
        tail.data(), tail.size(), " %3d%% %" PRIu64 "/%" PRIu64 " runs %.1f runs/s %s left",
        static_cast<int>(share * 100.0), finished, pending, rate,
        rate > 0 ? formatDuration(static_cast<double>(pending - finished) / rate).c_str() : "-:--");
    std::string text = tail.data();
    // The last column stays free, since a full line could wrap and the next carriage return would
    // then not reach its start. The 2 is for the brackets. At 80 columns and 45 characters of text
    // the bar gets 80 - 1 - 45 - 2 = 32, of which half done fills 16.
    const int barWidth = std::min(40, columns - 1 - static_cast<int>(text.size()) - 2);
    if (barWidth >= 5) {
        const int filled = static_cast<int>(share * barWidth);
        text = "[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(barWidth - filled), '.') + "]" + text;
    }
    // A narrow terminal loses the end of the text; with 0 columns nothing is left.
    if (static_cast<int>(text.size()) > columns - 1) {
        text.resize(static_cast<std::size_t>(std::max(0, columns - 1)));
    }
    return text;
}

int runSweepCommand(int argc, char** argv) {
    const auto given = readArguments(options::sweepCommand(), argc, argv);
    if (const int* exitCode = std::get_if<int>(&given)) {
        return *exitCode;
    }
    auto parsed = sweepOptionsOf(std::get<options::Arguments>(given));
    if (const auto* problem = std::get_if<SweepProblem>(&parsed)) {
        // Only a usage error goes through wrongArguments; other problems, which the options met
        // for another reason, are said as they are with their own exit code.
        if (problem->exitCode == UsageExitCode) {
            return wrongArguments(options::sweepCommand(), problem->message);
        }
        say(problem->message);
        return problem->exitCode;
    }
    const SweepOptions& options = std::get<SweepOptions>(parsed);

    platform::AppendingFile table;
    std::string problem;
    if (!table.open(options.output, problem)) {
        say("cannot write the table " + problem);
        return WriteFailureExitCode;
    }
    // One writer a table: what the table holds is looked at only once it is ours.
    if (!table.lockForWriting()) {
        say(options.output + " is being written by another morv (a sweep or a merge)");
        return TableBusyExitCode;
    }
    DoneRuns done;
    if (table.size() > 0) {
        if (!options.resume) {
            say(options.output +
                " already exists: add --resume to go on with it, or name another table");
            return UsageExitCode;
        }
        auto read = readDoneRuns(options);
        if (!read) {
            return DataExitCode;
        }
        done = std::move(*read);
        // New rows are appended, so the cut piece has to go first, or the next row would be joined
        // to it on one line.
        if (done.unfinishedLastLine) {
            if (!table.truncate(done.keepBytes, problem)) {
                say("cannot write the table " + options.output + ": " + problem);
                return WriteFailureExitCode;
            }
            say("dropped the unfinished last line of " + options.output);
        }
    }
    // The size is asked again because the cut above may have emptied the table. A new table and
    // one whose header was cut short both get their record and header here.
    if (table.size() == 0 && !table.write(persistence::formatSweepRecord(sweepRecord(options)) +
                                              std::string(persistence::sweepHeader()) + "\n",
                                          problem)) {
        say("cannot write the table " + options.output + ": " + problem);
        return WriteFailureExitCode;
    }

    // Signals are caught before the threads start. From then on a stop is noticed through
    // stopRequested, which lets the runs under way finish.
    platform::catchStopSignals();
    const bool terminal = platform::standardErrorIsTerminal();
    Tally tally;
    std::string writeProblem;
    OrderedJobs jobs;
    jobs.count = options.shard.runsIn(*options.space.runCount());
    // The number of runs computed side by side. options.threads is another number, used inside a
    // single run by runFieldSweepRun.
    jobs.threads = options.jobs;
    jobs.skipped = std::move(done.places);
    jobs.makeWorker = [&options]() -> std::function<std::string(std::uint64_t)> {
        // Run 0 decides for the whole sweep which kind of field the workers use.
        if (!describeRun(options, 0).classicField()) {
            // A field of its own per worker, made at its first run.
            auto field = std::make_shared<std::optional<simulation::Field>>();
            return [&options, field](std::uint64_t place) {
                return persistence::formatSweepRow(
                    runFieldSweepRun(options, options.shard.runAt(place), *field));
            };
        }
        // std::function needs a target that can be copied, so the world is held by a shared
        // pointer. makeWorker is called once for each thread, so no two threads share a world.
        auto world = std::make_shared<simulation::World>();
        return [&options, world](std::uint64_t place) {
            return persistence::formatSweepRow(
                runSweepRun(options, options.shard.runAt(place), *world));
        };
    };
    // Returning false stops the runner, and the text left in writeProblem later tells this stop
    // from one by a signal.
    jobs.handOn = [&](std::uint64_t, const std::string& row) {
        if (!table.write(row, writeProblem)) {
            return false;
        }
        // Workers pass on text alone, so the outcome is read back from the row. The row carries
        // its own newline, which is taken off before parsing.
        const auto parsedRow =
            persistence::parseSweepRow(std::string_view(row).substr(0, row.size() - 1));
        if (parsedRow) {
            ++tally.outcomes[static_cast<std::size_t>(parsedRow->fate.outcome)];
            tally.generations += parsedRow->fate.lastGeneration;
        }
        return true;
    };
    jobs.stopRequested = [] { return platform::stopSignal() != 0; };
    // Without a terminal the default progress function stays, which does nothing, so a log gets no
    // control characters. The carriage return goes back to the start of the line, and the erase
    // sequence clears what a longer line before it left.
    if (terminal) {
        jobs.progress = [](const RunnerProgress& p) {
            platform::writeToStandardError(
                "\r" +
                progressLine(p.finished, p.pending,
                             std::chrono::duration<double>(p.elapsed).count(),
                             platform::standardErrorColumns()) +
                "\033[K");
        };
    }
    const RunnerOutcome outcome = runOrderedJobs(jobs);
    if (terminal) {
        platform::writeToStandardError("\r\033[K");
    }
    say(summary(outcome, jobs.skipped.size(), options.jobs, tally));
    // Tested before the signal, so a sweep that met both reports the write failure and exits with
    // 1.
    if (!writeProblem.empty()) {
        say("cannot write the table " + options.output + ": " + writeProblem);
        return WriteFailureExitCode;
    }
    // A signal that comes once the last row is handed on changes nothing: the table is complete
    // and the exit code is 0.
    if (const int signal = platform::stopSignal(); signal != 0 && !outcome.complete) {
        std::string dropped;
        // If place 5 is missing when the run stops while 6 and 7 are computed, the rows end at 4
        // and two are dropped. A resume computes them again.
        if (outcome.dropped > 0) {
            dropped = " (" + std::to_string(outcome.dropped) +
                      " runs finished after a missing one were dropped)";
        }
        say(std::string("stopped by ") + (signal == SIGINT ? "Ctrl-C" : "SIGTERM") + ": " +
            options.output + " holds every row finished in order, none in part" + dropped +
            ". To finish the sweep, run the same command with --resume.");
        return SignalExitBase + signal;
    }
    return 0;
}

}  // namespace morv::commands
