// Whole runs of the real program held byte for byte against the files stored in
// tests/fixtures: docs/fight.mor stepped 40 and 400 generations, the statistics
// of the 400, the animation of the 40 (the README's), and the transcript of one
// scripted headless game. A change to the step, the files' formats, the recorder
// or the dialogue shows here as the first byte that differs.
//
// tests/fixtures/regenerate.sh rewrites the stored files on purpose: it runs
// these tests with MORV_REGENERATE_GOLDENS=1, which writes what the program
// makes in place of comparing, and skips the test to say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/picture.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"

#ifdef MORV_BINARY

namespace morv::dialogue {
namespace {

using testing::readBytes;
using testing::runProgram;
using testing::ScratchDirectory;
using testing::writeBytes;

const std::string Fixtures = std::string(MORV_SOURCE_DIR) + "/tests/fixtures/";
const std::string Fight = std::string(MORV_SOURCE_DIR) + "/docs/fight.mor";

bool regenerating() {
    const char* value = std::getenv("MORV_REGENERATE_GOLDENS");
    return value != nullptr && std::string_view(value) == "1";
}

// Where the made bytes first differ from the stored ones: the cell of a
// picture file, the line of a text, else the byte.
std::string firstDifference(const std::string& name, const std::string& made,
                            const std::string& stored) {
    const auto [m, s] = std::mismatch(made.begin(), made.end(), stored.begin(), stored.end());
    const auto at = static_cast<std::size_t>(m - made.begin());
    std::string where = "the program made " + std::to_string(made.size()) +
                        " bytes, the stored file holds " + std::to_string(stored.size()) +
                        "; they first differ at byte " + std::to_string(at);
    constexpr std::size_t Side = simulation::FieldMax + 1;
    const auto shown = [at](const std::string& text) {
        return at < text.size() ? "'" + text.substr(at, 1) + "'" : std::string("the end");
    };
    if (name.ends_with(".mor") && at < Side * Side) {
        // Cells go x outer, y inner.
        where += ", cell " + std::to_string(at / Side) + "," + std::to_string(at % Side) +
                 ": made " + shown(made) + ", stored " + shown(stored);
    } else if (name.ends_with(".mor")) {
        where += ", among the rule characters";
    } else if (name.ends_with(".csv") || name.ends_with(".txt")) {
        const auto lineAt = [at](const std::string& text) {
            const std::size_t from = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
            return text.substr(from, std::min<std::size_t>(text.find('\n', from) - from, 160));
        };
        where += ", line " + std::to_string(std::count(made.begin(), m, '\n') + 1) +
                 ":\n  made:   " + lineAt(made) + "\n  stored: " + lineAt(stored);
    }
    return where;
}

// Compares what a run made with the stored file, or stores it when regenerating.
void expectGolden(const std::string& made, const std::string& name) {
    const std::string path = Fixtures + name;
    if (regenerating()) {
        writeBytes(path, made);
        GTEST_SKIP() << "wrote " << path;
    }
    const std::string stored = readBytes(path);
    ASSERT_FALSE(stored.empty()) << path << " is missing: see tests/fixtures/README.md";
    if (made != stored) {
        ADD_FAILURE() << name << ": " << firstDifference(name, made, stored);
    }
}

class GoldenFiles : public ::testing::Test {
  protected:
    testing::ProgramRun morv(const std::vector<std::string>& arguments,
                             const std::string& keys = "") {
        return runProgram(MORV_BINARY, arguments, keys, scratch.path().string());
    }
    std::string file(std::string_view name) const { return scratch.file(name); }

    ScratchDirectory scratch;
};

TEST_F(GoldenFiles, FightAfter40GenerationsAndItsAnimation) {
    // The README's command for docs/fight.gif.
    const auto run = morv({"step", "--generations", "40", "--record", "fight.gif", "--record-crop",
                           "field", "--record-scale", "2", "--record-fps", "8", Fight, "out.mor"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    expectGolden(readBytes(file("out.mor")), "fight-40.mor");
    expectGolden(readBytes(file("fight.gif")), "fight-40.gif");
}

TEST_F(GoldenFiles, FightAfter400GenerationsAndItsStatistics) {
    const auto run =
        morv({"step", "--generations", "400", "--stats", "fight.csv", Fight, "out.mor"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    expectGolden(readBytes(file("out.mor")), "fight-400.mor");
    expectGolden(readBytes(file("fight.csv")), "fight-400.csv");
}

// The fight loaded in the game, run to a pause after 40 generations and saved,
// continued to the next pause and ended: the whole of standard output.
TEST_F(GoldenFiles, TranscriptOfAHeadlessGame) {
    writeBytes(file("fight.mor"), readBytes(Fight));
    const std::string keys = std::string("\r") + "y\r" + "y\rfight.mor\r" + "n\r" +  // title, load
                             "y\rpaused.mor\r" + "y\r" +                             // first pause
                             "n\r" + "n\r";                                          // second pause
    const auto run = morv({"--headless", "--pause-after", "40"}, keys);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    expectGolden(run.output, "fight-game.txt");
    // The game's 40 generations are the step's.
    if (!regenerating()) {
        const std::string paused = readBytes(file("paused.mor"));
        if (paused != readBytes(Fixtures + "fight-40.mor")) {
            ADD_FAILURE() << "the picture saved at the game's first pause is not fight-40.mor: "
                          << firstDifference("paused.mor", paused,
                                             readBytes(Fixtures + "fight-40.mor"));
        }
    }
}

}  // namespace
}  // namespace morv::dialogue

#endif  // MORV_BINARY
