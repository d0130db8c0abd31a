// `morv chart` as a user runs it: exit codes and messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/capture/stats_file.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"

#ifdef MORV_BINARY

namespace morv::commands {
namespace {

using testing::runProgram;
using testing::ScratchDirectory;

const std::string Usage = "usage: morv chart STATS.csv OUT.png|OUT.svg\n";

TEST(ChartCommand, ExitCodesTellUsageBadDataMissingInputAndUnwritableOutput) {
    ScratchDirectory directory;
    const std::string dir = directory.path().string();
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
        {{"chart", "good.csv", "missing/out.png"},
         1,
         "morv: the chart missing/out.png could not be written: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const auto run = runProgram(MORV_BINARY, c.arguments, "", dir);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(run.output, "");
    }
    EXPECT_GT(std::filesystem::file_size(dir + "/out.png"), 10'000u);
    EXPECT_GT(std::filesystem::file_size(dir + "/out.svg"), 10'000u);
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/none.png"));
}

}  // namespace
}  // namespace morv::commands

#endif
