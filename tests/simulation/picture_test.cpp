/*
 * Checks how a coordinate folds at an edge, how a picture is cleared and how a generation is
 * committed. Clearing and committing work on the field cells, 0 to FieldMax each way, and must
 * leave the one-cell ring around them alone, so the tests put telling states in that ring first.
 * The commit tests fill nextPicture, commit, then read currentPicture. A byte in the field that is
 * no cell state must stop the commit, by process exit or, where asked for, by exception.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "field_fixture.hpp"
#include "platform/pc/run_time.hpp"
#include "support/case_names.hpp"

namespace morv::simulation::testing {
namespace {

class WrapCoordinate : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WrapCoordinate, FoldsOnceAtEachEdge) {
    auto [v, expected] = GetParam();
    EXPECT_EQ(wrapCoordinate(static_cast<std::int16_t>(v)), expected) << "v = " << v;
}

// Below 0 always gives 100 and above 100 always gives 0, however far out:
// a single fold, not a remainder.
INSTANTIATE_TEST_SUITE_P(
    Values, WrapCoordinate,
    ::testing::Values(std::pair{-1, 100}, std::pair{-2, 100}, std::pair{-3, 100},
                      std::pair{-32768, 100}, std::pair{101, 0}, std::pair{102, 0},
                      std::pair{103, 0}, std::pair{32767, 0}, std::pair{0, 0}, std::pair{1, 1},
                      std::pair{50, 50}, std::pair{99, 99}, std::pair{100, 100}),
    [](const auto& info) {
        // Names must be unique within a suite, so the text has to keep cases such as -1 and 1
        // apart.
        return morv::testing::caseName("at " + std::to_string(info.param.first));
    });

bool onBorderRing(int x, int y) {
    return x == PictureFirst || x == PictureLast || y == PictureFirst || y == PictureLast;
}

// Every cell starts as Bad, so a field cell that was missed and a ring cell that was cleared would
// both show.
TEST(ClearPicture, EmptiesTheFieldAndLeavesTheBorderRing) {
    Picture p;
    p.cells.fill(Bad);
    clearPicture(p);
    int emptyCells = 0;
    for (int x = PictureFirst; x <= PictureLast; ++x) {
        for (int y = PictureFirst; y <= PictureLast; ++y) {
            if (onBorderRing(x, y)) {
                EXPECT_EQ(p(x, y), Bad) << x << "," << y;
            } else {
                EXPECT_EQ(p(x, y), Empty) << x << "," << y;
                ++emptyCells;
            }
        }
    }
    // Guards the ring test itself: 103 x 103 cells less the 408 of the ring leave 10201.
    EXPECT_EQ(emptyCells, 101 * 101);
}

class CommitGeneration : public FieldTest {};

TEST_F(CommitGeneration, CopiesTheFieldButNotTheBorderRing) {
    // Every state somewhere, the corners included.
    place(nextPicture, 0, 0, {"01234", "43210"});
    place(nextPicture, 98, 99, {"123", "412"});
    place(nextPicture, 50, 50, '3');
    // The two pictures differ along the left column and the bottom row of the ring, so copying
    // either would change currentPicture.
    for (int v = PictureFirst; v <= PictureLast; ++v) {
        currentPicture(PictureFirst, v) = Good;
        nextPicture(PictureFirst, v) = Bad;
        currentPicture(v, PictureLast) = MilitaryGood;
        nextPicture(v, PictureLast) = MilitaryBad;
    }
    currentPicture(7, 7) = Bad;  // overwritten by the '0' of nextPicture

    commitGeneration();

    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            ASSERT_EQ(currentPicture(x, y), nextPicture(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(currentPicture(7, 7), Empty);
    for (int v = PictureFirst; v <= PictureLast; ++v) {
        EXPECT_EQ(currentPicture(PictureFirst, v), Good) << v;
    }
    // Starts at 0 because the corner (PictureFirst, PictureLast) ends up Good: the set-up writes
    // it as a row cell at the first v and again as a column cell at the last.
    for (int v = 0; v <= PictureLast; ++v) {
        EXPECT_EQ(currentPicture(v, PictureLast), MilitaryGood) << v;
    }
}

// The range check must skip the ring as the copy does; otherwise either of these bytes would stop
// the commit.
TEST_F(CommitGeneration, IgnoresAForeignByteInTheBorderRing) {
    nextPicture(PictureLast, 40) = 'x';
    nextPicture(PictureFirst, PictureFirst) = '\0';
    commitGeneration();
    EXPECT_EQ(currentPicture(PictureLast, 40), Empty);
}

struct ForeignCell {
    int x, y;
    char value;
};

std::ostream& operator<<(std::ostream& out, const ForeignCell& c) {
    // Going through unsigned char prints '\xff' as 255 even where char is signed, and '\0' as a
    // readable 0.
    return out << "byte " << static_cast<int>(static_cast<unsigned char>(c.value)) << " at " << c.x
               << "," << c.y;
}

class CommitForeignCell : public FieldTest, public ::testing::WithParamInterface<ForeignCell> {};

// The statement runs in a child process, so redirecting its standard output does not affect the
// test program. Flushing first keeps text already buffered out of the stream the death test
// matches.
TEST_P(CommitForeignCell, StopsWithRangeError) {
    const auto [x, y, value] = GetParam();
    nextPicture(x, y) = value;
    // The stop writes to standard output; send it where the death test reads.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(2, 1);
            commitGeneration();
        },
        ::testing::ExitedWithCode(201), "Runtime error 201 at ");
}

// Where a library asks for exceptions, the same stop is one, and the process goes on.
TEST_P(CommitForeignCell, ThrowsWhereALibraryAsks) {
    const auto [x, y, value] = GetParam();
    nextPicture(x, y) = value;
    const platform::RuntimeErrorsThrown thrown;
    try {
        commitGeneration();
        // Reached only when the commit returns normally, so a commit that accepts the byte cannot
        // pass unnoticed.
        FAIL() << "the commit took a foreign byte";
    } catch (const platform::RuntimeErrorStop& stop) {
        EXPECT_EQ(stop.code(), platform::RuntimeErrors::RangeError);
    }
}

// The bytes just outside '0'..'4' and others, at the first, an inner and the last field cell.
INSTANTIATE_TEST_SUITE_P(Cells, CommitForeignCell,
                         ::testing::Values(ForeignCell{0, 0, '/'}, ForeignCell{0, 0, '5'},
                                           ForeignCell{37, 64, '\0'}, ForeignCell{37, 64, 'A'},
                                           ForeignCell{100, 100, '5'},
                                           ForeignCell{100, 100, '\xff'}),
                         morv::testing::PrintedName{});

}  // namespace
}  // namespace morv::simulation::testing
