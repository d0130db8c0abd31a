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

// Five values from one generator show that its state advances correctly between calls; the last
// check shows that a zero seed is usable too.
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

// Counts field cells only, so the four counts add up to 10201 whatever the border ring holds.
// Military units and foreign bytes land in other.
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

// Reads count cells downwards from firstY as one string of state digits. The caller keeps the
// range inside the field: 20 cells from 81 end at row 100.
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
    // These are the last 20 cells drawn, so one draw too many or too few anywhere before them
    // would shift the string.
    EXPECT_EQ(column(p, 100, 81, 20), "20102000002100000200");
    Counts c = countField(p);
    EXPECT_EQ(c.goods, 1458);
    EXPECT_EQ(c.bads, 1563);
    EXPECT_EQ(c.other, 0);

    // Refills the same picture with an explicit share: goods lie below 0.6 * 0.25 = 0.15 and bads
    // from there up to 0.6, so about 1530 and 4590 are expected.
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
    // This seed differs from the one above in its lowest bit only, yet the field must come out
    // unrelated.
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
    // Density 1 fills the whole field, and MilitaryGood is a state the fill does not produce, so a
    // ring cell that was written would show.
    fillRandomField(p, 1.0, 3);
    for (int i = PictureFirst; i <= PictureLast; ++i) {
        EXPECT_EQ(p(PictureFirst, i), MilitaryGood);
        EXPECT_EQ(p(PictureLast, i), MilitaryGood);
        EXPECT_EQ(p(i, PictureFirst), MilitaryGood);
        EXPECT_EQ(p(i, PictureLast), MilitaryGood);
    }
    // Zero here means that no field cell kept its old MilitaryGood.
    EXPECT_EQ(countField(p).other, 0);
}

// The expected shares are density * goodShare and density * (1 - goodShare), after both inputs are
// limited to 0..1. Density 0.5 with share 0.8 gives 0.4 goods and 0.1 bads.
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
    // Fixed seeds keep the result the same on every run, so the tolerance cannot fail by chance
    // now and then.
    for (std::uint64_t seed : {1u, 2u, 99u, 123456789u}) {
        Picture p;
        fillRandomField(p, dc.density, seed, dc.goodShare);
        Counts c = countField(p);
        EXPECT_EQ(c.other, 0);
        EXPECT_EQ(c.empty + c.goods + c.bads, 10201);
        for (auto [count, share] :
             {std::pair{c.goods, dc.expectedGoods}, std::pair{c.bads, dc.expectedBads}}) {
            const double mean = share * Cells;
            // Five times the binomial standard deviation. A share of 0.15 gives a mean of about
            // 1530 and a spread of about 180; a share of 0 or 1 gives a spread of 0, so the count
            // must match exactly.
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

namespace morv::simulation {
namespace {

// Worked out from the documented draw (a cell's k is the top 64 bits of the
// output times the cells left): a change to the rule or the order shows here.
TEST(FillExactField, MatchesTheDocumentedDrawExactly) {
    Picture p;
    fillExactField(p, 0.3, 42);
    EXPECT_EQ(column(p, 0, 0, 20), "02201020002000021010");
    EXPECT_EQ(column(p, 100, 81, 20), "11101000021122000110");
    fillExactField(p, 0.6, 7, 0.25);
    EXPECT_EQ(column(p, 50, 0, 20), "00020020012220020020");
}

struct ExactCase {
    double density;
    double goodShare;
    int goods;
    int bads;
};

class FillExactFieldCounts : public ::testing::TestWithParam<ExactCase> {};

// Exactly the numbers asked for, whatever the seed, spread over the whole field
// rather than bunched where the draw starts or ends.
TEST_P(FillExactFieldCounts, HoldsExactlyTheUnitsAskedFor) {
    const ExactCase& e = GetParam();
    EXPECT_EQ(exactCounts(e.density, e.goodShare).goods, e.goods);
    EXPECT_EQ(exactCounts(e.density, e.goodShare).bads, e.bads);
    for (const std::uint64_t seed : {1u, 2u, 99u, 123456789u}) {
        Picture p;
        p.cells.fill(MilitaryBad);
        fillExactField(p, e.density, seed, e.goodShare);
        const Counts c = countField(p);
        EXPECT_EQ(c.goods, e.goods) << "seed " << seed;
        EXPECT_EQ(c.bads, e.bads) << "seed " << seed;
        EXPECT_EQ(c.other, 0);
        int firstHalf = 0;
        for (int x = 0; x < 50; ++x) {
            for (int y = 0; y <= FieldMax; ++y) {
                firstHalf += p(x, y) != Empty;
            }
        }
        const double expected = (e.goods + e.bads) * 50.0 / 101.0;
        EXPECT_NEAR(firstHalf, expected, 5 * std::sqrt(expected) + 1) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FillExactFieldCounts,
    ::testing::Values(ExactCase{0.3, 0.5, 1530, 1530}, ExactCase{0.0, 0.5, 0, 0},
                      ExactCase{1.0, 0.5, 5101, 5100}, ExactCase{1.0, 1.0, 10201, 0},
                      ExactCase{0.05, 0.6, 306, 204}, ExactCase{0.6, 0.25, 1530, 4591},
                      // Out of range and NaN are taken into 0..1.
                      ExactCase{2.0, -1.0, 0, 10201}, ExactCase{std::nan(""), 0.5, 0, 0}));

TEST(FillExactField, OtherSeedsOtherArrangements) {
    Picture a;
    Picture b;
    fillExactField(a, 0.3, 5);
    fillExactField(b, 0.3, 6);
    int differing = 0;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            differing += a(x, y) != b(x, y);
        }
    }
    EXPECT_GT(differing, 3000);
}

}  // namespace
}  // namespace morv::simulation
