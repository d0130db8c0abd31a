// The worked examples of docs/rules.md: each fixture in tests/fixtures/rules is a small
// field before and after one or more generations, which the program's own step must
// reproduce cell for cell, over the whole field.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "field_fixture.hpp"
#include "simulation/rule_notation.hpp"
#include "simulation/rule_space.hpp"

namespace morv::simulation {
namespace {

namespace fs = std::filesystem;

// Runs the guide's worked examples through the real step. Each text file is parsed into a Fixture,
// its first drawing is turned into the starting picture of a World, and after each generation the
// world is compared with the next drawing. A second test checks that the guide links a picture for
// each fixture, and a third that the parser refuses a file whose generations are out of turn.
const fs::path FixtureFolder = fs::path(MORV_SOURCE_DIR) / "tests/fixtures/rules";

// A fixture: comment lines ('#'), "rules: NOTATION", "at: X Y" (the field cell of the
// drawing's top-left character), then "generation N:" followed by the drawing's rows,
// for N = 0, 1, 2 ... in turn. Every cell outside the drawing is empty.
struct Fixture {
    // The file name without folder and extension; it names the example in failure messages.
    std::string name;
    Rules rules;
    int x = 0;
    int y = 0;
    // Indexed by generation, then row from the top, then character from the left.
    std::vector<std::vector<std::string>> generations;
};

// A file that cannot be opened gives an empty string and no error, so callers have to notice the
// emptiness themselves.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The problem in words, empty when the fixture is well formed.
std::string parseFixture(const fs::path& path, Fixture& fixture) {
    // Expects a fresh fixture, since the number of generations already in it decides which heading
    // may come next.
    fixture.name = path.stem().string();
    std::istringstream in(readFile(path));
    std::string line;
    bool rulesSeen = false;
    bool placeSeen = false;
    while (std::getline(in, line)) {
        // Skipped anywhere, even between the rows of a drawing, so a blank line does not end one.
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        if (line.starts_with("rules: ")) {
            auto rules = parseRuleNotation(line.substr(7));
            if (const auto* problem = std::get_if<std::string>(&rules)) {
                return *problem;
            }
            fixture.rules = std::get<Rules>(rules);
            rulesSeen = true;
        } else if (line.starts_with("at: ")) {
            std::istringstream numbers(line.substr(4));
            if (!(numbers >> fixture.x >> fixture.y)) {
                return "'" + line + "' is not 'at: X Y'";
            }
            placeSeen = true;
        } else if (line == "generation " + std::to_string(fixture.generations.size()) + ":") {
            // The heading must carry the count of drawings so far: after 0 and 1 only 'generation
            // 2:' gets here. A repeated, skipped or misplaced number falls through to the
            // unexpected line below.
            fixture.generations.emplace_back();
        } else if (!fixture.generations.empty() &&
                   line.find_first_not_of(".1234") == std::string::npos) {
            // Rows count only once a heading has been read, and they always go to the latest
            // generation.
            fixture.generations.back().push_back(line);
        } else {
            return "unexpected line '" + line + "'";
        }
    }
    if (!rulesSeen || !placeSeen || fixture.generations.size() < 2) {
        return "rules:, at: and at least the generations 0 and 1 are needed";
    }
    for (const auto& rows : fixture.generations) {
        if (rows.size() != fixture.generations[0].size()) {
            return "the generations' drawings differ in height";
        }
        for (const auto& row : rows) {
            // The first row of generation 0 sets the width for all. It exists here: this loop runs
            // only if the drawing has rows, and the check above has made sure generation 0 has as
            // many.
            if (row.size() != fixture.generations[0][0].size()) {
                return "the rows differ in width";
            }
        }
    }
    return {};
}

std::vector<fs::path> fixturePaths() {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(FixtureFolder)) {
        if (entry.path().extension() == ".txt") {
            paths.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order; sorting makes the tests visit the fixtures in the
    // same order each time.
    std::sort(paths.begin(), paths.end());
    return paths;
}

Picture pictureOf(const Fixture& fixture, const std::vector<std::string>& rows) {
    Picture p;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const char cell = rows[r][c];
            // Characters run along x and rows along y. With 'at: 5 7', the third character of the
            // second row lands on cell (7, 8). A digit is placed as the character itself, and a
            // dot as Empty.
            testing::place(p, fixture.x + static_cast<int>(c), fixture.y + static_cast<int>(r),
                           cell == '.' ? Empty : cell);
        }
    }
    return p;
}

TEST(RulesGuide, EveryWorkedExampleIsWhatTheStepComputes) {
    const auto paths = fixturePaths();
    // Without a lower bound, an empty folder would let the test pass with nothing compared.
    ASSERT_GE(paths.size(), 10u);
    for (const fs::path& path : paths) {
        Fixture fixture;
        const std::string problem = parseFixture(path, fixture);
        ASSERT_EQ(problem, "") << path;
        // As `morv step` and the game after a load: both pictures hold the start.
        auto world = std::make_unique<World>();
        world->currentPicture = pictureOf(fixture, fixture.generations[0]);
        world->nextPicture = world->currentPicture;
        // The notation writes the bads' numbers like the goods', while the world holds them
        // negated, so they must be converted first.
        world->ruleSet = storedRuleSet(fixture.rules.typed);
        world->insurrectionOff = fixture.rules.insurrectionOff;
        for (std::size_t g = 1; g < fixture.generations.size(); ++g) {
            // The world runs on from its own result and is not reset to the drawing, so one wrong
            // generation usually makes the later ones of that fixture fail too. Look at the first
            // failure.
            runGeneration(*world);
            const Picture expected = pictureOf(fixture, fixture.generations[g]);
            EXPECT_EQ(testing::unitsOf(world->currentPicture), testing::unitsOf(expected))
                << fixture.name << ", generation " << g << ":\n"
                << [&] {
                       // Runs only when the comparison fails. It shows just the drawing's
                       // rectangle, so a stray unit outside it fails the test without appearing in
                       // these rows.
                       std::string rows;
                       for (const auto& row :
                            testing::rowsOf(world->currentPicture, fixture.x, fixture.y,
                                            static_cast<int>(fixture.generations[0][0].size()),
                                            static_cast<int>(fixture.generations[0].size()))) {
                           rows += row + "\n";
                       }
                       return rows;
                   }();
        }
    }
}

// The guide shows every example, in the picture the script makes of it.
TEST(RulesGuide, TheGuideShowsEveryExample) {
    const std::string guide = readFile(fs::path(MORV_SOURCE_DIR) / "docs/rules.md");
    // Tells an unreadable guide apart from one that lacks its pictures.
    ASSERT_FALSE(guide.empty());
    for (const fs::path& path : fixturePaths()) {
        const std::string picture = "rules/" + path.stem().string() + ".png";
        // The link is relative to docs, so a fixture block.txt is looked for as
        // '(rules/block.png)'. The brackets make the whole link target match, not just a part of
        // it.
        EXPECT_NE(guide.find("(" + picture + ")"), std::string::npos) << picture;
        EXPECT_TRUE(fs::exists(fs::path(MORV_SOURCE_DIR) / "docs" / picture)) << picture;
    }
}

TEST(RulesGuide, AFixtureWithAWrongLineIsRefused) {
    const fs::path path = fs::temp_directory_path() / "morv-rules-guide-wrong.txt";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the parser opens the file.
    std::ofstream(path) << "rules: goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection\nat: 1 1\n"
                           "generation 0:\n.1.\ngeneration 2:\n.1.\n";
    Fixture fixture;
    // After generation 0 only 'generation 1:' may follow. The refusal comes at that line, before
    // the closing check for missing parts. EXPECT lets the test go on to remove its file even when
    // the comparison fails.
    EXPECT_EQ(parseFixture(path, fixture), "unexpected line 'generation 2:'");
    fs::remove(path);
}

}  // namespace
}  // namespace morv::simulation
