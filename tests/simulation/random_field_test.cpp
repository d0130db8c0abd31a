#include "simulation/random_field.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "simulation/picture.hpp"
#include "support/case_names.hpp"

namespace morv::simulation {
namespace {

TEST(SplitMix64, GivesThePublishedSequence) {
    SplitMix64 generator(1234567);
    const std::vector<std::uint64_t> expected = {6457827717110365317u, 3203168211198807973u,
                                                 9817491932198370423u, 4593380528125082431u,
                                                 16408922859458223821u};
    for (std::uint64_t value : expected) {
        EXPECT_EQ(generator.next(), value);
    }
    EXPECT_EQ(SplitMix64(0).next(), 0xe220a8397b1dcdafu);
}

struct Counts {
    int empty = 0;
    int goods = 0;
    int bads = 0;
    int other = 0;
};

Counts countField(const Picture& p) {
    Counts c;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            switch (p(x, y)) {
                case Empty:
                    ++c.empty;
                    break;
                case Good:
                    ++c.goods;
                    break;
                case Bad:
                    ++c.bads;
                    break;
                default:
                    ++c.other;
            }
        }
    }
    return c;
}

std::string column(const Picture& p, int x, int firstY, int count) {
    std::string s;
    for (int y = firstY; y < firstY + count; ++y) {
        s += p(x, y);
    }
    return s;
}

// Worked out by hand from the documented rule (one output per cell, x outer,
// top 53 bits against density * goodShare and density): a change to the
// generator, the order or the thresholds shows here.
TEST(FillRandomField, MatchesTheDocumentedDrawExactly) {
    Picture p;
    fillRandomField(p, 0.3, 42);
    EXPECT_EQ(column(p, 0, 0, 20), "02201020002000021010");
    EXPECT_EQ(column(p, 1, 0, 20), "20001202010202020000");
    EXPECT_EQ(column(p, 100, 81, 20), "20102000002100000200");
    Counts c = countField(p);
    EXPECT_EQ(c.goods, 1458);
    EXPECT_EQ(c.bads, 1563);
    EXPECT_EQ(c.other, 0);

    fillRandomField(p, 0.6, 7, 0.25);
    c = countField(p);
    EXPECT_EQ(c.goods, 1497);
    EXPECT_EQ(c.bads, 4678);
}

TEST(FillRandomField, SameSeedSamePictureWhateverWasThereBefore) {
    Picture clean;
    clean.cells.fill(Empty);
    Picture dirty;
    dirty.cells.fill(MilitaryBad);
    fillRandomField(clean, 0.45, 0xfeedfacecafebeefu);
    fillRandomField(dirty, 0.45, 0xfeedfacecafebeefu);
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            ASSERT_EQ(clean(x, y), dirty(x, y)) << x << "," << y;
        }
    }
    Picture other;
    fillRandomField(other, 0.45, 0xfeedfacecafebeeeu);
    int differing = 0;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            differing += other(x, y) != clean(x, y);
        }
    }
    // Two independent fields at 45 % differ in about 60 % of the cells.
    EXPECT_GT(differing, 5000);
}

TEST(FillRandomField, LeavesTheBorderRingAlone) {
    Picture p;
    p.cells.fill(MilitaryGood);
    fillRandomField(p, 1.0, 3);
    for (int i = PictureFirst; i <= PictureLast; ++i) {
        EXPECT_EQ(p(PictureFirst, i), MilitaryGood);
        EXPECT_EQ(p(PictureLast, i), MilitaryGood);
        EXPECT_EQ(p(i, PictureFirst), MilitaryGood);
        EXPECT_EQ(p(i, PictureLast), MilitaryGood);
    }
    EXPECT_EQ(countField(p).other, 0);
}

struct DensityCase {
    double density;
    double goodShare;
    double expectedGoods;  // share of the field
    double expectedBads;
};

std::ostream& operator<<(std::ostream& out, const DensityCase& c) {
    return out << "density " << c.density << " share " << c.goodShare;
}

class FillRandomFieldDensity : public ::testing::TestWithParam<DensityCase> {};

// Over several seeds the counts stay within five standard deviations of what
// the density and the share ask for; the ends of the range are exact.
TEST_P(FillRandomFieldDensity, GivesTheShareAskedFor) {
    const DensityCase& dc = GetParam();
    constexpr double Cells = 101.0 * 101.0;
    for (std::uint64_t seed : {1u, 2u, 99u, 123456789u}) {
        Picture p;
        fillRandomField(p, dc.density, seed, dc.goodShare);
        Counts c = countField(p);
        EXPECT_EQ(c.other, 0);
        EXPECT_EQ(c.empty + c.goods + c.bads, 10201);
        for (auto [count, share] :
             {std::pair{c.goods, dc.expectedGoods}, std::pair{c.bads, dc.expectedBads}}) {
            const double mean = share * Cells;
            const double spread = 5.0 * std::sqrt(Cells * share * (1.0 - share));
            EXPECT_NEAR(count, mean, spread)
                << "density " << dc.density << " share " << dc.goodShare << " seed " << seed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FillRandomFieldDensity,
    ::testing::Values(DensityCase{0.0, 0.5, 0.0, 0.0}, DensityCase{1.0, 0.5, 0.5, 0.5},
                      DensityCase{1.0, 1.0, 1.0, 0.0}, DensityCase{1.0, 0.0, 0.0, 1.0},
                      DensityCase{0.3, 0.5, 0.15, 0.15}, DensityCase{0.05, 0.5, 0.025, 0.025},
                      DensityCase{0.5, 0.8, 0.4, 0.1}, DensityCase{0.9, 0.3, 0.27, 0.63},
                      // Out of range and NaN are taken into 0..1.
                      DensityCase{-0.5, 0.5, 0.0, 0.0}, DensityCase{2.0, 0.5, 0.5, 0.5},
                      DensityCase{0.4, 7.0, 0.4, 0.0},
                      DensityCase{std::numeric_limits<double>::quiet_NaN(), 0.5, 0.0, 0.0}),
    morv::testing::PrintedName{});

}  // namespace
}  // namespace morv::simulation
