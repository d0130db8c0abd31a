/*
 * Covers the text form of the statistics in both directions and the recorder that puts it on disk.
 * statsPreamble and statsLine produce the text, and parseStats turns it back into a table or into
 * a problem with a line number. A StatsRecorder is driven in the order open, begin, add, finish,
 * and the file takes its final name only at the last step.
 */
#include "platform/capture/stats_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/file_fixtures.hpp"

namespace morv::platform::capture {
namespace {

const std::string Header = std::string(StatsHeader) + "\n";

TEST(StatsFile, ALineHoldsTheEightColumnsInTheHeadersOrder) {
    // Every column has a value of its own, so two swapped columns would show; the bonus is the one
    // that is negative here.
    const GenerationStats stats{12, 3400, 2900, 150, 175, 42, -33, 1234};
    EXPECT_EQ(statsLine(stats), "12,3400,2900,150,175,42,-33,1234\n");
    EXPECT_EQ(StatsHeader,
              "generation,goods,bads,military_goods,military_bads,battle_sites,strength_bonus,"
              "cells_changed");
}

TEST(StatsFile, WhatIsWrittenReadsBackWithItsRules) {
    std::string text = statsPreamble("goods 2..3 3..3 4; bads 2..3 3..3 4");
    const std::vector<GenerationStats> rows{{0, 5, 4, 0, 0, 0, 0, 0}, {1, 3, 3, 1, 1, 7, 0, 12}};
    for (const auto& row : rows) {
        text += statsLine(row);
    }
    const auto parsed = parseStats(text);
    ASSERT_TRUE(std::holds_alternative<StatsTable>(parsed));
    const auto& table = std::get<StatsTable>(parsed);
    EXPECT_EQ(table.rules, "goods 2..3 3..3 4; bads 2..3 3..3 4");
    EXPECT_EQ(table.rows, rows);
}

TEST(StatsFile, AcceptsWindowsLineEndsAndNoRulesComment) {
    // The carriage return must not end up in the header or in the last number, and without a
    // comment the rules are simply empty.
    const auto parsed = parseStats(std::string(StatsHeader) + "\r\n0,1,2,3,4,5,6,7\r\n");
    ASSERT_TRUE(std::holds_alternative<StatsTable>(parsed));
    EXPECT_EQ(std::get<StatsTable>(parsed).rules, "");
    EXPECT_EQ(std::get<StatsTable>(parsed).rows.at(0), (GenerationStats{0, 1, 2, 3, 4, 5, 6, 7}));
}

struct BadCase {
    const char* what;
    std::string text;
    // Counted from 1 over the whole text, with the rules comment and the header included.
    long line;
    // A part of the expected message, found by search, so the full wording may say more.
    const char* message;
};

TEST(StatsFile, BadInputNamesTheLineAndWhatIsWrong) {
    const BadCase cases[] = {
        {"empty file", "", 1, "the header is missing"},
        {"comment only", "# rules: x\n", 2, "the header is missing"},
        {"wrong header", "generation,goods,bads\n0,1,2\n", 1, "the header must be"},
        {"header only", Header, 2, "no generation follows the header"},
        {"missing column", Header + "0,1,2,3,4,5,6,7\n1,1,2,3,4,5,6\n", 3,
         "the column cells_changed is missing"},
        {"one number only", Header + "5\n", 2, "the column goods is missing"},
        {"extra column", Header + "0,1,2,3,4,5,6,7,8\n", 2, "more than 8 columns"},
        {"word", Header + "0,1,two,3,4,5,6,7\n", 2, "the bads column holds \"two\""},
        {"empty cell", Header + "0,1,2,3,,5,6,7\n", 2, "the military_bads column holds \"\""},
        {"fraction", Header + "0,1,2,3,4,5,6,7.5\n", 2, "the cells_changed column holds \"7.5\""},
        {"blank inside", Header + "0,1,2,3,4,5,6,7\n\n1,1,2,3,4,5,6,7\n", 3,
         "the column goods is missing"},
        {"too large", Header + "99999999999999999999,1,2,3,4,5,6,7\n", 2,
         "the generation column holds"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parsed = parseStats(c.text);
        ASSERT_TRUE(std::holds_alternative<StatsProblem>(parsed));
        const auto& problem = std::get<StatsProblem>(parsed);
        EXPECT_EQ(problem.line, c.line);
        EXPECT_NE(problem.message.find(c.message), std::string::npos) << problem.message;
    }
}

std::string fileText(const std::string& path) {
    // Binary mode keeps line ends as they are on disk, so the comparison is byte for byte.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(StatsRecorder, TheFileAppearsWholeOnlyWhenTheRunEnds) {
    testing::ScratchDirectory directory;
    const std::string path = (directory.path() / "run.csv").string();
    StatsRecorder recorder(path);
    ASSERT_TRUE(recorder.open());
    recorder.begin("some rules");
    recorder.add({0, 1, 2, 0, 0, 0, 0, 0});
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(recorder.finish());
    EXPECT_EQ(fileText(path), statsPreamble("some rules") + "0,1,2,0,0,0,0,0\n");
    // The finished file is the only entry, so nothing the recorder used on the way is left beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
}

TEST(StatsRecorder, ADirectoryThatDoesNotExistIsRefusedAtOnce) {
    StatsRecorder recorder("/nonexistent-directory/run.csv");
    // The refusal comes from open, before any generation has been recorded that could be lost.
    EXPECT_FALSE(recorder.open());
    EXPECT_NE(recorder.why().find("No such file"), std::string::npos) << recorder.why();
}

}  // namespace
}  // namespace morv::platform::capture
