// `morv chart` as a user runs it: exit codes and messages.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "commands/chart_command.hpp"
#include "options/command_tables.hpp"
#include "options/help.hpp"
#include "platform/capture/stats_file.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"

namespace morv::commands {
namespace {

// chartViewOf returns either a view or the text of the refusal, and the test asks which one it
// holds before reading it.
TEST(ChartCommand, TheViewIsTakenFromTheOptionsOrRefusedInWords) {
    const auto view = [](bool log, std::string_view from, std::string_view to,
                         std::string_view columns) { return chartViewOf(log, from, to, columns); };
    // An empty text stands for an option not given: no limit on either side, and no columns named.
    const auto all = view(false, "", "", "");
    ASSERT_TRUE(std::holds_alternative<platform::capture::ChartView>(all));
    EXPECT_TRUE(std::get<0>(all).columns.empty());
    EXPECT_FALSE(std::get<0>(all).from || std::get<0>(all).to || std::get<0>(all).logarithmic);
    // Equal limits are allowed and select a single generation. The columns keep the order asked
    // for, although goods comes before cells_changed in the statistics.
    const auto some = view(true, "10", "10", "cells_changed,goods");
    ASSERT_TRUE(std::holds_alternative<platform::capture::ChartView>(some));
    EXPECT_EQ(std::get<0>(some).columns, (std::vector<std::string>{"cells_changed", "goods"}));
    EXPECT_EQ(std::get<0>(some).from, 10);
    EXPECT_EQ(std::get<0>(some).to, 10);
    EXPECT_TRUE(std::get<0>(some).logarithmic);
    // The three texts are --from, --to and --columns. The trailing comma in "goods," yields a
    // second, empty column name, which is refused like an unknown one. The generation is a field
    // of the file but not a column that can be drawn, and a column may be named only once.
    const std::pair<std::array<std::string_view, 3>, std::string> wrong[] = {
        {{"-1", "", ""}, "--from needs a generation, a whole number of 0 or more, not \"-1\""},
        {{"", "1e3", ""}, "--to needs a generation, a whole number of 0 or more, not \"1e3\""},
        {{"20", "10", ""}, "--from 20 lies after --to 10"},
        {{"", "", "goods,"},
         "--columns: '' is no column of the statistics (goods, bads, "
         "military_goods, military_bads, battle_sites, strength_bonus, "
         "cells_changed)"},
        {{"", "", "generation"},
         "--columns: 'generation' is no column of the statistics (goods, "
         "bads, military_goods, military_bads, battle_sites, "
         "strength_bonus, cells_changed)"},
        {{"", "", "bads,bads"}, "--columns names bads twice"},
    };
    for (const auto& [texts, problem] : wrong) {
        const auto refused = view(false, texts[0], texts[1], texts[2]);
        // Without this stop a wrongly accepted view would make the std::get below throw instead of
        // naming the case.
        ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << problem;
        EXPECT_EQ(std::get<std::string>(refused), problem);
    }
}

}  // namespace
}  // namespace morv::commands

#ifdef MORV_BINARY

namespace morv::commands {
namespace {

using testing::runProgram;
using testing::ScratchDirectory;

// Every refusal with exit code 64 ends in this text. Building it from the command's own table
// keeps the expected messages in step when an option changes.
const std::string Usage = options::usage(options::chartCommand());

// The codes follow the sysexits convention: 64 for wrong usage, 65 for bad data, 66 for an input
// that cannot be opened. An output that cannot be written gives 1.
TEST(ChartCommand, ExitCodesTellUsageBadDataMissingInputAndUnwritableOutput) {
    ScratchDirectory directory;
    const std::string dir = directory.path().string();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(dir + "/good.csv") << platform::capture::statsPreamble("r")
                                     << platform::capture::statsLine({0, 5, 4, 0, 0, 0, 0, 0})
                                     << platform::capture::statsLine({1, 3, 6, 1, 0, 2, 0, 9});
    std::ofstream(dir + "/bad.csv") << platform::capture::statsPreamble("r") << "0,5,4,0,0,0,0,0\n"
                                    << "1,3,x,1,0,2,0,9\n";
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string errors;
    };
    // Usage follows the message only where the command line itself is wrong. Thus --from 2 --to 1
    // gives 64 whatever the file holds, while --from 5 gives 65 without the usage, because only
    // the data show that good.csv ends at generation 1.
    const Case cases[] = {
        {{"chart", "good.csv", "out.png"}, 0, ""},
        {{"chart", "good.csv", "out.svg"}, 0, ""},
        {{"chart", "good.csv", "out.jpg"},
         64,
         "morv chart: OUT must end in .png or .svg, not \"out.jpg\"\n" + Usage},
        {{"chart"}, 64, "morv chart: the files STATS.csv and OUT are missing\n" + Usage},
        {{"chart", "good.csv"}, 64, "morv chart: the file OUT is missing\n" + Usage},
        {{"chart", "good.csv", "a.png", "b.png"},
         64,
         "morv chart: one file too many: b.png\n" + Usage},
        {{"chart", "", "a.png"}, 64, "morv chart: STATS.csv is an empty file name\n" + Usage},
        {{"chart", "bad.csv", "bad.png"},
         65,
         "morv: bad.csv line 4: the bads column holds \"x\", not a whole number\n"},
        {{"chart", "none.csv", "none.png"},
         66,
         "morv: cannot read none.csv: No such file or directory\n"},
        {{"chart", "--log", "--from", "1", "--columns", "goods,cells_changed", "good.csv",
          "log.png"},
         0,
         ""},
        {{"chart", "--from", "2", "--to", "1", "good.csv", "range.png"},
         64,
         "morv chart: --from 2 lies after --to 1\n" + Usage},
        {{"chart", "--columns", "goods,nothing", "good.csv", "columns.png"},
         64,
         "morv chart: --columns: 'nothing' is no column of the statistics (goods, bads, "
         "military_goods, military_bads, battle_sites, strength_bonus, cells_changed)\n" +
             Usage},
        {{"chart", "--from", "5", "good.csv", "later.png"},
         65,
         "morv: good.csv has no generation from 5 to the last\n"},
        {{"chart", "good.csv", "missing/out.png"},
         1,
         "morv: the chart missing/out.png could not be written: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        // The program runs inside the scratch directory, so the cases can use bare file names and
        // the messages contain no temporary path.
        const auto run = runProgram(MORV_BINARY, c.arguments, "", dir);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.errors, c.errors);
        // Standard output stays empty in every case, so the usage text too must go to the error
        // stream.
        EXPECT_EQ(run.output, "");
    }
    // These files come from the successful runs above, so the checks must follow the loop; the
    // size tells a real drawing from an empty or barely begun file.
    EXPECT_GT(std::filesystem::file_size(dir + "/out.png"), 10'000u);
    EXPECT_GT(std::filesystem::file_size(dir + "/out.svg"), 10'000u);
    EXPECT_GT(std::filesystem::file_size(dir + "/log.png"), 10'000u);
    // A run refused for its options, its data or its missing input must not leave an output file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "/range.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/later.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/none.png"));
}

}  // namespace
}  // namespace morv::commands

#endif
