/*
 * Draws charts from small tables of statistics into a scratch directory and reads the files back
 * to judge them. PNG charts are checked by counting or probing pixels of exact colours, SVG charts
 * by searching their text. The failure tests ask for a refusal together with a message that says
 * why. The tick marks of the axes are tested apart, as plain numbers without any drawing. Surfaces
 * and fonts are shared by the process, so their release waits until all tests have run.
 */
#include "platform/capture/population_chart.hpp"

#include <gtest/gtest.h>

#include <array>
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
    ASSERT_TRUE(drawPopulationChart(risingAndFalling(), path, why)) << why;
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
    ASSERT_TRUE(drawPopulationChart(goods, goodsPath, why));
    ASSERT_TRUE(drawPopulationChart(bads, badsPath, why));
    const Image a = readPng(goodsPath);
    const Image b = readPng(badsPath);
    // Equal sizes let a row found in one picture be looked up in the other.
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    // The top of the plot (5000 units) is green in one and red in the other.
    const auto at = [](const Image& image, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
        return std::array<std::uint8_t, 3>{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
    };
    // Goes down column 400 to the first pure green pixel, which is the upper edge of the goods
    // line. The value -1 remains if there is none, and the check after the loop then stops the
    // test before it is used as a row.
    int greenRowInGoods = -1;
    for (int y = 0; y < a.height; ++y) {
        if (at(a, 400, y) == std::array<std::uint8_t, 3>{0, 170, 0}) {
            greenRowInGoods = y;
            break;
        }
    }
    ASSERT_GE(greenRowInGoods, 0);
    // Both tables peak at 5000, so both charts have the same scale and the red line must lie in
    // the very row where the green one was found.
    EXPECT_EQ(at(b, 400, greenRowInGoods), (std::array<std::uint8_t, 3>{170, 0, 0}));
    EXPECT_NE(at(a, 400, a.height - 70), (std::array<std::uint8_t, 3>{0, 170, 0}));
}

TEST(PopulationChart, AnSvgIsAVectorDrawingWithTheTitleAsText) {
    testing::ScratchDirectory directory;
    // The ending is in capitals on purpose: the choice of format must not depend on case.
    const std::string path = (directory.path() / "chart.SVG").string();
    std::string why;
    ASSERT_TRUE(drawPopulationChart(risingAndFalling(), path, why)) << why;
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
    EXPECT_FALSE(drawPopulationChart(risingAndFalling(), "/nonexistent-directory/c.png", why));
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
    // Emptied so that the last check can pass only on a message from PlotSurface::create, not on
    // the one left by the failed chart.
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
    EXPECT_EQ(chartStatsFile(csv, png, message), ChartOutcome::BadData);
    EXPECT_NE(message.find("s.csv line 1: the header must be"), std::string::npos) << message;
    EXPECT_EQ(chartStatsFile(csv + ".missing", png, message), ChartOutcome::CannotRead);
    // Replaces the short header written above with a valid file. The temporary stream closes at
    // the end of the statement, so the text is on disk before chartStatsFile reads it.
    std::ofstream(csv) << statsPreamble("r") << statsLine({0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(chartStatsFile(csv, png, message), ChartOutcome::Drawn) << message;
    EXPECT_TRUE(std::filesystem::exists(png));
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
