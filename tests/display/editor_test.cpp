/*
 * Drives the picture editor with scripted keys and pointer events, then compares the edited
 * picture and the screen with what they should be. A test hands its whole key list to edit, which
 * runs editPicture on currentPicture until a quitting key. The beforeEachKey hook runs whenever
 * the editor waits, so a snapshot taken there shows the effect of the keys before it, and the
 * first one shows the opening state. Picture and screen are checked apart because the editor draws
 * a cell at other moments than it stores it.
 */
#include "display/editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/board.hpp"
#include "platform/pc/crt.hpp"
#include "support/board_screen.hpp"
#include "support/file_fixtures.hpp"

namespace morv::display {
namespace {

using platform::ScanCodes::AltF10;
using platform::ScanCodes::Delete;
using platform::ScanCodes::Down;
using platform::ScanCodes::End;
using platform::ScanCodes::Home;
using platform::ScanCodes::Insert;
using platform::ScanCodes::Left;
using platform::ScanCodes::PgDn;
using platform::ScanCodes::PgUp;
using platform::ScanCodes::Right;
using platform::ScanCodes::Up;
using testing::cellRows;
using testing::Key;
using testing::rows;

// Keys with a scan code and keys with a character are kept apart because their numbers overlap:
// the code of Right is 77, which is also the letter 'M'.
Key ext(std::uint8_t code) {
    return Key::extended(code);
}
Key chr(char c) {
    return Key::character(c);
}

// The field cells that hold a state other than '0', as "x,y=state" items.
std::vector<std::string> placedCells(const simulation::Picture& p) {
    // Items come column by column, from top to bottom within a column, and expected lists must
    // follow that order: "98,60=2" stands before "99,3=1". The border cells outside 0 to 100 are
    // not looked at.
    std::vector<std::string> cells;
    for (int x = 0; x <= 100; ++x) {
        for (int y = 0; y <= 100; ++y) {
            if (p(x, y) != '0') {
                cells.push_back(std::to_string(x) + "," + std::to_string(y) + "=" + p(x, y));
            }
        }
    }
    return cells;
}

class Editor : public testing::BoardScreen {
  protected:
    // Edits currentPicture with these keys, one handed over each time the editor waits.
    void edit(std::vector<Key> keys) {
        // The list must end with a key that quits. The check below fails if an earlier key ended
        // the editing, which would leave later keys untested.
        scripted->keys.assign(keys.begin(), keys.end());
        editPicture(currentPicture);
        EXPECT_TRUE(scripted->keys.empty()) << "editing ended before the last key";
    }

    // Snapshots of a region of cells, taken each time the editor waits for a key.
    std::vector<std::string> watch(int left, int top, int width, int height) {
        std::vector<std::string> seen;
        scripted->beforeEachKey = [&seen, left, top, width, height] {
            seen.push_back(cellRows(left, top, width, height));
        };
        return seen;
    }
};

TEST_F(Editor, QuitAtOnceLeavesThePictureAndRedrawsTheFirstCellBlue) {
    std::vector<std::string> seen;
    scripted->beforeEachKey = [&seen] { seen.push_back(cellRows(0, 0, 2, 2)); };
    edit({chr('q')});

    ASSERT_EQ(seen.size(), 1U);
    // Taken before 'q' is handed over, so the yellow cursor is still there; quitting then paints
    // the cell in its state, which is blue for empty.
    EXPECT_EQ(seen[0], rows({"y.", ".."})) << "the cursor starts at cell (0, 0)";
    EXPECT_EQ(cellRows(0, 0, 2, 2), rows({"..", ".."}));
    EXPECT_TRUE(placedCells(currentPicture).empty());
}

// Where the cursor is after some keys: the cell that Insert then fills.
struct MoveCase {
    // Also becomes part of the test's name, so it must be unique and hold nothing but letters,
    // digits and underscores.
    const char* name;
    std::vector<Key> moves;
    // One item in the form that placedCells gives, such as "1,0=1" for a good at column 1, row 0.
    std::string expected;
};

// GoogleTest finds this function by the argument's type and prints the name in its messages
// instead of the raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorMoves : public Editor, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(EditorMoves, CursorEndsWhereInsertPutsTheGood) {
    // A copy, since GetParam returns a constant. The picture starts empty, so the one good placed
    // by Insert marks the cursor's cell.
    std::vector<Key> keys = GetParam().moves;
    keys.push_back(ext(Insert));
    keys.push_back(chr('q'));
    edit(keys);
    EXPECT_EQ(placedCells(currentPicture), std::vector<std::string>{GetParam().expected});
}

// A coordinate that leaves the field folds to the other side: -1 becomes 100 and 101 becomes 0,
// for column and row separately. The capital letters have the same numbers as the scan codes of
// the moving keys. M, M, P, Q, K, H, I, O, G lead from (0, 0) over (1, 0), (2, 0), (2, 1), (3, 2),
// (2, 2), (2, 1), (3, 0) and (2, 1) to (1, 0). Lower case letters do not move the cursor.
INSTANTIATE_TEST_SUITE_P(
    KeyTableAndFolds, EditorMoves,
    ::testing::Values(MoveCase{"Right", {ext(Right)}, "1,0=1"},
                      MoveCase{"Down", {ext(Down)}, "0,1=1"},
                      MoveCase{"PgDn", {ext(PgDn)}, "1,1=1"},
                      MoveCase{"RightThenLeft", {ext(Right), ext(Right), ext(Left)}, "1,0=1"},
                      MoveCase{"DownThenUp", {ext(Down), ext(Down), ext(Up)}, "0,1=1"},
                      MoveCase{"UpAtRowZeroGoesToRow100", {ext(Up)}, "0,100=1"},
                      MoveCase{"LeftAtColumnZeroGoesToColumn100", {ext(Left)}, "100,0=1"},
                      MoveCase{
                          "RightAtColumn100GoesToColumnZero", {ext(Left), ext(Right)}, "0,0=1"},
                      MoveCase{"DownAtRow100GoesToRowZero", {ext(Up), ext(Down)}, "0,0=1"},
                      MoveCase{"HomeAtTheCornerGoesToTheOppositeCorner", {ext(Home)}, "100,100=1"},
                      MoveCase{"PgDnAt100And100GoesTo0And0", {ext(Home), ext(PgDn)}, "0,0=1"},
                      MoveCase{"PgUpAt100And0GoesTo0And100", {ext(Left), ext(PgUp)}, "0,100=1"},
                      MoveCase{"EndAt0And100GoesTo100And0", {ext(Up), ext(End)}, "100,0=1"},
                      MoveCase{"PgUpAtTheCorner", {ext(PgUp)}, "1,100=1"},
                      MoveCase{"EndAtTheCorner", {ext(End)}, "100,1=1"},
                      MoveCase{"HomeInside", {ext(PgDn), ext(PgDn), ext(Home)}, "1,1=1"},
                      MoveCase{"CapitalLettersActAsTheKeysBesideThem",
                               {chr('M'), chr('M'), chr('P'), chr('Q'), chr('K'), chr('H'),
                                chr('I'), chr('O'), chr('G')},
                               "1,0=1"},
                      MoveCase{"OtherKeysDoNotMove",
                               {ext(Right), ext(59), chr(13), chr(27), chr('5'), chr('x'), chr('Z'),
                                chr(' '), chr('r'), chr('s'), chr('h'), ext(Right)},
                               "2,0=1"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(Editor, InsertAndDeleteDrawNothingUntilTheCursorLeaves) {
    std::vector<std::string> seen;
    std::vector<int> drawsPerKey;
    int lastCalls = 0;
    // The draws counted at one wait were made by the key before it; the first count holds the
    // opening cursor.
    scripted->beforeEachKey = [&] {
        seen.push_back(cellRows(9, 19, 4, 3));
        drawsPerKey.push_back(scripted->drawCalls - lastCalls);
        lastCalls = scripted->drawCalls;
    };
    // Ten Rights and twenty Downs are keys 0 to 29, so the first Insert is key 30 and its effect
    // shows in snapshot 31.
    std::vector<Key> keys(10, ext(Right));
    keys.insert(keys.end(), 20, ext(Down));
    keys.push_back(ext(Insert));  // (10, 20)
    keys.push_back(ext(Right));   // to (11, 20)
    keys.push_back(ext(Insert));
    keys.push_back(ext(Delete));
    keys.push_back(ext(Right));  // to (12, 20)
    keys.push_back(chr('q'));
    edit(keys);

    EXPECT_EQ(currentPicture(10, 20), '1');
    // Insert and Delete both went to this cell, and the later one wins.
    EXPECT_EQ(currentPicture(11, 20), '2');
    // The snapshot before key n shows the screen after key n - 1.
    const std::size_t afterFirstInsert = 31;
    EXPECT_EQ(seen[afterFirstInsert],
              rows({"....", ".y..", "...."}));  // the good is under the cursor
    EXPECT_EQ(drawsPerKey[afterFirstInsert], 0);
    EXPECT_EQ(seen[afterFirstInsert + 1], rows({"....", ".gy.", "...."}));
    EXPECT_EQ(drawsPerKey[afterFirstInsert + 1], 2)
        << "a move redraws the cell left and the cursor";
    EXPECT_EQ(seen[afterFirstInsert + 3], rows({"....", ".gy.", "...."}));
    // The two counts belong to the Insert and the Delete on (11, 20): both change the picture,
    // neither draws.
    EXPECT_EQ(drawsPerKey[afterFirstInsert + 2] + drawsPerKey[afterFirstInsert + 3], 0);
    EXPECT_EQ(seen[afterFirstInsert + 4], rows({"....", ".gry", "...."}));
    EXPECT_EQ(cellRows(9, 19, 4, 3), rows({"....", ".gr.", "...."})) << "no cursor left at the end";
}

TEST_F(Editor, QuitDrawsTheCellUnderTheCursorInItsState) {
    edit({ext(Right), ext(Delete), chr('q')});
    EXPECT_EQ(cellRows(0, 0, 3, 1), rows({".r."}));

    // The second session goes on with the same picture and screen, but its cursor starts at (0, 0)
    // again. chr(AltF10) is the character with that key's number, which is 'q', so it quits too.
    edit({ext(Down), ext(Insert), ext(0), chr(AltF10)});
    EXPECT_EQ(cellRows(0, 0, 3, 2), rows({".r.", "g.."}));
}

TEST_F(Editor, OnlyLowerCaseQOrAltF10Ends) {
    // Capital Q moves down-right; after it the editor still reads keys.
    edit({chr('Q'), chr('R'), ext(AltF10)});
    EXPECT_EQ(placedCells(currentPicture), std::vector<std::string>{"1,1=1"});
}

TEST_F(Editor, CapitalRAndSPlaceUnitsAsInsertAndDelete) {
    // 'R' and 'S' have the same numbers as the scan codes of Insert and Delete.
    edit({chr('R'), ext(Right), chr('S'), chr('q')});
    EXPECT_EQ(placedCells(currentPicture), (std::vector<std::string>{"0,0=1", "1,0=2"}));
}

TEST_F(Editor, BackspaceStepsLeftAndClearsTheCellSteppedOn) {
    testing::drawRows(currentPicture, 3, 7, {"112"});  // (3..5, 7)
    // From (0, 0) to (5, 7), then Backspace.
    std::vector<Key> keys(5, ext(Right));
    // The way runs along row 0 and then down column 5, so (3, 7) and (4, 7) are not visited before
    // the Backspace. That is key 12, and its effect shows in snapshot 13.
    keys.insert(keys.end(), 7, ext(Down));
    keys.push_back(chr(8));
    keys.push_back(ext(Right));
    keys.push_back(chr('q'));
    std::vector<std::string> seen;
    scripted->beforeEachKey = [&] { seen.push_back(cellRows(2, 7, 5, 1)); };
    edit(keys);

    // Backspace clears the cell it lands on and neither the one it leaves nor the one beyond.
    EXPECT_EQ(currentPicture(3, 7), '1');
    EXPECT_EQ(currentPicture(4, 7), '0');
    EXPECT_EQ(currentPicture(5, 7), '2');
    // After the Backspace: the cursor on (4, 7), (5, 7) redrawn red from its state.
    EXPECT_EQ(seen[13], rows({"..yr."}));
    // (4, 7) shows blue once left; (3, 7) was never visited and still shows the square.
    EXPECT_EQ(cellRows(2, 7, 5, 1), rows({"...r."}));
}

TEST_F(Editor, BackspaceInColumnZeroClearsColumn100WhereTheCursorLands) {
    testing::drawRows(currentPicture, 99, 7, {"11"});
    currentPicture(-1, 7) = '1';  // the border cell is storage only and stays as it is
    std::vector<Key> keys(7, ext(Down));
    keys.push_back(ext(Insert));  // (0, 7)
    keys.push_back(chr(8));
    keys.push_back(chr('q'));
    std::vector<std::string> seen;
    // The two pieces together read like a picture of two rows, so one string shows both ends of
    // row 7.
    scripted->beforeEachKey = [&] { seen.push_back(cellRows(99, 7, 2, 1) + cellRows(0, 7, 1, 1)); };
    edit(keys);

    EXPECT_EQ(currentPicture(100, 7), '0');
    EXPECT_EQ(currentPicture(99, 7), '1');
    EXPECT_EQ(currentPicture(0, 7), '1');
    EXPECT_EQ(currentPicture(-1, 7), '1');
    EXPECT_EQ(seen[9], rows({".y", "g"})) << "cursor on (100, 7), (0, 7) redrawn green";
    // (100, 7) is blue because it was cleared. (99, 7) holds a good but was never visited, and the
    // editor does not draw the given picture when it starts.
    EXPECT_EQ(cellRows(99, 7, 2, 1), rows({".."}));
}

TEST_F(Editor, IgnoredKeysDrawNothing) {
    std::vector<int> drawsPerKey;
    int lastCalls = 0;
    scripted->beforeEachKey = [&] {
        drawsPerKey.push_back(scripted->drawCalls - lastCalls);
        lastCalls = scripted->drawCalls;
    };
    // The seven counts belong to the seven waits, so the last one covers ext(68). What 'q' draws
    // comes after the last wait and is not counted.
    edit({ext(59), chr(13), chr(27), chr('7'), chr('a'), ext(68), chr('q')});
    // The first entry is the cursor drawn at the start; every key after it drew nothing.
    ASSERT_EQ(drawsPerKey.size(), 7U);
    EXPECT_EQ(drawsPerKey[0], 1);
    for (std::size_t i = 1; i < drawsPerKey.size(); ++i) {
        EXPECT_EQ(drawsPerKey[i], 0) << "key " << i;
    }
    EXPECT_TRUE(placedCells(currentPicture).empty());
}

TEST_F(Editor, EditingWritesOnlyThePictureItIsGiven) {
    edit({ext(Insert), ext(Right), ext(Delete), chr('q')});
    EXPECT_TRUE(placedCells(nextPicture).empty());
}

TEST_F(Editor, MoveCursorFoldsBothCoordinatesAndRedrawsTheCellLeft) {
    // A bad unit here makes the redraw visible: the cell left must turn red, not simply blue.
    currentPicture(0, 0) = '2';
    Editing editing{currentPicture};
    // moveCursor takes the new position from the fields, not yet folded, and the cell just left as
    // its arguments. Here -1 becomes 100 and 101 becomes 0, so the cursor lands on (100, 0).
    editing.cursorX = -1;
    editing.cursorY = 101;
    scripted->drawCalls = 0;
    moveCursor(editing, 0, 0);
    EXPECT_EQ(editing.cursorX, 100);
    EXPECT_EQ(editing.cursorY, 0);
    EXPECT_EQ(cellRows(0, 0, 1, 1), rows({"r"}));
    EXPECT_EQ(cellRows(100, 0, 1, 1), rows({"y"}));
    EXPECT_EQ(scripted->drawCalls, 2);
}

// ---- Drawing with the pointer

using platform::pointer::Button;
using platform::pointer::PointerEvent;
using Kind = PointerEvent::Kind;

// Events at a pixel of the graphics screen, or at the second pixel of a cell.
PointerEvent atPixel(Kind kind, Button button, int x, int y, bool shift = false) {
    return PointerEvent{kind, button, shift, x, y};
}
PointerEvent atCell(Kind kind, Button button, int x, int y, bool shift = false) {
    // Cell 10 covers pixels 21 and 22, and this gives 22. Halving the pixel without taking off 1
    // first would give cell 11, so the second pixel is the stricter choice.
    return atPixel(kind, button, 2 * x + 2, 2 * y + 2, shift);
}
// Several events travel in one key, so the editor handles them within a single wait and a snapshot
// shows the screen after the whole batch.
Key pointer(std::vector<PointerEvent> events) {
    return Key::pointer(std::move(events));
}

TEST_F(Editor, AClickPutsAGoodThatShowsAtOnceAndTheCursorFollows) {
    std::vector<std::string> seen;
    scripted->beforeEachKey = [&seen] { seen.push_back(cellRows(9, 19, 4, 3)); };
    edit({pointer({atCell(Kind::Press, Button::Left, 10, 20),
                   atCell(Kind::Release, Button::Left, 10, 20)}),
          ext(Right), ext(Delete), ext(Right), chr('q')});
    EXPECT_EQ(placedCells(currentPicture), (std::vector<std::string>{"10,20=1", "11,20=2"}));
    // Five keys give five snapshots, although the first key carries two events.
    ASSERT_EQ(seen.size(), 5U);
    EXPECT_EQ(seen[1], rows({"....", ".g..", "...."})) << "green at once, no cursor over it";
    EXPECT_EQ(seen[2], rows({"....", ".gy.", "...."})) << "the next key moves on from the click";
    EXPECT_EQ(seen[4], rows({"....", ".gry", "...."}));
    EXPECT_EQ(cellRows(0, 0, 1, 1), rows({"."})) << "the cursor left its first cell";
}

TEST_F(Editor, EachButtonPaintsItsState) {
    // A good and a bad are placed beforehand so that clearing has something to remove: the middle
    // button empties (3, 0), and Shift with the left button empties (4, 0).
    currentPicture(3, 0) = '1';
    currentPicture(4, 0) = '2';
    edit({pointer(
              {atCell(Kind::Press, Button::Left, 1, 0), atCell(Kind::Release, Button::Left, 1, 0),
               atCell(Kind::Press, Button::Right, 2, 0), atCell(Kind::Release, Button::Right, 2, 0),
               atCell(Kind::Press, Button::Middle, 3, 0),
               atCell(Kind::Release, Button::Middle, 3, 0),
               atCell(Kind::Press, Button::Left, 4, 0, true),
               atCell(Kind::Release, Button::Left, 4, 0),
               atCell(Kind::Press, Button::Right, 5, 0, true),
               atCell(Kind::Release, Button::Right, 5, 0)}),
          chr('q')});
    // Shift changes nothing for the right button, which still puts a bad on (5, 0). The releases
    // come without Shift, and (4, 0) stays empty all the same.
    EXPECT_EQ(placedCells(currentPicture), (std::vector<std::string>{"1,0=1", "2,0=2", "5,0=2"}));
    EXPECT_EQ(cellRows(0, 0, 6, 1), rows({".gr..r"}));
}

TEST_F(Editor, ADragPaintsAGaplessLineAndTheKeysGoOnFromItsEnd) {
    std::vector<std::string> seen;
    scripted->beforeEachKey = [&seen] { seen.push_back(cellRows(5, 5, 5, 7)); };
    edit(
        {pointer({atCell(Kind::Press, Button::Left, 5, 5), atCell(Kind::Motion, Button::Left, 9, 7),
                  atCell(Kind::Motion, Button::Left, 9, 10),
                  atCell(Kind::Release, Button::Left, 9, 10)}),
         ext(Down), ext(Insert), chr('q')});
    // From (5, 5) to (9, 7) the line takes one cell per column. At column 6 the exact row is 5.5
    // and row 5 is painted, at column 8 it is 6.5 and row 6 is painted. The next motion goes
    // straight down column 9, and the Down key moves on from (9, 10).
    EXPECT_EQ(placedCells(currentPicture),
              (std::vector<std::string>{"5,5=1", "6,5=1", "7,6=1", "8,6=1", "9,7=1", "9,8=1",
                                        "9,9=1", "9,10=1", "9,11=1"}));
    ASSERT_EQ(seen.size(), 4U);
    EXPECT_EQ(seen[1], rows({"gg...", "..gg.", "....g", "....g", "....g", "....g", "....."}));
    EXPECT_EQ(seen[2], rows({"gg...", "..gg.", "....g", "....g", "....g", "....g", "....y"}));
    EXPECT_EQ(cellRows(5, 5, 5, 7),
              rows({"gg...", "..gg.", "....g", "....g", "....g", "....g", "....g"}));
}

TEST_F(Editor, ADragBreaksOffTheFieldAndStartsAfreshWhereItComesBack) {
    // This good lies halfway on the straight line from (100, 50) to (98, 60). It survives only if
    // the stroke does not join the point where it left the field to the one where it came back.
    currentPicture(99, 55) = '1';
    edit({pointer({atCell(Kind::Press, Button::Right, 100, 50),
                   atPixel(Kind::Motion, Button::Right, 300, 100),
                   atCell(Kind::Motion, Button::Right, 98, 60),
                   atCell(Kind::Motion, Button::Right, 99, 60),
                   atCell(Kind::Release, Button::Right, 99, 60),
                   // Pressed on the help text, then dragged onto the field.
                   atPixel(Kind::Press, Button::Left, 400, 300),
                   atPixel(Kind::Motion, Button::Left, 203, 7),
                   atCell(Kind::Motion, Button::Left, 100, 3),
                   atCell(Kind::Motion, Button::Left, 98, 3),
                   atCell(Kind::Release, Button::Left, 98, 3)}),
          chr('q')});
    // A press outside the field still starts a stroke, which paints from (100, 3), its first cell
    // on the field. Pixel 203 is the first one past the right edge.
    EXPECT_EQ(placedCells(currentPicture),
              (std::vector<std::string>{"98,3=1", "98,60=2", "99,3=1", "99,55=1", "99,60=2",
                                        "100,3=1", "100,50=2"}));
}

TEST_F(Editor, OnlyTheButtonThatStartedTheStrokeDrawsAndEndsIt) {
    edit(
        {pointer(
             {atCell(Kind::Motion, Button::Left, 1, 1), atCell(Kind::Press, Button::Left, 2, 2),
              atCell(Kind::Motion, Button::Right, 6, 2), atCell(Kind::Release, Button::Right, 6, 2),
              atCell(Kind::Motion, Button::Left, 4, 2), atCell(Kind::Release, Button::Left, 4, 2),
              atCell(Kind::Motion, Button::Left, 4, 8)}),
         chr('q')});
    // The left motion to (1, 1) comes before any press and the one to (4, 8) after the release, so
    // neither paints. Had the right button's motion to (6, 2) moved the stroke, (5, 2) and (6, 2)
    // would be filled.
    EXPECT_EQ(placedCells(currentPicture), (std::vector<std::string>{"2,2=1", "3,2=1", "4,2=1"}));
}

TEST_F(Editor, ARightDragOverGoodsMakesThemBadAndClearingEmptiesThem) {
    edit(
        {pointer(
             {atCell(Kind::Press, Button::Left, 0, 9), atCell(Kind::Motion, Button::Left, 6, 9),
              atCell(Kind::Release, Button::Left, 6, 9), atCell(Kind::Press, Button::Right, 2, 9),
              atCell(Kind::Motion, Button::Right, 3, 9), atCell(Kind::Release, Button::Right, 3, 9),
              atCell(Kind::Press, Button::Middle, 5, 9), atCell(Kind::Motion, Button::Middle, 6, 9),
              atCell(Kind::Release, Button::Middle, 6, 9)}),
         chr('q')});
    // The later strokes overwrite the first: of the goods in columns 0 to 6, columns 2 and 3
    // become bad, and columns 5 and 6 are emptied.
    EXPECT_EQ(placedCells(currentPicture),
              (std::vector<std::string>{"0,9=1", "1,9=1", "2,9=2", "3,9=2", "4,9=1"}));
    EXPECT_EQ(cellRows(0, 9, 8, 1), rows({"ggrrg..."}));
}

TEST_F(Editor, PointerEventsAreTakenOnlyWhileEditing) {
    bool wantedWhileEditing = false;
    // Asked from inside the hook because pointer events are wanted just for the length of the
    // session; after edit returns the answer is already false.
    scripted->beforeEachKey = [&] { wantedWhileEditing = platform::pointer::wanted(); };
    edit({chr('q')});
    EXPECT_TRUE(wantedWhileEditing);
    EXPECT_FALSE(platform::pointer::wanted());
    // Pushed after the session has ended, so the event must be dropped and not kept for the next
    // session, where it would paint a cell.
    platform::pointer::push(atCell(Kind::Press, Button::Left, 1, 1));
    EXPECT_FALSE(platform::pointer::hasEvent());
}

}  // namespace
}  // namespace morv::display
