/*
 * Checks the lab without a window, from the cell field up to the keys a user presses. The first
 * tests drive LabState directly: edits and steps change its field, and what they report or can
 * take back is compared with copies made earlier. The LabSession tests send key codes to key() and
 * read the outcome from view() and state(), so prompts, messages and the state beneath them are
 * checked together. The rest cover the text form of rules, the zoom and pan arithmetic, and files
 * written to a scratch directory. Each test builds its own lab, so none depends on another having
 * run.
 */
#include "lab/lab_state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "lab/lab.hpp"
#include "simulation/named_rules.hpp"
#include "simulation/picture.hpp"
#include "simulation/random_world.hpp"
#include "simulation/rule_notation.hpp"
#include "support/file_fixtures.hpp"

namespace morv::lab {
namespace {

using simulation::Field;

// The seed is the caller's, so each test names its starting world and a failure can be repeated.
// The lab's starting rules are set on the field, because a field brings its own rule set along.
Field randomField(std::uint64_t seed, int width = 101, int height = 101) {
    Field f(width, height);
    simulation::fillRandomWorld(f, 0.3, seed);
    f.ruleSet = startingRules();
    return f;
}

// For tests that place a few units by hand and reason about what the starting rules do to them.
Field emptyField() {
    Field f(101, 101);
    f.ruleSet = startingRules();
    return f;
}

// Looks at the cells alone; the generation number belongs to the lab, and tests that care about it
// check it separately.
bool sameField(const Field& a, const Field& b) {
    return simulation::sameCells(a, b);
}

// Replacing the field starts the count at generation 0, and history reaches back exactly that far:
// the fifty-first step back is refused.
TEST(LabState, FiftyStepsForwardAndFiftyBackGiveTheStartingFieldByteForByte) {
    LabState lab;
    lab.replace(randomField(7));
    // A copy, since the lab's own field changes with every step below.
    const Field start = lab.field();
    for (int i = 0; i < 50; ++i) {
        lab.step();
    }
    EXPECT_EQ(lab.generation(), 50u);
    // Without this, steps that only raised the counter and left the cells alone would pass the
    // whole test.
    EXPECT_FALSE(sameField(lab.field(), start));
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(lab.stepBack()) << "at step back " << i;
    }
    EXPECT_EQ(lab.generation(), 0u);
    EXPECT_TRUE(sameField(lab.field(), start));
    EXPECT_FALSE(lab.stepBack());
}

// Goes 20 forward, 5 back to generation 15 and 5 forward again. Reaching the same cells shows that
// stepping back restores everything the next step depends on.
TEST(LabState, SteppingBackAndForwardAgainGivesTheSameGenerations) {
    LabState lab;
    lab.replace(randomField(11));
    for (int i = 0; i < 20; ++i) {
        lab.step();
    }
    const Field twenty = lab.field();
    for (int i = 0; i < 5; ++i) {
        lab.stepBack();
    }
    for (int i = 0; i < 5; ++i) {
        lab.step();
    }
    EXPECT_EQ(lab.generation(), 20u);
    EXPECT_TRUE(sameField(lab.field(), twenty));
}

// Ten steps more than the history holds push out the ten oldest generations. Stepping back
// StepBackLimit times from StepBackLimit + 10 therefore ends at generation 10, not at 0.
TEST(LabState, StepBackIsBoundedInMemory) {
    LabState lab;
    lab.replace(randomField(3));
    for (std::size_t i = 0; i < StepBackLimit + 10; ++i) {
        lab.step();
    }
    std::size_t back = 0;
    while (lab.stepBack()) {
        ++back;
    }
    EXPECT_EQ(back, StepBackLimit);
    EXPECT_EQ(lab.generation(), 10u);
}

// Three edits are made: a stroke of two cells, a clear and a fill. Undo takes them back from the
// newest, and redo repeats them from the oldest.
TEST(LabState, UndoAndRedoOfStrokesClearsAndFills) {
    LabState lab;
    const Field empty = lab.field();
    // Everything painted until endStroke() becomes a single edit, which is why one undo below
    // removes both cells.
    lab.beginStroke();
    lab.paint(1, 1, simulation::Good);
    lab.paint(2, 1, simulation::Good);
    lab.endStroke();
    const Field drawn = lab.field();
    lab.clear();
    lab.randomFill(0.5, 99);
    const Field filled = lab.field();

    ASSERT_TRUE(lab.undo());  // the fill
    EXPECT_TRUE(sameField(lab.field(), empty)) << "the clear is what the fill replaced";
    ASSERT_TRUE(lab.undo());  // the clear
    EXPECT_TRUE(sameField(lab.field(), drawn));
    ASSERT_TRUE(lab.undo());  // the stroke, both cells at once
    EXPECT_TRUE(sameField(lab.field(), empty));
    EXPECT_FALSE(lab.undo());

    // The first redo brings back the stroke; the next two repeat the clear and the fill, so the
    // filled field returns only after the third.
    ASSERT_TRUE(lab.redo());
    EXPECT_TRUE(sameField(lab.field(), drawn));
    ASSERT_TRUE(lab.redo());
    ASSERT_TRUE(lab.redo());
    EXPECT_TRUE(sameField(lab.field(), filled));
    EXPECT_FALSE(lab.redo());
}

// Painting outside a stroke is an edit of its own. The second paint has to change a cell, because
// one that changes nothing is no edit and would not show that the redo list is dropped.
TEST(LabState, ANewEditForgetsWhatCouldBeRedone) {
    LabState lab;
    lab.paint(5, 5, simulation::Bad);
    lab.undo();
    EXPECT_TRUE(lab.canRedo());
    lab.paint(6, 6, simulation::Good);
    EXPECT_FALSE(lab.canRedo());
}

// A new lab is empty, so painting Empty changes nothing. Were it counted as an edit, the user
// would have an undo without effect and be asked about unsaved changes on quitting.
TEST(LabState, AClickOnACellAlreadySoIsNoEdit) {
    LabState lab;
    lab.paint(5, 5, simulation::Empty);
    EXPECT_FALSE(lab.canUndo());
    EXPECT_FALSE(lab.unsaved());
}

// After one step the history has two entries, the starting counts and the new ones, with the
// newest at the back.
TEST(LabState, CountsAndTheirChangeFollowTheSteps) {
    LabState lab;
    lab.replace(randomField(5));
    const auto start = lab.counts();
    EXPECT_GT(start.goods, 0);
    lab.step();
    EXPECT_EQ(lab.previousCounts(), start);
    EXPECT_EQ(lab.counts(), lab.field().population());
    EXPECT_EQ(lab.populationHistory().size(), 2u);
    EXPECT_EQ(lab.populationHistory().back(), lab.counts());
}

// A single good unit with nothing to survive on dies in the first generation.
TEST(LabState, TellsWhenTheFieldEmptiesAndWhenASideDiesOut) {
    // step() returns true when the generation brings a notice. The first lab loses its only unit
    // and so reports an empty field; the second keeps its bads, so the notice must name the side
    // that died out.
    LabState lab;
    lab.paint(50, 50, simulation::Good);
    EXPECT_TRUE(lab.step());
    ASSERT_TRUE(lab.notice());
    EXPECT_EQ(lab.notice()->text, "the field is empty at generation 1");

    LabState war;
    Field p = emptyField();
    p.setCell(10, 10, simulation::Good);  // alone, it dies
    // Nine bads in a 3 x 3 block, far from the lone good unit, so that they neither feed it nor
    // die with it.
    for (int x = 60; x < 63; ++x) {
        for (int y = 60; y < 63; ++y) {
            p.setCell(x, y, simulation::Bad);
        }
    }
    war.replace(p);
    // Zero can stand for "not yet", because the generation is at least 1 after the first step.
    std::uint64_t goodsGone = 0;
    bool told = false;
    for (int i = 0; i < 20 && !told; ++i) {
        told = war.step();
        // The moment of extinction is worked out from the counts, apart from the notice, so that
        // the two can be compared. Military goods are still goods, and the side is gone only when
        // both counts are zero.
        if (goodsGone == 0 && war.counts().goods + war.counts().militaryGoods == 0) {
            goodsGone = war.generation();
        }
    }
    ASSERT_NE(goodsGone, 0u) << "the lone good unit outlived the test";
    ASSERT_TRUE(war.notice());
    EXPECT_GT(war.counts().bads + war.counts().militaryBads, 0);
    EXPECT_EQ(war.notice()->text,
              "the goods are extinct at generation " + std::to_string(goodsGone));
    EXPECT_EQ(war.notice()->generation, goodsGone);
}

// The field stays still for all ten steps, yet only one of them may return true; a notice at each
// step would stop the run again and again.
TEST(LabState, TellsOfAStillFieldOnceWithTheGenerationItBegan) {
    LabState lab;
    Field p = emptyField();
    // A 2 x 2 block of goods: each sees three neighbours and itself, a score
    // the starting rules keep, and no empty cell is born.
    for (const auto& [x, y] : {std::pair{20, 20}, {21, 20}, {20, 21}, {21, 21}}) {
        p.setCell(x, y, simulation::Good);
    }
    lab.replace(p);
    int notices = 0;
    for (int i = 0; i < 10; ++i) {
        notices += lab.step() ? 1 : 0;
    }
    ASSERT_TRUE(lab.notice());
    EXPECT_EQ(notices, 1);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the text and leaves the number after it open.
    EXPECT_EQ(lab.notice()->text.rfind("the field is still since generation ", 0), 0u)
        << lab.notice()->text;
}

// The lone unit dies in the first generation, which brings a notice at once. The space key starts
// the run; pressing w beforehand makes it carry on past notices.
TEST(LabSession, TheRunPausesAtANoticeUnlessToldNotTo) {
    LabSession session;
    session.state().paint(50, 50, simulation::Good);
    session.key(' ');
    ASSERT_TRUE(session.view().running);
    session.runOneGeneration();
    EXPECT_FALSE(session.view().running);

    LabSession onward;
    onward.state().paint(50, 50, simulation::Good);
    onward.key('w');
    onward.key(' ');
    onward.runOneGeneration();
    EXPECT_TRUE(onward.view().running);
}

// The prompt opened by e checks its text after every key, and Enter closes it only when no problem
// is left.
TEST(LabSession, TypedRulesAreCheckedAsTypedAndNeverStopTheLab) {
    LabSession session;
    session.key('e');
    ASSERT_TRUE(session.view().prompt);
    EXPECT_TRUE(session.view().problem.empty()) << "the present rules are offered as they are";
    // More presses than the offered line has characters; the surplus ones meet an empty text and
    // must do no harm.
    for (int i = 0; i < 80; ++i) {
        session.key(8);  // Backspace
    }
    for (char c : std::string("goods 2-3/3-3/4 bads 2-3/3-3/999")) {
        session.key(static_cast<unsigned char>(c));
    }
    // The range -48..207 covers 256 values, as many as one byte can tell apart.
    EXPECT_EQ(session.view().problem,
              "the bads' military number 999 is outside -48..207, what a picture file holds");
    session.key(13);  // Enter keeps the prompt while the text is wrong
    EXPECT_TRUE(session.view().prompt);
    // Two presses cut 999 down to 9, which is in range, so the same Enter is now accepted.
    session.key(8);
    session.key(8);
    EXPECT_TRUE(session.view().problem.empty());
    session.key(13);
    EXPECT_FALSE(session.view().prompt);
    // The bads' number is typed as 9 but kept as -9: its sign is turned between the text and the
    // rules.
    EXPECT_EQ(session.state().rules().badMilitaryNeed, -9);
    EXPECT_EQ(session.state().rules().goodBirthMax, 3);
}

// The list opened by l numbers the sets from 1, so key 2 picks sets[1], and any key closes the
// list.
TEST(LabSession, ANamedRuleSetIsChosenByItsNumberAndUndoneAsOneEdit) {
    const auto& sets = simulation::namedRuleSets();
    ASSERT_GE(sets.size(), 2u);
    LabSession session;
    const auto before = session.state().rules();
    session.key('l');
    EXPECT_TRUE(session.view().ruleSetsShown);
    session.key('2');
    EXPECT_FALSE(session.view().ruleSetsShown);
    // Both sides are compared as text. The second member holds the switch the other way round,
    // hence the negation.
    EXPECT_EQ(simulation::ruleNotation({simulation::typedRules(session.state().rules()),
                                        !session.state().insurrection()}),
              simulation::ruleNotation(sets[1].rules));
    session.key('u');
    EXPECT_EQ(session.state().rules().goodBirthMax, before.goodBirthMax);
    EXPECT_EQ(session.state().insurrection(), true);
    EXPECT_FALSE(session.state().canUndo()) << "the set and its switch are one edit";

    session.key('l');
    session.key('x');  // another key leaves the list alone
    EXPECT_FALSE(session.view().ruleSetsShown);
    EXPECT_FALSE(session.state().canUndo());
}

// key() returns false when the lab is to end. With unsaved changes q only opens the question: n
// closes it and the lab goes on, y ends it.
TEST(LabSession, QuitAsksOnlyWithUnsavedChanges) {
    LabSession clean;
    EXPECT_FALSE(clean.key('q'));

    LabSession drawn;
    drawn.state().paint(1, 1, simulation::Good);
    EXPECT_TRUE(drawn.key('q'));
    ASSERT_TRUE(drawn.view().prompt);
    EXPECT_TRUE(drawn.key('n'));
    EXPECT_FALSE(drawn.view().prompt);
    EXPECT_TRUE(drawn.key('q'));
    EXPECT_FALSE(drawn.key('y'));
}

// An accepted text must also leave the problem empty. The switch word may be left out, and a named
// set such as war may replace the whole line.
TEST(TypedRules, ReadsWhatTheLabShowsAndSaysWhatIsWrong) {
    struct Case {
        const char* text;
        const char* problem;  // empty when accepted
    };
    const Case cases[] = {
        {"goods 1-3/3-5/4 bads 1-3/3-5/4 insurrection", ""},
        {"goods 1-3/3-5/4 bads 1-3/3-5/4", ""},
        {"goods 0-8/8-8/0 bads 2-3/3-3/4 no-insurrection", ""},
        {"war", ""},
        {"goods 1-3/3-5 bads 1-3/3-5/4",
         "the goods' rules '1-3/3-5' are not existence/birth/military like 2-3/3-3/4"},
        {"goods 1-3/3-x/4 bads 1-3/3-5/4",
         "the goods' birth interval '3-x' is not two numbers like 2-3"},
        {"goods 1-3/3-5/4 bads 1-3/3-5/4 maybe",
         "the insurrection switch 'maybe' is neither 'insurrection' nor 'no-insurrection'"},
        {"bads 1-3/3-5/4 goods 1-3/3-5/4",
         "'bads' where the rule set begins with 'goods' (a rule set reads like 'goods "
         "2-3/3-3/4 bads 2-3/3-3/4 insurrection')"},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto rules = parseTypedRules(c.text, problem);
        EXPECT_EQ(rules.has_value(), std::string(c.problem).empty()) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
    std::string problem;
    // The line the lab shows must be readable as input. Here the switch is off, unlike in a new
    // lab, so losing it on the way would show.
    const auto shown = rulesInOneLine(startingRules(), false);
    const auto read = parseTypedRules(shown, problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(rulesInOneLine(read->rules, read->insurrection), shown);
}

}  // namespace
}  // namespace morv::lab

namespace morv::lab {
namespace {

// The cell under the pointer may shift by one, and the pan must never show columns past the
// world's edge.
TEST(LabView, TheWheelZoomsAboutTheCellUnderThePointerAndKeepsThePanInTheWorld) {
    LabView view;
    view.zoom = fittingZoom(101, 101);
    ASSERT_EQ(view.zoom, 4) << "the classic field fits the field's area at four pixels a cell";
    const auto before = cellAtPixel(view, 101, 101, 300, 200);
    ASSERT_TRUE(before);
    zoomAbout(view, 101, 101, 4, 300, 200);
    EXPECT_EQ(view.zoom, 8);
    const auto after = cellAtPixel(view, 101, 101, 300, 200);
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->x, before->x, 1);
    EXPECT_NEAR(after->y, before->y, 1);
    EXPECT_GE(view.panX, 0);
    EXPECT_LE(view.panX + columnsInView(view), 101);

    // Far more than the zoom can go down, so it stops at 1.
    zoomAbout(view, 101, 101, -100, 300, 200);
    EXPECT_EQ(view.zoom, 1);
    EXPECT_EQ(view.panX, 0) << "the whole world in view again";
    EXPECT_EQ(view.panY, 0);
}

}  // namespace
}  // namespace morv::lab

namespace morv::lab {
namespace {

// A world of another size and the torus: the same steps forward and back, and
// a large world keeps as many generations back as its budget holds.
TEST(LabState, WorldsOfAnySizeStepBackAndKeepTheirHistoryWithinABudget) {
    LabState lab(300, 200);
    EXPECT_EQ(lab.edges(), simulation::Edges::Torus);
    lab.randomFill(0.3, 21);
    const simulation::Field start = lab.field();
    for (int i = 0; i < 20; ++i) {
        lab.step();
    }
    EXPECT_FALSE(simulation::sameCells(lab.field(), start));
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(lab.stepBack());
    }
    EXPECT_TRUE(simulation::sameCells(lab.field(), start));
    EXPECT_EQ(lab.stepBackLimit(), StepBackLimit);

    // The 300 x 200 world has 60,000 cells and still gets the full StepBackLimit. At 4096 x 4096,
    // which is 16,777,216 cells, the budget divided by the cells decides, and at least one step
    // back must remain.
    const LabState large(4096, 4096);
    EXPECT_EQ(large.stepBackLimit(), StepBackBudget / (4096u * 4096u));
    EXPECT_GE(large.stepBackLimit(), 1u);
}

// A 64 x 48 world does not fit a picture file, so saving it as .mor fails with a message that
// points to .png.
TEST(LabSession, SavesAndOpensWorldsAsPngAndTheClassicFieldAsAPictureFile) {
    testing::ScratchDirectory directory;
    LabSession session(LabView{}, 64, 48);
    session.state().randomFill(0.4, 5);
    const simulation::Field drawn = session.state().field();
    EXPECT_FALSE(session.save(directory.file("world.mor")));
    EXPECT_TRUE(session.view().messageIsError);
    EXPECT_NE(session.view().message.find(".png"), std::string::npos) << session.view().message;
    ASSERT_TRUE(session.save(directory.file("world.png"))) << session.view().message;
    EXPECT_FALSE(session.state().unsaved());

    // Starts at the default size, so opening the file must bring the new width and height and fit
    // the zoom to them.
    LabSession other;
    ASSERT_TRUE(other.open(directory.file("world.png"))) << other.view().message;
    EXPECT_EQ(other.state().width(), 64);
    EXPECT_EQ(other.state().height(), 48);
    EXPECT_TRUE(simulation::sameCells(other.state().field(), drawn));
    EXPECT_EQ(other.view().zoom, fittingZoom(64, 48));

    EXPECT_FALSE(other.open(directory.file("nothing-here.png")));
    EXPECT_TRUE(other.view().messageIsError);
    EXPECT_TRUE(simulation::sameCells(other.state().field(), drawn))
        << "a failed open keeps the field";

    LabSession classic;
    classic.state().paint(3, 4, simulation::Bad);
    ASSERT_TRUE(classic.save(directory.file("classic.mor"))) << classic.view().message;
    // The classic field has 101 x 101 = 10201 cells, and the file is ten bytes longer.
    EXPECT_EQ(testing::readBytes(directory.file("classic.mor")).size(), 10211u);
}

}  // namespace
}  // namespace morv::lab
