#include "lab/lab_state.hpp"

#include <gtest/gtest.h>

#include <string>

#include "lab/lab.hpp"
#include "simulation/named_rules.hpp"
#include "simulation/picture.hpp"
#include "simulation/random_field.hpp"
#include "simulation/rule_notation.hpp"

namespace morv::lab {
namespace {

using simulation::Picture;

Picture randomPicture(std::uint64_t seed) {
    Picture p;
    simulation::fillRandomField(p, 0.3, seed);
    return p;
}

bool sameField(const Picture& a, const Picture& b) {
    for (int x = 0; x <= simulation::FieldMax; ++x) {
        for (int y = 0; y <= simulation::FieldMax; ++y) {
            if (a(x, y) != b(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(LabState, FiftyStepsForwardAndFiftyBackGiveTheStartingFieldByteForByte) {
    LabState lab;
    lab.replace(randomPicture(7), startingRules());
    const Picture start = lab.field();
    for (int i = 0; i < 50; ++i) {
        lab.step();
    }
    EXPECT_EQ(lab.generation(), 50u);
    EXPECT_FALSE(sameField(lab.field(), start));
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(lab.stepBack()) << "at step back " << i;
    }
    EXPECT_EQ(lab.generation(), 0u);
    EXPECT_EQ(lab.field().cells, start.cells);
    EXPECT_FALSE(lab.stepBack());
}

TEST(LabState, SteppingBackAndForwardAgainGivesTheSameGenerations) {
    LabState lab;
    lab.replace(randomPicture(11), startingRules());
    for (int i = 0; i < 20; ++i) {
        lab.step();
    }
    const Picture twenty = lab.field();
    for (int i = 0; i < 5; ++i) {
        lab.stepBack();
    }
    for (int i = 0; i < 5; ++i) {
        lab.step();
    }
    EXPECT_EQ(lab.generation(), 20u);
    EXPECT_EQ(lab.field().cells, twenty.cells);
}

TEST(LabState, StepBackIsBoundedInMemory) {
    LabState lab;
    lab.replace(randomPicture(3), startingRules());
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

TEST(LabState, UndoAndRedoOfStrokesClearsAndFills) {
    LabState lab;
    const Picture empty = lab.field();
    lab.beginStroke();
    lab.paint(1, 1, simulation::Good);
    lab.paint(2, 1, simulation::Good);
    lab.endStroke();
    const Picture drawn = lab.field();
    lab.clear();
    lab.randomFill(0.5, 99);
    const Picture filled = lab.field();

    ASSERT_TRUE(lab.undo());  // the fill
    EXPECT_TRUE(sameField(lab.field(), empty)) << "the clear is what the fill replaced";
    ASSERT_TRUE(lab.undo());  // the clear
    EXPECT_TRUE(sameField(lab.field(), drawn));
    ASSERT_TRUE(lab.undo());  // the stroke, both cells at once
    EXPECT_TRUE(sameField(lab.field(), empty));
    EXPECT_FALSE(lab.undo());

    ASSERT_TRUE(lab.redo());
    EXPECT_TRUE(sameField(lab.field(), drawn));
    ASSERT_TRUE(lab.redo());
    ASSERT_TRUE(lab.redo());
    EXPECT_TRUE(sameField(lab.field(), filled));
    EXPECT_FALSE(lab.redo());
}

TEST(LabState, ANewEditForgetsWhatCouldBeRedone) {
    LabState lab;
    lab.paint(5, 5, simulation::Bad);
    lab.undo();
    EXPECT_TRUE(lab.canRedo());
    lab.paint(6, 6, simulation::Good);
    EXPECT_FALSE(lab.canRedo());
}

TEST(LabState, AClickOnACellAlreadySoIsNoEdit) {
    LabState lab;
    lab.paint(5, 5, simulation::Empty);
    EXPECT_FALSE(lab.canUndo());
    EXPECT_FALSE(lab.unsaved());
}

TEST(LabState, CountsAndTheirChangeFollowTheSteps) {
    LabState lab;
    lab.replace(randomPicture(5), startingRules());
    const auto start = lab.counts();
    EXPECT_GT(start.goods, 0);
    lab.step();
    EXPECT_EQ(lab.previousCounts(), start);
    EXPECT_EQ(lab.counts(), simulation::countPopulation(lab.field()));
    EXPECT_EQ(lab.populationHistory().size(), 2u);
    EXPECT_EQ(lab.populationHistory().back(), lab.counts());
}

// A single good unit with nothing to survive on dies in the first generation.
TEST(LabState, TellsWhenTheFieldEmptiesAndWhenASideDiesOut) {
    LabState lab;
    lab.paint(50, 50, simulation::Good);
    EXPECT_TRUE(lab.step());
    ASSERT_TRUE(lab.notice());
    EXPECT_EQ(lab.notice()->text, "the field is empty at generation 1");

    LabState war;
    Picture p;
    p(10, 10) = simulation::Good;  // alone, it dies
    for (int x = 60; x < 63; ++x) {
        for (int y = 60; y < 63; ++y) {
            p(x, y) = simulation::Bad;
        }
    }
    war.replace(p, startingRules());
    std::uint64_t goodsGone = 0;
    bool told = false;
    for (int i = 0; i < 20 && !told; ++i) {
        told = war.step();
        if (goodsGone == 0 && !war.counts().goodSide()) {
            goodsGone = war.generation();
        }
    }
    ASSERT_NE(goodsGone, 0u) << "the lone good unit outlived the test";
    ASSERT_TRUE(war.notice());
    EXPECT_TRUE(war.counts().badSide());
    EXPECT_EQ(war.notice()->text,
              "the goods are extinct at generation " + std::to_string(goodsGone));
    EXPECT_EQ(war.notice()->generation, goodsGone);
}

TEST(LabState, TellsOfAStillFieldOnceWithTheGenerationItBegan) {
    LabState lab;
    simulation::RuleSet rules = startingRules();
    Picture p;
    // A 2 x 2 block of goods: each sees three neighbours and itself, a score
    // the starting rules keep, and no empty cell is born.
    p(20, 20) = p(21, 20) = p(20, 21) = p(21, 21) = simulation::Good;
    lab.replace(p, rules);
    int notices = 0;
    for (int i = 0; i < 10; ++i) {
        notices += lab.step() ? 1 : 0;
    }
    ASSERT_TRUE(lab.notice());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(lab.notice()->text.rfind("the field is still since generation ", 0), 0u)
        << lab.notice()->text;
}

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

TEST(LabSession, TypedRulesAreCheckedAsTypedAndNeverStopTheLab) {
    LabSession session;
    session.key('e');
    ASSERT_TRUE(session.view().prompt);
    EXPECT_TRUE(session.view().problem.empty()) << "the present rules are offered as they are";
    for (int i = 0; i < 80; ++i) {
        session.key(8);  // Backspace
    }
    for (char c : std::string("goods 2-3/3-3/4 bads 2-3/3-3/999")) {
        session.key(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(session.view().problem,
              "the bads' military number 999 is outside -48..207, what a picture file holds");
    session.key(13);  // Enter keeps the prompt while the text is wrong
    EXPECT_TRUE(session.view().prompt);
    session.key(8);
    session.key(8);
    EXPECT_TRUE(session.view().problem.empty());
    session.key(13);
    EXPECT_FALSE(session.view().prompt);
    EXPECT_EQ(session.state().rules().badMilitaryNeed, -9);
    EXPECT_EQ(session.state().rules().goodBirthMax, 3);
}

TEST(LabSession, ANamedRuleSetIsChosenByItsNumberAndUndoneAsOneEdit) {
    const auto& sets = simulation::namedRuleSets();
    ASSERT_GE(sets.size(), 2u);
    LabSession session;
    const auto before = session.state().rules();
    session.key('l');
    EXPECT_TRUE(session.view().ruleSetsShown);
    session.key('2');
    EXPECT_FALSE(session.view().ruleSetsShown);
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
    const auto shown = rulesInOneLine(startingRules(), false);
    const auto read = parseTypedRules(shown, problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(rulesInOneLine(read->rules, read->insurrection), shown);
}

}  // namespace
}  // namespace morv::lab

namespace morv::lab {
namespace {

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

    zoomAbout(view, 101, 101, -100, 300, 200);
    EXPECT_EQ(view.zoom, 1);
    EXPECT_EQ(view.panX, 0) << "the whole world in view again";
    EXPECT_EQ(view.panY, 0);
}

}  // namespace
}  // namespace morv::lab
