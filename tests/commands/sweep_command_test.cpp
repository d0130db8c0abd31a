// `morv sweep`, `morv sweep-merge` and `morv sweep-map` as a user runs them:
// the same table whatever the number of workers or parts, a stopped sweep
// resumed to the same table, rows that `morv step` reproduces, bad input
// refused before any work.
#include "commands/sweep_command.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "options/command_tables.hpp"
#include "options/help.hpp"
#include "persistence/sweep_table.hpp"
#include "simulation/fate.hpp"
#include "simulation/random_field.hpp"
#include "simulation/rule_notation.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"

#ifdef MORV_BINARY

namespace morv::commands {
namespace {

using morv::testing::readBytes;
using morv::testing::runProgram;
using morv::testing::ScratchDirectory;
using morv::testing::writeBytes;

// 16 rule sets, both insurrection choices, three seeds: 96 runs, some of each fate.
const std::vector<std::string> SmallSweep{"--good-survival", "2:3-4", "--good-birth",   "3",
                                          "--good-military", "3-4",   "--bad-survival", "1-2:3",
                                          "--bad-birth",     "3:3-4", "--bad-military", "4",
                                          "--seeds",         "3",     "--generations",  "100"};

// Takes first by value, so the caller's own list stays unchanged. The order of more is kept at the
// end, which is what puts a table's name last on the command line.
std::vector<std::string> withArguments(std::vector<std::string> first,
                                       const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// The small sweep with some of its options changed or others added: each option once.
std::vector<std::string> smallSweep(const std::vector<std::string>& more) {
    // Walks SmallSweep as pairs of option and value. A pair is left out when its option's name
    // stands anywhere in more: {"--seeds", "1", "mine.csv"} drops "--seeds", "3", keeps the other
    // seven pairs, and then more is appended whole. An entry added to SmallSweep without a value
    // would shift the pairs after it.
    std::vector<std::string> arguments{"sweep"};
    for (std::size_t i = 0; i + 1 < SmallSweep.size(); i += 2) {
        if (std::find(more.begin(), more.end(), SmallSweep[i]) == more.end()) {
            arguments.insert(arguments.end(), {SmallSweep[i], SmallSweep[i + 1]});
        }
    }
    return withArguments(arguments, more);
}

// Splits at newlines without keeping them. A final newline gives no extra empty line, but text
// after the last newline counts as a line of its own, so a half-written row is returned like a
// whole one. Empty text gives an empty list.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

// The header and the rows of a table, and its comment lines (the record).
std::vector<std::string> tableLines(const std::string& text) {
    // The result starts with the header when the text has one, so in a whole table the row of run
    // n is at index n + 1, and the number of runs is the size less one.
    std::vector<std::string> result;
    for (auto& line : lines(text)) {
        if (!line.starts_with('#')) {
            result.push_back(std::move(line));
        }
    }
    return result;
}
// Keeps the record's lines in file order without checking where they stand. The tests rely on that
// order: index 1 is the command line, index 2 the number of runs, and the last one the shard or,
// after a partial merge, the missing runs.
std::vector<std::string> commentLines(const std::string& text) {
    std::vector<std::string> result;
    for (auto& line : lines(text)) {
        if (line.starts_with('#')) {
            result.push_back(std::move(line));
        }
    }
    return result;
}

// Fixture that gives each test its own scratch directory. The program is run with that directory,
// so the bare file names in the arguments are the files that file() finds there; tests can use the
// same names without disturbing one another.
class SweepCommand : public ::testing::Test {
  protected:
    testing::ProgramRun morv(const std::vector<std::string>& arguments) {
        return runProgram(MORV_BINARY, arguments, "", dir);
    }
    // The small sweep's own options come first and more last, so a test ends its list with the
    // name of the table to write.
    testing::ProgramRun sweep(const std::vector<std::string>& more) {
        return morv(smallSweep(more));
    }
    std::string file(std::string_view name) const { return scratch.file(name); }

    ScratchDirectory scratch;
    // Members are initialised in the order they are declared, so scratch has to stay above dir:
    // the other way round, dir would be read from a directory object not yet constructed.
    std::string dir = scratch.path().string();
};

TEST_F(SweepCommand, TheTableIsTheSameWithOneWorkerOrEight) {
    const auto one = sweep({"--jobs", "1", "one.csv"});
    ASSERT_EQ(one.exitCode, 0) << one.errors;
    const auto eight = sweep({"--jobs", "8", "eight.csv"});
    ASSERT_EQ(eight.exitCode, 0) << eight.errors;
    const std::string table = readBytes(file("one.csv"));
    // Compares whole files, record included, so neither the number of workers nor the order in
    // which they finish may leave a trace in the table.
    EXPECT_EQ(readBytes(file("eight.csv")), table);

    const auto rows = tableLines(table);
    // One header and 96 rows. Two survival maxima for goods, two military values for goods, two
    // survival minima for bads and two birth maxima for bads make 16 rule sets; times two
    // insurrection choices and three seeds is 96.
    ASSERT_EQ(rows.size(), 97u);
    EXPECT_EQ(rows[0], persistence::sweepHeader());
    // The record before the header: the version, the sweep's command line in its
    // normal form (defaults named, the ranges as MINS:MAXES, no --jobs), the runs
    // and the part.
    EXPECT_EQ(commentLines(table),
              (std::vector<std::string>{
                  "# morv sweep table, version " MORV_VERSION,
                  "# command: morv sweep --good-survival 2:3-4 --good-birth 3:3 --good-military "
                  "3-4 --bad-survival 1-2:3 --bad-birth 3:3-4 --bad-military 4 --insurrection "
                  "both --seeds 3 --first-seed 1 --density 0.3 --goods-share 0.5 --generations 100",
                  "# runs: 96", "# shard: 1/1"}));
    EXPECT_TRUE(table.starts_with("# morv sweep table"));
    // Counts the rows by outcome, with the enumeration's value as the index. The count guards the
    // test itself: equal tables would prove little if nearly all runs ended alike, so at least
    // three different outcomes are demanded below.
    std::vector<int> outcomes(simulation::OutcomeCount, 0);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto row = persistence::parseSweepRow(rows[i]);
        ASSERT_TRUE(row.has_value()) << rows[i];
        EXPECT_EQ(row->description.run, i - 1) << "in run order";
        ++outcomes[static_cast<std::size_t>(row->fate.outcome)];
    }
    EXPECT_GT(std::count_if(outcomes.begin(), outcomes.end(), [](int n) { return n > 0; }), 2)
        << "a sweep that shows more than one or two fates";
    // Standard error is no terminal here: one summary line, no bar.
    EXPECT_EQ(lines(one.errors).size(), 1u) << one.errors;
    EXPECT_TRUE(one.errors.starts_with("morv sweep: 96 runs in ")) << one.errors;
    EXPECT_EQ(one.errors.find('\r'), std::string::npos);
}

TEST_F(SweepCommand, ThePartsTogetherAreTheWholeSweep) {
    ASSERT_EQ(sweep({"--jobs", "4", "whole.csv"}).exitCode, 0);
    // sweep-merge takes its output first and the inputs after it, so merged.csv opens the list and
    // the loop appends the three parts behind it.
    std::vector<std::string> parts{"merged.csv"};
    std::vector<std::string> rows;
    for (int k = 1; k <= 3; ++k) {
        const std::string part = "part" + std::to_string(k) + ".csv";
        const auto run = sweep({"--jobs", "2", "--shard", std::to_string(k) + "/3", part});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_TRUE(run.errors.starts_with("morv sweep: 32 runs in ")) << run.errors;
        parts.push_back(part);
        const std::string table = readBytes(file(part));
        EXPECT_EQ(commentLines(table).back(), "# shard: " + std::to_string(k) + "/3");
        const auto partRows = tableLines(table);
        // Skips each part's header, so rows ends up with only the 96 data rows, part after part
        // and not yet in run order.
        rows.insert(rows.end(), partRows.begin() + 1, partRows.end());
    }
    const std::string whole = readBytes(file("whole.csv"));
    const auto merge = morv(withArguments({"sweep-merge"}, parts));
    ASSERT_EQ(merge.exitCode, 0) << merge.errors;
    EXPECT_EQ(merge.errors, "");
    EXPECT_EQ(readBytes(file("merged.csv")), whole);

    // The rule for plain concatenation: the record with the shard 1/1, one
    // header, rows sorted by run number.
    std::sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
        // The run number is the first column, and stoull stops at the comma after it. Comparing
        // numbers matters: as text, run 10 would come before run 2. No two rows share a run here,
        // so an unstable sort gives one definite order.
        return std::stoull(a) < std::stoull(b);
    });
    // A part's record differs from that of the whole sweep only in its last line: even a part of
    // 32 runs states the 96 runs of the full sweep. So any part could lend its record once the
    // shard line is replaced.
    auto record = commentLines(readBytes(file("part2.csv")));
    record.back() = "# shard: 1/1";
    std::string concatenated;
    for (const auto& line : record) {
        concatenated += line + "\n";
    }
    concatenated += std::string(persistence::sweepHeader()) + "\n";
    for (const auto& row : rows) {
        concatenated += row + "\n";
    }
    EXPECT_EQ(concatenated, whole);

    // A set of parts that misses a run or holds one twice is refused, naming the
    // first such run and its part, and writes nothing.
    ASSERT_EQ(sweep({"--shard", "1/2", "half.csv"}).exitCode, 0);
    ASSERT_EQ(sweep({"--shard", "2/3", "--generations", "99", "other.csv"}).exitCode, 0);
    // The inputs are given without the output, which the loop puts in front. The message is
    // matched from the start of standard error, so its opening words have to agree exactly, while
    // more may follow them.
    struct Refusal {
        std::vector<std::string> inputs;
        std::string message;
    };
    // The run numbers show that parts are not blocks of 32 neighbours. Without part 2/3 the first
    // gap is run 1, where blocks would leave it at run 32; run 0 belongs to part 1/3. A part given
    // twice is refused even though its rows agree with themselves.
    const Refusal refusals[] = {
        {{"part1.csv", "part3.csv"}, "run 1 is missing (part 2/3, which no input holds)"},
        {{"part2.csv", "part3.csv"}, "run 0 is missing (part 1/3, which no input holds)"},
        {{"part1.csv", "part2.csv", "part3.csv", "part2.csv"},
         "run 1 is in both part2.csv and part2.csv (part 2/3)"},
        {{"part1.csv", "whole.csv"},
         "whole.csv is part 1/1 and part1.csv part 1/3: the parts of one merge split the sweep "
         "the same way"},
        {{"part1.csv", "half.csv", "part3.csv"},
         "half.csv is part 1/2 and part1.csv part 1/3: the parts of one merge split the sweep "
         "the same way"},
        {{"part1.csv", "other.csv", "part3.csv"},
         "other.csv comes from another sweep than part1.csv"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        const auto refused = morv(withArguments({"sweep-merge", "refused.csv"}, r.inputs));
        // 65 stands for input files whose content is at fault, as in sysexits.h; a faulty command
        // line gives 64 in the tests further down.
        EXPECT_EQ(refused.exitCode, 65);
        EXPECT_TRUE(refused.errors.starts_with("morv sweep-merge: " + r.message)) << refused.errors;
        EXPECT_EQ(lines(refused.errors).size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(file("refused.csv")));
    }

    // --partial joins what is there and says what is missing, in its words and its record.
    const auto partial = morv({"sweep-merge", "--partial", "some.csv", "part1.csv", "part3.csv"});
    ASSERT_EQ(partial.exitCode, 0) << partial.errors;
    EXPECT_EQ(partial.errors, "morv sweep-merge: some.csv holds 64 of 96 runs: 32 missing\n");
    const std::string some = readBytes(file("some.csv"));
    EXPECT_EQ(tableLines(some).size(), 65u);
    EXPECT_EQ(commentLines(some).back(), "# missing: 32 runs");
    // A table that records missing runs is not taken as an input again, even here, where part2.csv
    // holds just the 32 runs it lacks. The merge has to be made anew from the parts.
    const auto again = morv({"sweep-merge", "again.csv", "some.csv", "part2.csv"});
    EXPECT_EQ(again.exitCode, 65);
    EXPECT_NE(again.errors.find("some.csv is a merge that misses 32 runs"), std::string::npos)
        << again.errors;

    // A merge into one of its inputs works.
    ASSERT_EQ(morv({"sweep-merge", "part1.csv", "part1.csv", "part2.csv", "part3.csv"}).exitCode,
              0);
    // The output had the same name as the first input, so that input's rows had to be read before
    // the file was replaced; otherwise its 32 runs would be lost. This check comes last because it
    // overwrites part1.csv, which the earlier checks need.
    EXPECT_EQ(readBytes(file("part1.csv")), whole);
}

// Starts the sweep, stops it with the signal once the table holds some rows,
// and returns the exit code and standard error.
testing::ProgramRun stopMidway(const std::string& dir, const std::vector<std::string>& arguments,
                               int signal, std::size_t afterRows) {
    // Only exitCode and errors are filled in. A child started by hand is needed here because the
    // signal has to be sent while the program is still at work.
    testing::ProgramRun run;
    const std::string errors = dir + "/stop-errors.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        // The arguments name files relative to the scratch directory, hence the chdir, and
        // standard error goes to a file that the parent reads once the child has ended. The codes
        // 121 and 122 mark a failed set-up and a failed exec. _exit leaves without running the
        // exit handlers and stream flushes that the fork copied from the test program.
        if (::chdir(dir.c_str()) != 0 || !::freopen(errors.c_str(), "w", stderr)) {
            ::_exit(121);
        }
        // execv expects the program's name first and a null pointer last. The pointers refer to
        // strings in arguments, which live until the new program takes over.
        std::vector<char*> argv{const_cast<char*>(MORV_BINARY)};
        for (const auto& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(MORV_BINARY, argv.data());
        ::_exit(122);
    }
    // The table's name has to be the last argument; the wait below watches that file.
    const std::string table = dir + "/" + arguments.back();
    // Polls about once a millisecond and gives up after 30000 rounds, so a child that writes
    // nothing cannot hang the test; the signal is then sent all the same.
    for (int wait = 0; wait < 30000; ++wait) {
        // Counts lines, not only rows: the four lines of the record and the header are included.
        // With afterRows at 10, eleven lines are needed, which is six rows, the last of them
        // perhaps still being written.
        if (lines(readBytes(table)).size() > afterRows) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child, signal);
    // A child that ended before the signal still waits to be collected here, and its own exit
    // code, 0 for a finished sweep, is what the caller sees. Death by the signal is turned into
    // 128 plus its number as a shell does, so it gives the same value as a program that exits with
    // that code itself.
    int status = 0;
    ::waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.errors = readBytes(errors);
    return run;
}

TEST_F(SweepCommand, AStoppedSweepResumesToTheSameTable) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // The signal has to find the sweep still running, however fast the
        // machine: a sweep that was over first is tried again four times longer.
        std::vector<std::string> arguments;
        // Declared outside the loop, like arguments, because the checks after it need the last
        // try: the full sweep and the resumed one must use the very options of the sweep that was
        // stopped.
        testing::ProgramRun stopped;
        // Each seed stands for 32 runs, so the tries are sweeps of 128, 512, 2048, 8192 and 32768
        // runs.
        for (int seeds = 4; seeds <= 1024; seeds *= 4) {
            arguments = smallSweep(
                {"--seeds", std::to_string(seeds), "--generations", "120", "--jobs", "2"});
            // A table left by an earlier try or by the other signal has to go first: without
            // --resume the sweep refuses an existing table, and its old rows would end the wait in
            // stopMidway at once.
            std::filesystem::remove(file("stopped.csv"));
            stopped = stopMidway(dir, withArguments(arguments, {"stopped.csv"}), signal, 10);
            // Exit code 0 means the sweep was over before the signal reached it. Any other code
            // ends the tries, and the check after the loop decides whether it was the right one.
            if (stopped.exitCode != 0) {
                break;
            }
        }
        // 143 for SIGTERM and 130 for SIGINT. The code alone would also fit a program simply
        // killed by the signal; the advice on standard error shows that it stopped in an orderly
        // way.
        EXPECT_EQ(stopped.exitCode, 128 + signal) << stopped.errors;
        EXPECT_NE(stopped.errors.find("run the same command with --resume"), std::string::npos)
            << stopped.errors;
        std::filesystem::remove(file("whole.csv"));
        const auto whole = morv(withArguments(arguments, {"whole.csv"}));
        ASSERT_EQ(whole.exitCode, 0) << whole.errors;
        const std::string partial = readBytes(file("stopped.csv"));
        ASSERT_TRUE(partial.ends_with("\n")) << "no half row";
        const auto partialRows = lines(partial);
        // More than the four lines of the record, the header and one row, so there is something to
        // resume from.
        EXPECT_GT(partialRows.size(), 6u);
        EXPECT_LT(partialRows.size(), lines(readBytes(file("whole.csv"))).size())
            << "stopped before the end";
        // Although two workers share the runs, the stopped table has to be an exact beginning of
        // the full one. Rows therefore reach the file in run order with no gaps, and a resumed
        // sweep can simply append.
        EXPECT_TRUE(readBytes(file("whole.csv")).starts_with(partial));

        const auto resumed = morv(withArguments(arguments, {"--resume", "stopped.csv"}));
        ASSERT_EQ(resumed.exitCode, 0) << resumed.errors;
        // The header is taken off the count, so this is the number of runs kept from the stopped
        // table.
        EXPECT_NE(resumed.errors.find(std::to_string(tableLines(partial).size() - 1) +
                                      " already in the table"),
                  std::string::npos)
            << resumed.errors;
        EXPECT_EQ(readBytes(file("stopped.csv")), readBytes(file("whole.csv")));
    }
}

TEST_F(SweepCommand, AHalfRowLeftByAHardKillIsRunAgain) {
    ASSERT_EQ(sweep({"whole.csv"}).exitCode, 0);
    const std::string whole = readBytes(file("whole.csv"));
    // Finds the first line end in the second half of the file and goes 20 bytes on from it. The
    // copy thus keeps that newline and the first 19 characters of the next row, a stump with no
    // line end.
    const auto cut = whole.find('\n', whole.size() / 2) + 20;  // in the middle of a row
    writeBytes(file("killed.csv"), whole.substr(0, cut));
    const auto resumed = sweep({"--resume", "killed.csv"});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.errors;
    EXPECT_NE(resumed.errors.find("dropped the unfinished last line of killed.csv"),
              std::string::npos);
    EXPECT_EQ(readBytes(file("killed.csv")), whole);
    // A kill while the record was written: it is written again.
    writeBytes(file("early.csv"), whole.substr(0, 40));
    // Forty bytes end inside the record, before its command line is complete, so there is nothing
    // yet to compare this sweep with. Resuming then has to start over instead of refusing the file
    // as foreign.
    const auto early = sweep({"--resume", "early.csv"});
    ASSERT_EQ(early.exitCode, 0) << early.errors;
    EXPECT_EQ(readBytes(file("early.csv")), whole);
    // Resuming a complete table runs nothing and changes nothing.
    const auto again = sweep({"--resume", "killed.csv"});
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.errors.starts_with("morv sweep: 0 runs in ")) << again.errors;
    EXPECT_EQ(readBytes(file("killed.csv")), whole);
}

// The picture file of a row's start: its random field and its rules as typed.
std::string startPictureOf(const persistence::RunDescription& d) {
    simulation::Picture p{};
    simulation::fillRandomField(p, d.density, d.seed, d.goodsShare);
    std::string bytes;
    // The file holds the field column by column: y runs fastest, so the cell (x, y) is byte x *
    // 101 + y. The tests that read a picture back use k / 101 and k % 101 to undo this.
    for (int x = 0; x <= simulation::FieldMax; ++x) {
        for (int y = 0; y <= simulation::FieldMax; ++y) {
            bytes += p(x, y);
        }
    }
    // The ten rule numbers follow the field as one digit each, for instance 2333923339, which
    // makes 10211 bytes in all. Adding '0' gives a digit only for values from 0 to 9.
    for (const std::int16_t value : d.rules) {
        bytes += static_cast<char>(value + '0');
    }
    return bytes;
}

TEST_F(SweepCommand, RowsAreReproducedByStepFromTheSameSeed) {
    ASSERT_EQ(sweep({"table.csv"}).exitCode, 0);
    const auto rows = tableLines(readBytes(file("table.csv")));
    int reproduced = 0;
    // Tries every seventh row, as each one costs two runs of the program. Indices 1, 8 and so on
    // up to 92 are the runs 0, 7 and so on up to 91: the 14 rows counted at the end.
    for (std::size_t i = 1; i < rows.size(); i += 7) {
        const auto row = persistence::parseSweepRow(rows[i]);
        ASSERT_TRUE(row.has_value());
        const auto& d = row->description;
        // sweep-start writes the row's start and names the step command for it.
        const auto start = morv({"sweep-start", "table.csv", std::to_string(d.run), "start.mor"});
        ASSERT_EQ(start.exitCode, 0) << start.errors;
        const std::string rules =
            simulation::ruleNotation(simulation::Rules{d.rules, d.insurrectionOff});
        // The rule notation contains spaces, so the printed command puts it in quotes for a shell.
        // The argument list below passes the same text unquoted, as a single argument.
        const std::string command = "morv step --rules '" + rules + "' --generations " +
                                    std::to_string(row->fate.lastGeneration) +
                                    " start.mor END.mor\n";
        EXPECT_EQ(start.output, command);
        EXPECT_EQ(readBytes(file("start.mor")), startPictureOf(d)) << "the documented generator";
        // The command as printed, END.mor aside.
        const std::vector<std::string> step{"step",
                                            "--rules",
                                            rules,
                                            "--generations",
                                            std::to_string(row->fate.lastGeneration),
                                            "start.mor",
                                            "end.mor"};
        ASSERT_EQ(morv(step).exitCode, 0);
        simulation::Picture end{};
        const std::string bytes = readBytes(file("end.mor"));
        // The field takes 101 * 101 = 10201 bytes. Having at least that many is asserted first
        // because the loop below indexes them without a check of its own.
        ASSERT_GE(bytes.size(), 10201u);
        for (int k = 0; k < 10201; ++k) {
            end(k / 101, k % 101) = bytes[static_cast<std::size_t>(k)];
        }
        // The row's last generation was given to step, so its end picture is the field whose units
        // the row counted at the end of its run. Equal counts show that sweep and step play the
        // same game.
        EXPECT_EQ(simulation::countPopulation(end), row->fate.final) << rows[i];
        ++reproduced;
    }
    EXPECT_EQ(reproduced, 14);
    // Runs are numbered from 0, so 96 is the first number past the end of this table.
    const auto missing = morv({"sweep-start", "table.csv", "96", "start.mor"});
    EXPECT_EQ(missing.exitCode, 65);
    EXPECT_EQ(missing.errors, "morv sweep-start: table.csv has no run 96\n");
}

TEST_F(SweepCommand, AStartPictureAndARulesFile) {
    std::string picture(10201, '0');
    // Byte k is the cell (k / 101, k % 101). The first three are (50, 0), (51, 0) and (52, 0), a
    // row on the field's edge; the others are (89, 11), (89, 12), (90, 12) and (90, 11), a block
    // of two by two. Bytes below 9000 become goods, '1', and the rest bads, '2'.
    for (const int k : {5050, 5151, 5252, 9000, 9001, 9102, 9101}) {
        picture[static_cast<std::size_t>(k)] = k < 9000 ? '1' : '2';
    }
    writeBytes(file("start.mor"), picture + "2333923339");
    // One rule set per line: survival minimum and maximum, birth minimum and maximum and the
    // military number, for goods and then for bads. The line with # between them is skipped, so
    // two sets remain, and with --insurrection on and a single picture that makes two runs.
    writeBytes(file("rules.txt"), "2 3 3 3 9 2 3 3 3 9\n# none survive\n0 0 9 9 9 0 0 9 9 9\n");
    const auto run = morv({"sweep", "--start", "start.mor", "--rules-file", "rules.txt",
                           "--insurrection", "on", "out.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto rows = tableLines(readBytes(file("out.csv")));
    ASSERT_EQ(rows.size(), 3u);
    const auto classic = persistence::parseSweepRow(rows[1]);
    const auto none = persistence::parseSweepRow(rows[2]);
    ASSERT_TRUE(classic && none);
    // A row of three goods turns for ever beside a still block of bads.
    EXPECT_EQ(classic->description.startFile, "start.mor");
    EXPECT_EQ(classic->fate.outcome, simulation::Outcome::BothOscillating);
    EXPECT_EQ(classic->fate.period, 2u);
    // Generation 0 because the start itself is already part of the cycle that repeats every two
    // generations.
    EXPECT_EQ(classic->fate.outcomeGeneration, 0u);
    EXPECT_EQ(classic->fate.final, (simulation::Population{3, 4, 0, 0}));
    // Survival 0-0 asks for no neighbours, but each unit here has at least one, and a birth at 9
    // is out of reach with eight cells around. So the field is empty after a single generation.
    EXPECT_EQ(none->fate.outcome, simulation::Outcome::Extinct);
    EXPECT_EQ(none->fate.outcomeGeneration, 1u);
    // With a start picture the three columns after its name stay empty. The 1000 is the number of
    // generations used when the command line gives none.
    EXPECT_TRUE(rows[1].find(",start.mor,,,,1000,") != std::string::npos) << rows[1];
    // The start of the second rule set: the same field with that set's rules.
    const auto start = morv({"sweep-start", "out.csv", "1", "again.mor"});
    ASSERT_EQ(start.exitCode, 0) << start.errors;
    // The picture's own ten digits, 2333923339, are replaced by those of the run's rule set; only
    // the field comes from the start file.
    EXPECT_EQ(readBytes(file("again.mor")), picture + "0099900999");
    EXPECT_EQ(start.output,
              "morv step --rules 'goods 0-0/9-9/9 bads 0-0/9-9/9 insurrection' --generations 1 "
              "again.mor END.mor\n");
}

// Several start pictures: every rule set from each of them, the picture
// changing fastest; the row names its picture and counts its units.
TEST_F(SweepCommand, EveryRuleSetFromEachStartPicture) {
    std::string few(10201, '0');
    few[5050] = '1';
    std::string more = few;
    for (const int k : {100, 200, 300}) {
        more[static_cast<std::size_t>(k)] = '2';
    }
    // A third kind of unit, so that the counts below differ in three places: Population lists the
    // units written as '1', '2' and '3' in that order, here 1, 3 and 1.
    more[400] = '3';
    writeBytes(file("few.mor"), few + "2333923339");
    // The comma and the space in this name are deliberate. The row has to give it back as one
    // field although commas separate the columns, and the recorded command has to quote it.
    writeBytes(file("more, a.mor"), more + "2333923339");
    writeBytes(file("rules.txt"), "2 3 3 3 9 2 3 3 3 9\n0 0 9 9 9 0 0 9 9 9\n");
    const auto run = morv({"sweep", "--start", "few.mor", "--start", "more, a.mor", "--rules-file",
                           "rules.txt", "--insurrection", "on", "out.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string table = readBytes(file("out.csv"));
    // The record uses a fixed order of options, not the typed one: --rules-file comes before
    // --start although it was typed after. The pictures themselves keep their order, since it
    // decides which run uses which.
    EXPECT_EQ(commentLines(table)[1],
              "# command: morv sweep --rules-file rules.txt --insurrection on --start few.mor "
              "--start 'more, a.mor' --generations 1000");
    EXPECT_EQ(commentLines(table)[2], "# runs: 4");
    const auto rows = tableLines(table);
    ASSERT_EQ(rows.size(), 5u);
    const char* const names[] = {"few.mor", "more, a.mor", "few.mor", "more, a.mor"};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto row = persistence::parseSweepRow(rows[i + 1]);
        ASSERT_TRUE(row.has_value()) << rows[i + 1];
        EXPECT_EQ(row->description.startFile, names[i]);
        // The first set starts with 2 and the second with 0, so rows 0 and 1 belong to the first
        // and rows 2 and 3 to the second, while the picture alternates with i % 2.
        EXPECT_EQ(row->description.rules[0], i < 2 ? 2 : 0);
        EXPECT_EQ(row->fate.start, i % 2 == 0 ? (simulation::Population{1, 0, 0, 0})
                                              : (simulation::Population{1, 3, 1, 0}));
    }
    // The same picture twice would only repeat its runs, and it is refused as a fault of the
    // command line.
    const auto again = morv({"sweep", "--start", "few.mor", "--start", "few.mor", "again.csv"});
    EXPECT_EQ(again.exitCode, 64);
    EXPECT_NE(again.errors.find("--start names few.mor twice"), std::string::npos);
}

TEST_F(SweepCommand, BadInputIsRefusedBeforeAnyWork) {
    writeBytes(file("other.csv"), "a,b,c\n1,2,3\n");
    // Half of 32 runs, so mine.csv has 16 rows, run 0 among them. The resumed cases below repeat
    // these options and change one thing at a time, so that each refusal has a single cause.
    ASSERT_EQ(sweep({"--seeds", "1", "--shard", "1/2", "--generations", "10", "mine.csv"}).exitCode,
              0);
    const std::string mine = readBytes(file("mine.csv"));
    const auto mineRows = lines(mine);
    writeBytes(file("twice.csv"), mine + tableLines(mine)[1] + "\n");
    std::string older = mine;
    // Replaces the first place where the version stands, in the record's opening line. The rest
    // stays as it was, so the version alone has to be enough for a refusal.
    older.replace(older.find(MORV_VERSION), std::string_view(MORV_VERSION).size(), "0.0.1");
    writeBytes(file("older.csv"), older);
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    // The exit codes follow the cause: 64 for a faulty command line, which includes naming an
    // existing table without --resume, 65 for an input file that cannot be read or does not fit,
    // and 1 when the table cannot be written.
    const Case cases[] = {
        {{"sweep", "--good-survival", "1-3:", "new.csv"}, 64, "--good-survival: '1-3:' is not"},
        {{"sweep", "--shard", "3/2", "new.csv"}, 64, "--shard needs K/N"},
        {{"sweep", "--start", "none.mor", "new.csv"}, 65, "cannot read the start picture none.mor"},
        {{"sweep", "--resume", "other.csv"}, 65, "other.csv is not a sweep table"},
        // The same table resumed as another sweep: other generations, another part.
        {smallSweep(
             {"--seeds", "1", "--shard", "1/2", "--generations", "11", "--resume", "mine.csv"}),
         65, "mine.csv belongs to another sweep or part: its record says"},
        {smallSweep(
             {"--seeds", "1", "--shard", "2/2", "--generations", "10", "--resume", "mine.csv"}),
         65, "mine.csv belongs to another sweep or part"},
        {smallSweep(
             {"--seeds", "1", "--shard", "1/2", "--generations", "10", "--resume", "twice.csv"}),
         65,
         "twice.csv line " + std::to_string(mineRows.size() + 1) + " holds run 0 a second time"},
        {smallSweep({"--seeds", "1", "mine.csv"}), 64, "mine.csv already exists: add --resume"},
        // Made by another version: its rows may not be this one's.
        {smallSweep(
             {"--seeds", "1", "--shard", "1/2", "--generations", "10", "--resume", "older.csv"}),
         65, "older.csv belongs to another sweep or part: its record says"},
        {{"sweep", "missing/new.csv"}, 1, "cannot write the table missing/new.csv: No such file"},
        {{"sweep-merge", "new.csv", "other.csv"}, 65, "other.csv is not a sweep table"},
        {{"sweep-merge", "new.csv"}, 64, "usage: morv sweep-merge"},
        {{"sweep-map", "mine.csv", "new.png", "--x", "good_birth_min"}, 64, "--y RULE is missing"},
        {{"sweep-map", "mine.csv", "new.gif", "--x", "good_birth_min", "--y", "bad_birth_max"},
         64,
         "the map is a .png or a .svg file"},
        {{"sweep-map", "mine.csv", "new.png", "--x", "good_birth", "--y", "bad_birth_max"},
         64,
         "'good_birth' is no rule number"},
        {{"sweep-map", "other.csv", "new.png", "--x", "good_birth_min", "--y", "bad_birth_max"},
         65,
         "other.csv is not a sweep table"},
        {{"sweep-map", "mine.csv", "new.png", "--x", "good_birth_min", "--y", "bad_birth_max",
          "--fix", "bad_military_need=9"},
         65,
         "no row to map with those fixed values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const auto run = morv(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
    }
    // The cases share these output names, so one check after the loop covers them all: no refused
    // command may leave a file behind or touch the tables that were there.
    EXPECT_FALSE(std::filesystem::exists(file("new.csv")));
    EXPECT_FALSE(std::filesystem::exists(file("new.png")));
    EXPECT_EQ(readBytes(file("mine.csv")), mine) << "left as it was";
    EXPECT_EQ(readBytes(file("other.csv")), "a,b,c\n1,2,3\n");
}

TEST_F(SweepCommand, MergingRefusesDisagreeingAndDisorderedTables) {
    ASSERT_EQ(sweep({"--seeds", "1", "--generations", "20", "a.csv"}).exitCode, 0);
    auto rows = lines(readBytes(file("a.csv")));
    // Fixes the layout that the indices below depend on: four lines of record, the header at index
    // 4, and the rows of runs 0, 1 and 2 at indices 5, 6 and 7.
    ASSERT_EQ(rows[4], persistence::sweepHeader());
    auto changed = rows;
    // Its last column before the rules, the field's size and its edges.
    const auto edgesColumn = changed[7].rfind(',');
    // Each search starts one character left of the comma found before, to reach the next one. In a
    // row ending in ",7,R,S,E" the four commas are those before E, S, R and 7, and the replacement
    // turns the end into ",12345,R,S,E".
    const auto sizeColumn = changed[7].rfind(',', edgesColumn - 1);
    const auto rulesColumn = changed[7].rfind(',', sizeColumn - 1);
    const auto lastColumn = changed[7].rfind(',', rulesColumn - 1);
    changed[7].replace(lastColumn, rulesColumn - lastColumn, ",12345");
    std::string text;
    for (const auto& row : changed) {
        text += row + "\n";
    }
    writeBytes(file("b.csv"), text);
    std::swap(changed[6], changed[7]);
    text.clear();
    for (const auto& row : changed) {
        text += row + "\n";
    }
    writeBytes(file("c.csv"), text);
    const auto disagree = morv({"sweep-merge", "out.csv", "a.csv", "b.csv"});
    EXPECT_EQ(disagree.exitCode, 65);
    // The message names run 0, whose rows are equal in both files, not run 2, whose rows differ.
    // The first run held twice is enough for a refusal, whatever the results say.
    EXPECT_EQ(disagree.errors, "morv sweep-merge: run 0 is in both a.csv and b.csv (part 1/1)\n");
    const auto disordered = morv({"sweep-merge", "out.csv", "c.csv"});
    EXPECT_EQ(disordered.exitCode, 65);
    EXPECT_NE(disordered.errors.find("c.csv line 8 is out of run order"), std::string::npos)
        << disordered.errors;
    // The table has runs 0 to 31, so run 40 would be in order; what is wrong is the row without a
    // line end. A resumed sweep drops such a row and runs it again, but a merge cannot run
    // anything and refuses.
    writeBytes(file("d.csv"), readBytes(file("a.csv")) + "40,on,2");
    const auto unfinished = morv({"sweep-merge", "out.csv", "d.csv"});
    EXPECT_EQ(unfinished.exitCode, 65);
    EXPECT_NE(unfinished.errors.find("is an unfinished row"), std::string::npos);
    // A table without its record cannot say which sweep it is part of.
    std::string bare;
    for (const auto& line : tableLines(readBytes(file("a.csv")))) {
        bare += line + "\n";
    }
    writeBytes(file("e.csv"), bare);
    const auto unrecorded = morv({"sweep-merge", "out.csv", "e.csv"});
    EXPECT_EQ(unrecorded.exitCode, 65);
    EXPECT_NE(unrecorded.errors.find("e.csv does not say which sweep it comes from"),
              std::string::npos)
        << unrecorded.errors;
    // All the merges above were given the same output name, so this one check covers each of them.
    EXPECT_FALSE(std::filesystem::exists(file("out.csv")));
}

// A run may come from several inputs, never twice from one: a row repeated as it
// is, or the run again with another result, in the middle or at the end.
TEST_F(SweepCommand, MergingRefusesARunRepeatedInOneInput) {
    ASSERT_EQ(sweep({"--seeds", "1", "--generations", "20", "a.csv"}).exitCode, 0);
    const auto rows = lines(readBytes(file("a.csv")));
    // The record's comment lines and the header come first.
    std::size_t header = 0;
    while (header < rows.size() && rows[header].starts_with('#')) {
        ++header;
    }
    ASSERT_GE(rows.size(), header + 5);
    const std::size_t second = header + 2;  // the second run's row
    // The same run with another result: its peak of plain goods one higher.
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
        const std::size_t comma = rows[second].find(',', from);
        // For the last field comma is npos, and comma - from is then larger than what is left of
        // the row; substr cuts that down to the end of the text, so the last field is taken whole
        // before the loop ends.
        fields.push_back(rows[second].substr(from, comma - from));
        if (comma == std::string::npos) {
            break;
        }
        from = comma + 1;
    }
    // Counted from 0, so it is the 26th column. It has to follow if columns are added or moved
    // before it in the table.
    constexpr std::size_t PeakGoods = 25;
    ASSERT_GT(fields.size(), PeakGoods);
    fields[PeakGoods] = std::to_string(std::stoll(fields[PeakGoods]) + 1);
    std::string other;
    for (const auto& field : fields) {
        // An empty result marks the first field, which gets no comma before it. This works because
        // the first field, the run number, is not empty.
        other += (other.empty() ? "" : ",") + field;
    }
    struct Case {
        std::string what;
        std::size_t after;  // the row repeated follows this line of a.csv
        std::string repeated;
        std::string message;
    };
    const Case cases[] = {
        {"the same row twice", second, rows[second],
         "line " + std::to_string(second + 2) + " is out of run order"},
        {"the run with another result", second, other,
         "line " + std::to_string(second + 2) + " is out of run order"},
        {"the last row twice", rows.size() - 1, rows.back(),
         "line " + std::to_string(rows.size() + 1) + " is out of run order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto repeated = rows;
        repeated.insert(repeated.begin() + static_cast<std::ptrdiff_t>(c.after + 1), c.repeated);
        std::string text;
        for (const auto& row : repeated) {
            text += row + "\n";
        }
        writeBytes(file("twice.csv"), text);
        // Alone and beside a table that holds the run once.
        for (const std::vector<std::string>& inputs :
             {std::vector<std::string>{"twice.csv"},
              std::vector<std::string>{"a.csv", "twice.csv"}}) {
            // Beside a.csv the same runs are also held by two inputs, which would be a reason to
            // refuse as well. The message still has to name the line in twice.csv, so the order
            // within one input is checked before that overlap is reported.
            const auto run = morv(withArguments({"sweep-merge", "out.csv"}, inputs));
            EXPECT_EQ(run.exitCode, 65) << run.errors;
            EXPECT_NE(run.errors.find("twice.csv " + c.message), std::string::npos) << run.errors;
            EXPECT_FALSE(std::filesystem::exists(file("out.csv")));
        }
    }
}

TEST_F(SweepCommand, AMapOfTheTable) {
    ASSERT_EQ(sweep({"--generations", "40", "table.csv"}).exitCode, 0);
    // The ending chooses the format whatever its case, and a rule's name may be written with
    // hyphens or underscores. The two --fix options leave only the rows with those values for the
    // map.
    for (const char* map : {"map.png", "map.SVG"}) {
        const auto run = morv({"sweep-map", "table.csv", map, "--x", "good_survival_max", "--y",
                               "bad-survival-min", "--fix", "insurrection=off", "--fix",
                               "good_military_need=4"});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_GT(std::filesystem::file_size(file(map)), 5000u);
    }
    const std::string png = readBytes(file("map.png"));
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The width and height in the header, big-endian.
    const auto word = [&png](std::size_t at) {
        // The casts keep bytes of 128 and more positive where char is signed. A width of 960 is
        // stored as 0, 0, 3, 192, and 3 * 256 + 192 gives it back; read as a signed char the 192
        // would be -64.
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(word(16), 960);
    EXPECT_EQ(word(20), 720);
    EXPECT_NE(readBytes(file("map.SVG")).find("<svg"), std::string::npos);
}

// --exact: every field holds exactly the units asked for, the rows say so, and
// sweep-start gives the same field back.
TEST_F(SweepCommand, ExactStartsHoldTheNumbersAskedFor) {
    const auto run = sweep({"--exact", "--density", "0.2", "--goods-share", "0.6", "exact.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string table = readBytes(file("exact.csv"));
    EXPECT_NE(commentLines(table)[1].find("--goods-share 0.6 --exact --generations 100"),
              std::string::npos)
        << commentLines(table)[1];
    const auto rows = tableLines(table);
    ASSERT_EQ(rows.size(), 97u);
    std::set<std::uint64_t> seeds;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto row = persistence::parseSweepRow(rows[i]);
        ASSERT_TRUE(row.has_value()) << rows[i];
        EXPECT_TRUE(row->description.exactCounts);
        EXPECT_NE(rows[i].find(",exact,"), std::string::npos);
        // 0.2 of 10201 cells is 2040.2, so 2040 units; 0.6 of those are 1224 goods, and 816 bads
        // remain. Random placing by chance would make these numbers vary from seed to seed.
        EXPECT_EQ(row->fate.start, (simulation::Population{1224, 816, 0, 0})) << rows[i];
        seeds.insert(row->description.seed);
    }
    // The rule sets share their starts: 96 rows, but only three seeds, so differences between the
    // rule sets do not come from different fields.
    EXPECT_EQ(seeds.size(), 3u);
    const auto start = morv({"sweep-start", "exact.csv", "5", "start.mor"});
    ASSERT_EQ(start.exitCode, 0) << start.errors;
    simulation::Picture expected{};
    simulation::fillExactField(expected, 0.2, 3, 0.6);  // run 5: the third seed
    const std::string bytes = readBytes(file("start.mor"));
    ASSERT_EQ(bytes.size(), 10211u);
    for (int k = 0; k < 10201; ++k) {
        // ASSERT and not EXPECT, so that a wrong field stops at its first differing cell instead
        // of reporting thousands of them.
        ASSERT_EQ(bytes[static_cast<std::size_t>(k)], expected(k / 101, k % 101)) << k;
    }
    // A start picture already fixes its units, so asking for exact numbers as well is a fault of
    // the command line.
    const auto excluded = morv({"sweep", "--exact", "--start", "start.mor", "x.csv"});
    EXPECT_EQ(excluded.exitCode, 64);
    EXPECT_NE(excluded.errors.find("--start excludes"), std::string::npos) << excluded.errors;
}

// The share of one outcome and the mean of a column, in panels side by side.
TEST_F(SweepCommand, AMapOfAShareOrAMeanInPanels) {
    ASSERT_EQ(sweep({"--generations", "40", "table.csv"}).exitCode, 0);
    const auto share =
        morv({"sweep-map", "table.csv", "share.png", "--x", "good_survival_max", "--y",
              "bad_survival_min", "--value", "share:goods-only", "--facet", "insurrection"});
    EXPECT_EQ(share.exitCode, 0) << share.errors;
    const std::string png = readBytes(file("share.png"));
    ASSERT_GE(png.size(), 24u);
    const auto word = [&png](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    // Insurrection has two values, on and off, hence two panels. The image is wider than the 960
    // of a single map, but less than twice as wide.
    EXPECT_EQ(word(16), 1640) << "two panels side by side";
    const auto mean = morv({"sweep-map", "table.csv", "mean.svg", "--x", "good_survival_max", "--y",
                            "bad_survival_min", "--value", "mean:final_goods"});
    EXPECT_EQ(mean.exitCode, 0) << mean.errors;
    struct Wrong {
        std::vector<std::string> more;
        int exitCode;
        std::string message;
    };
    const Wrong wrong[] = {
        {{"--value", "share:won"}, 64, "--value share:OUTCOME needs an outcome"},
        {{"--value", "mean:outcome"}, 64, "--value mean:COLUMN needs a numeric column"},
        {{"--facet", "colour"}, 64, "--facet needs a column of the table"},
        {{"--facet", "run"}, 65, "table.csv line 10: --facet run has more than 4 values"},
    };
    for (const Wrong& w : wrong) {
        SCOPED_TRACE(w.message);
        const auto run = morv(withArguments({"sweep-map", "table.csv", "no.png", "--x",
                                             "good_survival_max", "--y", "bad_survival_min"},
                                            w.more));
        EXPECT_EQ(run.exitCode, w.exitCode);
        EXPECT_NE(run.errors.find(w.message), std::string::npos) << run.errors;
    }
    EXPECT_FALSE(std::filesystem::exists(file("no.png")));
}

TEST_F(SweepCommand, HelpListsTheOptions) {
    const auto help = morv({"sweep", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output, options::help(options::sweepCommand()));
    // The comparison above would also pass if an option were missing from the command's table,
    // since both sides are made from it. Naming the options here catches that.
    for (const char* option : {"--good-survival", "--bad-military", "--rules-file",
                               "--insurrection", "--seeds", "--density", "--goods-share", "--start",
                               "--generations", "--jobs", "--shard", "--resume"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace morv::commands

#endif  // MORV_BINARY
