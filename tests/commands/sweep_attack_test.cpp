// Sweep tables as another process or a shared table could turn them against
// the user: a second writer of one table, a hostile `start` column, lines
// without bound, and the line ends other systems write.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "persistence/sweep_table.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"

#ifdef MORV_BINARY

namespace morv::dialogue {
namespace {

using morv::testing::readBytes;
using morv::testing::runProgram;
using morv::testing::ScratchDirectory;
using morv::testing::writeBytes;
using ::testing::HasSubstr;

const std::vector<std::string> SmallSweep{
    "sweep", "--good-survival", "2:3-4", "--good-birth",  "3",     "--good-military",
    "3-4",   "--bad-survival",  "1-2:3", "--bad-birth",   "3:3-4", "--bad-military",
    "4",     "--seeds",         "3",     "--generations", "100"};

std::vector<std::string> with(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

class SweepAttack : public ::testing::Test {
  protected:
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
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        const auto run = morv(c.arguments);
        EXPECT_EQ(run.exitCode, 75) << c.what << ": " << run.errors;
        EXPECT_EQ(run.errors, "morv " + c.command + ": " + c.table +
                                  " is being written by another morv (a sweep or a merge)\n")
            << c.what;
        EXPECT_EQ(readBytes(file(c.table)), half) << c.what << " wrote the table";
        // Readers are not kept waiting.
        const auto map = morv({"sweep-map", c.table, "map.svg", "--x", "good_survival_max", "--y",
                               "bad_survival_max"});
        EXPECT_EQ(map.exitCode, 0) << c.what << ": " << map.errors;
        ::close(held);
    }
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
        const std::string command = "(" + sweep + " " + name + " 2>e1; echo $? >c1) & (" + sweep +
                                    " " + name + " 2>e2; echo $? >c2) & wait";
        const auto run = runProgram("/bin/sh", {"-c", command}, "", scratch.path().string());
        ASSERT_EQ(run.exitCode, 0);
        const std::multiset<std::string> codes{readBytes(file("c1")), readBytes(file("c2"))};
        // The loser found the table taken, or, coming after the end, full.
        const std::multiset<std::string> busy{"0\n", "75\n"};
        const std::multiset<std::string> full{"0\n", "64\n"};
        EXPECT_TRUE(codes == busy || codes == full)
            << "attempt " << attempt << ": " << readBytes(file("e1")) << readBytes(file("e2"));
        EXPECT_EQ(readBytes(file(name)), table) << "attempt " << attempt;
    }
}

}  // namespace
}  // namespace morv::dialogue

#endif
