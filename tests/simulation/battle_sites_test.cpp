#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "field_fixture.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define MORV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORV_UNDER_ASAN 1
#endif
#endif

namespace morv::simulation::testing {
namespace {

class BattleSites : public FieldTest {};

TEST_F(BattleSites, StartWithTheSentinelAlone) {
    ASSERT_NE(battleSites, nullptr);
    EXPECT_EQ(battleSites->x, -1);
    EXPECT_EQ(battleSites->y, -1);
    EXPECT_EQ(battleSites->next, nullptr);
}

TEST_F(BattleSites, ReleaseLeavesNoStack) {
    releaseBattleSites();
    EXPECT_EQ(battleSites, nullptr);
}

TEST_F(BattleSites, PushLinksTheTopBelowTheNewRecord) {
    BattleSite* sentinel = battleSites;
    pushBattleSite(11, 9, battleSites);
    pushBattleSite(11, 10, battleSites);
    pushBattleSite(11, 11, battleSites);
    std::vector<std::pair<int, int>> fromTheTop;
    for (BattleSite* site = battleSites; site != sentinel; site = site->next) {
        fromTheTop.emplace_back(site->x, site->y);
    }
    EXPECT_EQ(fromTheTop, (std::vector<std::pair<int, int>>{{11, 11}, {11, 10}, {11, 9}}));

    mobiliseAroundBattleSites(battleSites);
    EXPECT_EQ(battleSites, sentinel);
}

TEST_F(BattleSites, WithoutSitesNothingChanges) {
    draw(48, 48, {"12", "21"});
    BattleSite* sentinel = battleSites;
    mobiliseAroundBattleSites(battleSites);
    EXPECT_EQ(battleSites, sentinel);
    EXPECT_EQ(unitsOf(nextPicture),
              (Units{{{48, 48}, Good}, {{49, 48}, Bad}, {{48, 49}, Bad}, {{49, 49}, Good}}));
}

TEST_F(BattleSites, PromotesPlainUnitsOfBothSidesInTheBlock) {
    // The 5 x 5 block around (50, 50) is rows 48..52 of columns 48..52; the ring
    // around it must stay as it is.
    place(nextPicture, 47, 47,
          {"1212121",  //
           "2012342",  //
           "1123401",  //
           "2340122",  //
           "1401231",  //
           "2123402",  //
           "1212121"});
    const Units before = unitsOf(nextPicture);
    pushBattleSite(50, 50, battleSites);
    mobiliseAroundBattleSites(battleSites);
    EXPECT_EQ(rowsOf(nextPicture, 47, 47, 7, 7), (std::vector<std::string>{"1212121",  //
                                                                           "2034342",  //
                                                                           "1343401",  //
                                                                           "2340342",  //
                                                                           "1403431",  //
                                                                           "2343402",  //
                                                                           "1212121"}));
    EXPECT_EQ(unitsOf(nextPicture).size(), before.size());  // nothing outside the window
}

// Which cells a site reaches: every field cell holds a plain unit, and the
// promoted ones are compared with the columns and rows listed.
struct ReachCase {
    int x, y;
    std::vector<int> columns, rows;
};

std::ostream& operator<<(std::ostream& out, const ReachCase& c) {
    return out << "site " << c.x << "," << c.y;
}

class MobilisationReach : public FieldTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(MobilisationReach, FoldsOnceAtTheEdges) {
    const ReachCase& c = GetParam();
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            nextPicture(x, y) = (x + y) % 2 == 0 ? Good : Bad;
        }
    }
    pushBattleSite(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), battleSites);
    mobiliseAroundBattleSites(battleSites);

    std::set<std::pair<int, int>> promoted, expected;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            CellState plain = (x + y) % 2 == 0 ? Good : Bad;
            CellState military = plain == Good ? MilitaryGood : MilitaryBad;
            CellState now = nextPicture(x, y);
            ASSERT_TRUE(now == plain || now == military) << x << "," << y << ": " << now;
            if (now == military) {
                promoted.emplace(x, y);
            }
        }
    }
    for (int x : c.columns) {
        for (int y : c.rows) {
            expected.emplace(x, y);
        }
    }
    EXPECT_EQ(promoted, expected) << "site " << c.x << "," << c.y;
    EXPECT_EQ(nextPicture(-1, c.y), Empty);  // the border ring is never reached
}

INSTANTIATE_TEST_SUITE_P(
    Sites, MobilisationReach,
    ::testing::Values(ReachCase{50, 50, {48, 49, 50, 51, 52}, {48, 49, 50, 51, 52}},
                      ReachCase{0, 0, {100, 0, 1, 2}, {100, 0, 1, 2}},  // 16 cells, not 25
                      ReachCase{100, 100, {98, 99, 100, 0}, {98, 99, 100, 0}},
                      ReachCase{100, 0, {98, 99, 100, 0}, {100, 0, 1, 2}},
                      ReachCase{0, 100, {100, 0, 1, 2}, {98, 99, 100, 0}},
                      ReachCase{1, 1, {100, 0, 1, 2, 3}, {100, 0, 1, 2, 3}},
                      ReachCase{99, 99, {97, 98, 99, 100, 0}, {97, 98, 99, 100, 0}},
                      ReachCase{0, 50, {100, 0, 1, 2}, {48, 49, 50, 51, 52}},
                      ReachCase{50, 100, {48, 49, 50, 51, 52}, {98, 99, 100, 0}},
                      ReachCase{2, 98, {0, 1, 2, 3, 4}, {96, 97, 98, 99, 100}}));

TEST_F(BattleSites, NeighbouringSitesGiveTheSameResultInEitherOrder) {
    auto fill = [] {
        nextPicture.cells.fill(Empty);
        place(nextPicture, 47, 47,
              {"1221211",  //
               "2111122",  //
               "1203021",  //
               "2141222",  //
               "1122121"});
    };
    fill();
    pushBattleSite(50, 49, battleSites);
    pushBattleSite(51, 49, battleSites);
    mobiliseAroundBattleSites(battleSites);
    Units oneOrder = unitsOf(nextPicture);

    fill();
    pushBattleSite(51, 49, battleSites);
    pushBattleSite(50, 49, battleSites);
    mobiliseAroundBattleSites(battleSites);
    EXPECT_EQ(unitsOf(nextPicture), oneOrder);

    Picture expected;
    expected.cells.fill(Empty);
    place(expected, 47, 47,
          {"1443433",  //
           "2333344",  //
           "1403043",  //
           "2343444",  //
           "1344343"});
    EXPECT_EQ(oneOrder, unitsOf(expected));
}

// The whole step leaves only the sentinel, however many cells fought.
TEST_F(BattleSites, StepEndsWithTheSentinelOnTop) {
    BattleSite* sentinel = battleSites;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            currentPicture(x, y) = (x + y) % 2 == 0 ? Good : MilitaryBad;
        }
    }
    nextPicture = currentPicture;
    computeGeneration();
    EXPECT_EQ(battleSites, sentinel);
    EXPECT_EQ(battleSites->x, -1);
}

// The address space in use now, from the kernel's own account.
rlim_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

void pushUntilTheHeapIsExhausted() {
    constexpr rlim_t Headroom = 64u << 20;
    rlimit limit{};
    limit.rlim_cur = addressSpaceInUse() + Headroom;
    limit.rlim_max = limit.rlim_cur;
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        std::perror("setrlimit");
        return;
    }
    for (;;) {
        pushBattleSite(1, 1, battleSites);
    }
}

TEST_F(BattleSites, ExhaustedHeapStopsWithError203) {
#ifdef MORV_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves the address space this test limits";
#endif
    EXPECT_EXIT(
        {
            // The stop writes to standard output; send it where the death test reads.
            std::fflush(stdout);
            dup2(2, 1);
            pushUntilTheHeapIsExhausted();
        },
        ::testing::ExitedWithCode(203), "Runtime error 203 at ");
}

}  // namespace
}  // namespace morv::simulation::testing
