// Sweep tables as another process or a shared table could turn them against
// the user: a second writer of one table, a hostile `start` column, lines
// without bound, and the line ends other systems write.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "persistence/sweep_table.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"
#include "support/sanitizer.hpp"

#ifdef MORV_BINARY

namespace morv::dialogue {
namespace {

using morv::testing::readBytes;
using morv::testing::runProgram;
using morv::testing::ScratchDirectory;
using morv::testing::writeBytes;
using ::testing::HasSubstr;

// Runs the built program against tables and files that are locked, huge, cut off or full of
// control bytes, and checks the exit code, the message and what is left on disk. Most tests start
// from a table made by this small sweep and compare with it byte for byte, which works because the
// same arguments give the same table. The helpers below cut such a table into preamble and rows so
// that a single part can be changed. Inputs without an end go through bounded, which limits memory
// and time.
const std::vector<std::string> SmallSweep{
    "sweep", "--good-survival", "2:3-4", "--good-birth",  "3",     "--good-military",
    "3-4",   "--bad-survival",  "1-2:3", "--bad-birth",   "3:3-4", "--bad-military",
    "4",     "--seeds",         "3",     "--generations", "100"};

// Takes its first list by value, so SmallSweep stays as it is for the next test.
std::vector<std::string> with(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// Makes one shell word of any text. Inside single quotes just the quote itself is special: it
// closes the word, adds an escaped quote and opens the word again, so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

class SweepAttack : public ::testing::Test {
  protected:
    // The program starts in the scratch folder, so tests pass bare file names, and messages quote
    // those names without a path.
    testing::ProgramRun morv(const std::vector<std::string>& arguments) {
        return runProgram(MORV_BINARY, arguments, "", scratch.path().string());
    }
    std::string file(std::string_view name) const { return scratch.file(name); }

    ScratchDirectory scratch;
};

TEST_F(SweepAttack, ASecondWriterOfATableStopsAtOnceAndReadersGoOn) {
    ASSERT_EQ(morv(with(SmallSweep, {"done.csv"})).exitCode, 0);
    const std::string table = readBytes(file("done.csv"));
    // The first half of the rows, as a stopped sweep leaves it.
    writeBytes(file("half.csv"), table.substr(0, table.find('\n', table.size() / 2) + 1));
    const std::string half = readBytes(file("half.csv"));

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string table;  // the one held by another writer
        std::string command;
    };
    const std::vector<Case> cases = {
        {"a resumed sweep", with(SmallSweep, {"--resume", "half.csv"}), "half.csv", "sweep"},
        {"a new sweep", with(SmallSweep, {"half.csv"}), "half.csv", "sweep"},
        {"a merge", {"sweep-merge", "half.csv", "done.csv"}, "half.csv", "sweep-merge"},
    };
    for (const Case& c : cases) {
        // Another writer holds the table as a sweep does.
        const int held = ::open(file(c.table).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        // Stands in for the other writer. The lock belongs to this one opening of the file, so an
        // opening by the program clashes with it. O_CLOEXEC keeps the program from inheriting the
        // descriptor, and LOCK_NB makes a lock already taken fail the test instead of hanging it.
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        const auto run = morv(c.arguments);
        EXPECT_EQ(run.exitCode, 75) << c.what << ": " << run.errors;
        EXPECT_EQ(run.errors, "morv " + c.command + ": " + c.table +
                                  " is being written by another morv (a sweep or a merge)\n")
            << c.what;
        // Even the new sweep, which was not asked to resume, must find the table taken before it
        // changes a byte.
        EXPECT_EQ(readBytes(file(c.table)), half) << c.what << " wrote the table";
        // Readers are not kept waiting.
        const auto map = morv({"sweep-map", c.table, "map.svg", "--x", "good_survival_max", "--y",
                               "bad_survival_max"});
        EXPECT_EQ(map.exitCode, 0) << c.what << ": " << map.errors;
        ::close(held);
    }
    // With the lock released, the same resume goes through and ends with the table an unbroken
    // sweep writes.
    const auto resumed = morv(with(SmallSweep, {"--resume", "half.csv"}));
    EXPECT_EQ(resumed.exitCode, 0) << resumed.errors;
    EXPECT_EQ(readBytes(file("half.csv")), table);
}

TEST_F(SweepAttack, TwoSweepsStartedTogetherWriteOneTable) {
    ASSERT_EQ(morv(with(SmallSweep, {"alone.csv"})).exitCode, 0);
    const std::string table = readBytes(file("alone.csv"));
    std::string sweep = shellQuoted(MORV_BINARY);
    for (const auto& argument : SmallSweep) {
        sweep += " " + shellQuoted(argument);
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string name = "together" + std::to_string(attempt) + ".csv";
        // Both sweeps run in the background of one shell, and each group keeps its errors and exit
        // code in files of its own. A plain wait returns 0 whatever the sweeps did, so the check
        // on run covers the shell alone.
        const std::string command = "(" + sweep + " " + name + " 2>e1; echo $? >c1) & (" + sweep +
                                    " " + name + " 2>e2; echo $? >c2) & wait";
        const auto run = runProgram("/bin/sh", {"-c", command}, "", scratch.path().string());
        ASSERT_EQ(run.exitCode, 0);
        // Either sweep may win, so the two codes are compared without regard to order. echo adds
        // the line end to each.
        const std::multiset<std::string> codes{readBytes(file("c1")), readBytes(file("c2"))};
        // The loser found the table taken, or, coming after the end, full.
        const std::multiset<std::string> busy{"0\n", "75\n"};
        // The later sweep gets 75 if the winner is still writing, and 64 if the table is already
        // complete.
        const std::multiset<std::string> full{"0\n", "64\n"};
        EXPECT_TRUE(codes == busy || codes == full)
            << "attempt " << attempt << ": " << readBytes(file("e1")) << readBytes(file("e2"));
        // Holds for both outcomes: rows of two writers mixed or doubled would differ from the
        // table of a sweep run alone.
        EXPECT_EQ(readBytes(file(name)), table) << "attempt " << attempt;
    }
}

// Leaves out the line ends. A last line without one still counts as a line, and an empty text
// gives none, so the size also serves to count error lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

// A table as the record and header before its rows, and the rows.
struct TableParts {
    std::string preamble;  // the comment lines and the header, each with its line end
    std::vector<std::string> rows;
};

TableParts partsOf(const std::string& table) {
    TableParts parts;
    bool header = false;
    for (const std::string& line : linesOf(table)) {
        // The flag is tested before the line is looked at, so the header itself still goes to the
        // preamble. In a text without a header, everything ends up there and rows stays empty.
        if (header) {
            parts.rows.push_back(line);
        } else {
            parts.preamble += line + "\n";
            header = line == persistence::sweepHeader();
        }
    }
    return parts;
}

// Counts line ends, not lines: unlike linesOf, it leaves out an unfinished last line.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The program under a memory limit far below what reading a hostile input
// whole takes (not under the address sanitizer, which reserves far more address
// space for itself), its time bounded too: a FIFO that is waited for ends as 142.
testing::ProgramRun bounded(const ScratchDirectory& scratch,
                            const std::vector<std::string>& arguments) {
#ifdef MORV_UNDER_ASAN
    std::string command = "exec " + shellQuoted(MORV_BINARY);
#else
    // ulimit -v counts in units of 1024 bytes, so this is about 1 GB of address space. exec puts
    // the program in the place of the shell, which makes its exit code the one the test sees.
    std::string command = "ulimit -v 1000000; exec " + shellQuoted(MORV_BINARY);
#endif
    for (const auto& argument : arguments) {
        command += " " + shellQuoted(argument);
    }
    return runProgram("/bin/sh", {"-c", command}, "", scratch.path().string(), {}, 20);
}

TEST_F(SweepAttack, AHostileStartColumnIsReadAsDataOnly) {
    writeBytes(file("start.mor"), std::string(10201, '0') + std::string(10, '\x01'));
    // One value for each rule, one start picture and insurrection fixed to on: the sweep has a
    // single combination, hence the one row expected below.
    ASSERT_EQ(
        morv({"sweep", "--start",         "start.mor", "--good-survival", "2:3", "--good-birth",
              "3",     "--good-military", "3",         "--bad-survival",  "2:3", "--bad-birth",
              "3",     "--bad-military",  "3",         "--insurrection",  "on",  "--generations",
              "10",    "table.csv"})
            .exitCode,
        0);
    const TableParts table = partsOf(readBytes(file("table.csv")));
    ASSERT_EQ(table.rows.size(), 1u);
    // Goes through the parser so that just the start column changes and the rest of the row stays
    // as a real sweep wrote it.
    auto row = persistence::parseSweepRow(table.rows[0]);
    ASSERT_TRUE(row.has_value());
    // Nothing writes to this FIFO, so a plain open for reading would wait until the time limit.
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(file("folder"));

    struct Case {
        const char* what;
        std::string start;
        std::string words;  // in the one line on standard error
    };
    // Split in two because a hex escape takes in all hex digits that follow: written in one piece,
    // \x9b31 would be read as a single number too large for a char.
    const std::string Hostile =
        "\x1b]0;owned\a\x1b[2J\x9b"
        "31m";
    const std::vector<Case> cases = {
        {"an endless device", "/dev/zero", "/dev/zero: not a regular file"},
        {"a FIFO", file("fifo"), file("fifo") + ": not a regular file"},
        {"a folder", file("folder"), file("folder") + ": not a regular file"},
        {"a name that commands the terminal", Hostile,
         "\\x1B]0;owned\\x07\\x1B[2J\\x9B31m: No such file or directory"},
    };
    for (const Case& c : cases) {
        row->description.startFile = c.start;
        writeBytes(file("hostile.csv"), table.preamble + persistence::formatSweepRow(*row));
        // Row 0 is the only row of this table.
        const auto run = bounded(scratch, {"sweep-start", "hostile.csv", "0", "out.mor"});
        EXPECT_EQ(run.exitCode, 65) << c.what << ": " << run.errors;
        // The name from the table must not add lines to the message, and the control bytes in it
        // must come out as visible text such as \x1B.
        EXPECT_EQ(linesOf(run.errors).size(), 1u) << c.what << ": " << run.errors;
        EXPECT_THAT(run.errors, HasSubstr(c.words)) << c.what;
        EXPECT_EQ(run.errors.find_first_of("\x1b\a\r"), std::string::npos) << c.what;
        EXPECT_FALSE(std::filesystem::exists(file("out.mor"))) << c.what;
    }
    // The same table with the real picture still works.
    row->description.startFile = "start.mor";
    writeBytes(file("good.csv"), table.preamble + persistence::formatSweepRow(*row));
    const auto good = bounded(scratch, {"sweep-start", "good.csv", "0", "out.mor"});
    EXPECT_EQ(good.exitCode, 0) << good.errors;
    // Compares the 10201 cells of the field and leaves the rule characters after them out of the
    // check.
    EXPECT_EQ(readBytes(file("out.mor")).substr(0, 10201), std::string(10201, '0'));
}

TEST_F(SweepAttack, InputsWithoutBoundAreRefusedNamingTheLine) {
    ASSERT_EQ(morv(with(SmallSweep, {"done.csv"})).exitCode, 0);
    const std::string table = readBytes(file("done.csv"));
    const TableParts parts = partsOf(table);
    // A line of 300 MB in the middle of a table, and after its end.
    const std::string huge(300u << 20, '7');
    writeBytes(file("long.csv"),
               parts.preamble + parts.rows[0] + "\n" + huge + "\n" + parts.rows[1] + "\n");
    const std::string longAt = std::to_string(lineCount(parts.preamble) + 2);
    // The finished table ends with a line end, so whatever is appended starts on the next line.
    const std::string tailAt = std::to_string(lineCount(table) + 1);
    writeBytes(file("tail.csv"), table + huge);
    writeBytes(file("stats.csv"),
               "# rules: none\ngeneration,goods,bads,military_goods,"
               "military_bads,battle_sites,strength_bonus,cells_changed\n" +
                   huge + "\n");
    const std::string tail = readBytes(file("tail.csv"));
    const std::string longLine =
        "long.csv line " + longAt + " is longer than 65536 bytes, which no row is";

    // words is searched for within the message, while the loop also insists on a single line of
    // errors and on code 65.
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string words;
    };
    const std::vector<Case> cases = {
        {"merge", {"sweep-merge", "out.csv", "long.csv"}, "morv sweep-merge: " + longLine},
        {"map",
         {"sweep-map", "long.csv", "map.svg", "--x", "good_survival_max", "--y",
          "bad_survival_max"},
         "morv sweep-map: " + longLine},
        {"start", {"sweep-start", "long.csv", "5", "out.mor"}, "morv sweep-start: " + longLine},
        {"resume with an endless last line", with(SmallSweep, {"--resume", "tail.csv"}),
         "morv sweep: tail.csv line " + tailAt +
             " is longer than 65536 bytes, which no row is: the table is left as it is"},
        {"a chart",
         {"chart", "stats.csv", "chart.png"},
         "morv: stats.csv line 3: longer than 65536 bytes, which no line of statistics is"},
        {"rules from an endless device",
         {"sweep", "--rules-file", "/dev/zero", "r.csv"},
         "morv sweep: cannot read the rules file /dev/zero: larger than 67108864 bytes"},
        {"a start picture from an endless device",
         {"sweep", "--start", "/dev/zero", "s.csv"},
         "/dev/zero is not a picture file"},
    };
    for (const Case& c : cases) {
        // A program that collected the endless devices before checking them would run into the
        // memory limit here and miss the expected code and message.
        const auto run = bounded(scratch, c.arguments);
        EXPECT_EQ(run.exitCode, 65) << c.what << ": " << run.errors;
        EXPECT_THAT(run.errors, HasSubstr(c.words)) << c.what;
        EXPECT_EQ(linesOf(run.errors).size(), 1u) << c.what << ": " << run.errors;
    }
    // A resume normally drops an unfinished last row. This tail is too long to be one, so it has
    // to stay, down to the last byte.
    EXPECT_EQ(readBytes(file("tail.csv")), tail) << "the table to resume was touched";
    EXPECT_FALSE(std::filesystem::exists(file("out.csv")));

    // An unfinished last line that is no part of a row stays too.
    writeBytes(file("binary.csv"), table + "12,\x01\x02");
    // The tail has no line end and holds bytes that no row has, so it is kept and refused. It
    // begins where the huge one did, hence the same line number.
    const auto binary = bounded(scratch, with(SmallSweep, {"--resume", "binary.csv"}));
    EXPECT_EQ(binary.exitCode, 65) << binary.errors;
    EXPECT_THAT(binary.errors,
                HasSubstr("binary.csv line " + tailAt + " is unfinished and no part of a row"));
    EXPECT_EQ(readBytes(file("binary.csv")), table + "12,\x01\x02");
    // A row cut off by a hard kill is still run again.
    writeBytes(file("cut.csv"), table.substr(0, table.size() - 20));
    // Taking 20 bytes off leaves a last row that could be the start of a real one. The resume
    // drops it, runs it again and ends with the full table.
    const auto cut = bounded(scratch, with(SmallSweep, {"--resume", "cut.csv"}));
    EXPECT_EQ(cut.exitCode, 0) << cut.errors;
    EXPECT_EQ(readBytes(file("cut.csv")), table);
}

TEST_F(SweepAttack, NoMoreWorkersThanTheMachineHolds) {
    const std::uint64_t memory = static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                                 static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // At 16 MiB for a worker, 8 GiB of memory allow 512 of them. From 64 GiB on, 4096 fit and
    // there would be nothing to refuse.
    if (memory / (16u << 20) >= 4096) {
        GTEST_SKIP() << "this machine holds 4096 workers";
    }
    const auto run = morv(with(SmallSweep, {"--jobs", "4096", "many.csv"}));
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_THAT(run.errors, HasSubstr("morv sweep: --jobs 4096: this machine holds at most " +
                                      std::to_string(memory / (16u << 20)) + " workers"));
    // The refusal has to come before the table is created.
    EXPECT_FALSE(std::filesystem::exists(file("many.csv")));
}

TEST_F(SweepAttack, TablesWithCrLfLineEndsAndAByteOrderMarkAreRead) {
    ASSERT_EQ(morv(with(SmallSweep, {"done.csv"})).exitCode, 0);
    const std::string table = readBytes(file("done.csv"));
    // The three bytes of the UTF-8 byte order mark, which stand directly before the first comment
    // line.
    std::string windows = "\xEF\xBB\xBF";
    for (const auto& line : linesOf(table)) {
        windows += line + "\r\n";
    }
    writeBytes(file("windows.csv"), windows);
    const auto merge = morv({"sweep-merge", "merged.csv", "windows.csv"});
    EXPECT_EQ(merge.exitCode, 0) << merge.errors;
    // The merged table equals the original one, so the mark and the carriage returns are read past
    // and not copied.
    EXPECT_EQ(readBytes(file("merged.csv")), table);
    const auto map = morv({"sweep-map", "windows.csv", "map.svg", "--x", "good_survival_max", "--y",
                           "bad_survival_max"});
    EXPECT_EQ(map.exitCode, 0) << map.errors;
    // Row numbers start at 0. A high one makes the reader pass many lines with foreign ends before
    // it finds the row.
    const auto start = morv({"sweep-start", "windows.csv", "95", "start.mor"});
    EXPECT_EQ(start.exitCode, 0) << start.errors;
    const auto resume = morv(with(SmallSweep, {"--resume", "windows.csv"}));
    EXPECT_EQ(resume.exitCode, 0) << resume.errors;
    // Nothing was left to run, so the file keeps its mark and its CRLF ends instead of being
    // rewritten.
    EXPECT_EQ(readBytes(file("windows.csv")), windows) << "a complete table gains nothing";
}

}  // namespace
}  // namespace morv::dialogue

#endif
