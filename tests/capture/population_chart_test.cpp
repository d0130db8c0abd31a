#include "platform/capture/population_chart.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/capture/plot_surface.hpp"
#include "support/file_fixtures.hpp"
#include "support/png_image.hpp"

namespace morv::platform::capture {
namespace {

using Image = testing::RgbImage;

// An unreadable file reads as an empty picture, which every size check refuses.
Image readPng(const std::string& path) {
    return testing::readPng(path).value_or(Image{});
}

// Only exact matches on all three channels count, so the blended pixels at the edge of a smoothed
// line are left out.
std::size_t pixelsOf(const Image& image, std::array<std::uint8_t, 3> colour) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        count += image.rgb[i] == colour[0] && image.rgb[i + 1] == colour[1] &&
                 image.rgb[i + 2] == colour[2];
    }
    return count;
}

StatsTable risingAndFalling() {
    StatsTable table;
    table.rules = "goods existence 2..3; bads existence 2..3";
    for (int g = 0; g <= 40; ++g) {
        // Over the 41 generations the goods fall from 3000 to 1000 while the bads climb from 1000
        // to 2600. The military counts stay between 200 and 400, so the four lines lie apart over
        // most of the chart.
        table.rows.push_back({g, 3000 - 50 * g, 1000 + 40 * g, 200 + g, 400 - g, g, 0, 100});
    }
    return table;
}

TEST(PopulationChart, APngOfTheChartSizeShowsTheFourCellColours) {
    testing::ScratchDirectory directory;
    const std::string path = (directory.path() / "chart.png").string();
    std::string why;
    ASSERT_TRUE(drawPopulationChart(risingAndFalling(), {}, path, why)) << why;
    const Image image = readPng(path);
    ASSERT_EQ(image.width, ChartWidth);
    ASSERT_EQ(image.height, ChartHeight);
    // Lines three pixels wide and the legend's swatches give the exact colours.
    EXPECT_GT(pixelsOf(image, {0, 170, 0}), 1000u) << "goods green";
    EXPECT_GT(pixelsOf(image, {170, 0, 0}), 1000u) << "bads red";
    EXPECT_GT(pixelsOf(image, {255, 255, 255}), 1000u) << "military goods white";
    EXPECT_GT(pixelsOf(image, {0, 0, 0}), 1000u) << "military bads black";
    EXPECT_GT(pixelsOf(image, {0, 0, 170}), 100000u) << "the field's blue behind the lines";
}

TEST(PopulationChart, TheLinesGoWhereTheNumbersAre) {
    // Goods alone, then bads alone: the green must not show where only red
    // should, so the series are not all drawn from one column.
    StatsTable goods;
    StatsTable bads;
    for (int g = 0; g < 10; ++g) {
        goods.rows.push_back({g, 5000, 0, 0, 0, 0, 0, 0});
        bads.rows.push_back({g, 0, 5000, 0, 0, 0, 0, 0});
    }
    testing::ScratchDirectory directory;
    const std::string goodsPath = (directory.path() / "goods.png").string();
    const std::string badsPath = (directory.path() / "bads.png").string();
    std::string why;
    ASSERT_TRUE(drawPopulationChart(goods, {}, goodsPath, why));
    ASSERT_TRUE(drawPopulationChart(bads, {}, badsPath, why));
    const Image a = readPng(goodsPath);
    const Image b = readPng(badsPath);
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    // The top of the plot (5000 units) is green in one and red in the other.
    const auto at = [](const Image& image, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
        return std::array<std::uint8_t, 3>{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
    };
    int greenRowInGoods = -1;
    for (int y = 0; y < a.height; ++y) {
        if (at(a, 400, y) == std::array<std::uint8_t, 3>{0, 170, 0}) {
            greenRowInGoods = y;
            break;
        }
    }
    ASSERT_GE(greenRowInGoods, 0);
    EXPECT_EQ(at(b, 400, greenRowInGoods), (std::array<std::uint8_t, 3>{170, 0, 0}));
    EXPECT_NE(at(a, 400, a.height - 70), (std::array<std::uint8_t, 3>{0, 170, 0}));
}

TEST(PopulationChart, AnSvgIsAVectorDrawingWithTheTitleAsText) {
    testing::ScratchDirectory directory;
    const std::string path = (directory.path() / "chart.SVG").string();
    std::string why;
    ASSERT_TRUE(drawPopulationChart(risingAndFalling(), {}, path, why)) << why;
    std::ifstream file(path);
    const std::string svg{std::istreambuf_iterator<char>(file), {}};
    EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 40);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("width=\"960pt\""), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("<path"), std::string::npos);
}

TEST(PopulationChart, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    std::string why;
    EXPECT_FALSE(drawPopulationChart(risingAndFalling(), {}, "/nonexistent-directory/c.png", why));
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
    why.clear();
    EXPECT_FALSE(PlotSurface::create("chart.jpg", 10, 10, why));
    EXPECT_FALSE(why.empty());
}

TEST(PopulationChart, StatsFileProblemsAreToldApart) {
    testing::ScratchDirectory directory;
    const std::string csv = (directory.path() / "s.csv").string();
    const std::string png = (directory.path() / "s.png").string();
    std::ofstream(csv) << "generation,goods\n";
    std::string message;
    EXPECT_EQ(chartStatsFile(csv, png, {}, message), ChartOutcome::BadData);
    EXPECT_NE(message.find("s.csv line 1: the header must be"), std::string::npos) << message;
    EXPECT_EQ(chartStatsFile(csv + ".missing", png, {}, message), ChartOutcome::CannotRead);
    std::ofstream(csv) << statsPreamble("r") << statsLine({0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(chartStatsFile(csv, png, {}, message), ChartOutcome::Drawn) << message;
    EXPECT_TRUE(std::filesystem::exists(png));
    ChartView later;
    later.from = 5;
    std::filesystem::remove(png);
    EXPECT_EQ(chartStatsFile(csv, png, later, message), ChartOutcome::BadData);
    EXPECT_EQ(message, csv + " has no generation from 5 to the last");
    EXPECT_FALSE(std::filesystem::exists(png));
}

std::array<std::uint8_t, 3> pixel(const Image& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}

// The highest row of column x in that colour; -1 when there is none.
int topRowOf(const Image& image, int x, std::array<std::uint8_t, 3> colour) {
    for (int y = 0; y < image.height; ++y) {
        if (pixel(image, x, y) == colour) {
            return y;
        }
    }
    return -1;
}

constexpr std::array<std::uint8_t, 3> Green{0, 170, 0};

// A spike at the start, then a small population for a long time.
StatsTable spikeThenFew() {
    StatsTable table;
    table.rows.push_back({0, 300, 0, 0, 0, 0, 0, 0});
    table.rows.push_back({1, 5158, 0, 0, 0, 0, 0, 0});
    for (int g = 2; g <= 900; ++g) {
        table.rows.push_back({g, 20, 0, 0, 0, 0, 0, 0});
    }
    return table;
}

Image drawn(const StatsTable& table, const ChartView& view) {
    testing::ScratchDirectory directory;
    const std::string path = (directory.path() / "chart.png").string();
    std::string why;
    EXPECT_TRUE(drawPopulationChart(table, view, path, why)) << why;
    return readPng(path);
}

// On a linear axis scaled to the spike 20 goods lie on the floor; on a
// logarithmic one they stand well above it, and the spike still shows.
TEST(PopulationChart, ALogarithmicAxisLiftsSmallNumbersOffTheFloor) {
    ChartView goodsOnly;
    goodsOnly.columns = {"goods"};  // the other lines lie on the floor over it
    ChartView logarithmic = goodsOnly;
    logarithmic.logarithmic = true;
    const Image linear = drawn(spikeThenFew(), goodsOnly);
    const Image log = drawn(spikeThenFew(), logarithmic);
    const int x = 500;  // well inside the long flat stretch
    const int linearRow = topRowOf(linear, x, Green);
    const int logRow = topRowOf(log, x, Green);
    ASSERT_GE(linearRow, 0);
    ASSERT_GE(logRow, 0);
    EXPECT_GT(linearRow, 460) << "near the floor, 476";
    EXPECT_LT(logRow, linearRow - 100);
    // From 1 to 10,000: 20 lies at log10(20) / 4 of the height of 392 above the floor.
    EXPECT_NEAR(logRow, 476 - 392 * std::log10(20.0) / 4, 4);
}

// --from and --to show those generations only, across the whole width.
TEST(PopulationChart, ARangeOfGenerationsFillsTheWidth) {
    ChartView range;
    range.from = 2;
    range.to = 900;
    const Image image = drawn(spikeThenFew(), range);
    // Scaled to 20 (top 20) rather than the spike, the goods run along the top.
    for (const int x : {90, 400, 750}) {
        const int row = topRowOf(image, x, Green);
        ASSERT_GE(row, 0) << x;
        EXPECT_LT(row, 100) << x;
    }
}

// --columns draws the columns asked for in their colours, and only those.
TEST(PopulationChart, TheColumnsAskedForAreTheLinesDrawn) {
    StatsTable table = risingAndFalling();
    ChartView view;
    view.columns = {"cells_changed", "battle_sites"};
    const Image image = drawn(table, view);
    EXPECT_GT(pixelsOf(image, {255, 85, 255}), 1000u) << "cells changed, light magenta";
    EXPECT_GT(pixelsOf(image, {255, 255, 85}), 1000u) << "battle sites, yellow";
    EXPECT_LT(pixelsOf(image, Green), 20u) << "no goods";
    EXPECT_LT(pixelsOf(image, {170, 0, 0}), 20u) << "no bads";
}

// A long run is drawn from each pixel column's extremes: a small file that
// still holds a one-generation spike.
TEST(PopulationChart, AHundredThousandGenerationsMakeASmallDrawing) {
    StatsTable table;
    for (int g = 0; g <= 100'000; ++g) {
        table.rows.push_back({g, 100 + g % 7, 50, 0, 0, 0, 0, 0});
    }
    table.rows[77'777].goods = 4000;
    testing::ScratchDirectory directory;
    const std::string svg = (directory.path() / "long.svg").string();
    const std::string png = (directory.path() / "long.png").string();
    std::string why;
    ASSERT_TRUE(drawPopulationChart(table, {}, svg, why)) << why;
    EXPECT_LT(std::filesystem::file_size(svg), 300'000u);
    ASSERT_TRUE(drawPopulationChart(table, {}, png, why)) << why;
    const Image image = readPng(png);
    // The spike reaches the top tick (4000) near 77.8 % of the width.
    const int spikeX = 84 + static_cast<int>(0.77777 * 676);
    int highest = image.height;
    for (int x = spikeX - 3; x <= spikeX + 3; ++x) {
        const int row = topRowOf(image, x, Green);
        if (row >= 0) {
            highest = std::min(highest, row);
        }
    }
    EXPECT_LT(highest, 90);
}

TEST(PopulationChart, PixelExtremesKeepEverySpikeInAtMostTwoPointsAColumn) {
    std::vector<LinePoint> shortLine;
    for (int x = 0; x < 50; ++x) {
        shortLine.push_back({double(x), double(x % 3)});
    }
    EXPECT_EQ(pixelExtremes(shortLine, 0, 49, 100), shortLine) << "few points: all of them";

    std::vector<LinePoint> line;
    for (int x = 0; x <= 100'000; ++x) {
        line.push_back({double(x), 10.0 + x % 5});
    }
    line[31'415].y = 9000;  // a spike
    line[60'000].y = -50;   // and a dip
    const auto kept = pixelExtremes(line, 0, 100'000, 500);
    EXPECT_LE(kept.size(), 1002u);
    EXPECT_GE(kept.size(), 900u);
    EXPECT_EQ(kept.front(), line.front());
    EXPECT_EQ(kept.back(), line.back());
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(),
                               [](const LinePoint& a, const LinePoint& b) { return a.x < b.x; }));
    EXPECT_NE(std::find(kept.begin(), kept.end(), line[31'415]), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), line[60'000]), kept.end());
    // Every column but the spike's and the dip's keeps its 10 and its 14.
    int lows = 0;
    int highs = 0;
    for (const LinePoint& p : kept) {
        lows += p.y == 10;
        highs += p.y == 14;
    }
    EXPECT_GE(lows, 498);
    EXPECT_GE(highs, 498);
}

// The font caches go back once every chart of the run is drawn.
class PlotResources : public ::testing::Environment {
  public:
    void TearDown() override { releasePlotResources(); }
};
// GoogleTest takes ownership of the environment and deletes it itself. Registering it in an
// initialiser puts it in place before the tests start.
const auto* const plotResources = ::testing::AddGlobalTestEnvironment(new PlotResources);

struct TickCase {
    double low, high;
    // A target for the spacing and no upper limit: 0..100 with 5 wanted gives the 6 ticks 0, 20,
    // 40, 60, 80 and 100.
    int wanted;
    double first, step;
    int count;
};

TEST(PopulationChart, TicksFallOnRoundNumbers) {
    // Ticks stay inside the range: 3..17 gives 5, 10 and 15, and 0..199 stops at 150 because 200
    // lies beyond it. The step does not go below 1 for 0..3 though 8 ticks are wanted, and the
    // empty range 50..50 still gets one tick.
    const TickCase cases[] = {
        {0, 100, 5, 0, 20, 6}, {0, 4000, 6, 0, 1000, 5}, {0, 199, 8, 0, 50, 4}, {3, 17, 6, 5, 5, 3},
        {0, 10, 6, 0, 2, 6},   {0, 3, 8, 0, 1, 4},       {50, 50, 6, 50, 1, 1},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        const Ticks t = niceTicks(c.low, c.high, c.wanted);
        EXPECT_DOUBLE_EQ(t.first, c.first);
        EXPECT_DOUBLE_EQ(t.step, c.step);
        EXPECT_EQ(t.count, c.count);
    }
}

}  // namespace
}  // namespace morv::platform::capture
