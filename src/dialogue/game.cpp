#include "dialogue/game.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "display/board.hpp"
#include "display/editor.hpp"
#include "display/run_counts.hpp"
#include "persistence/picture_file.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/frame.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"
#include "simulation/picture.hpp"
#include "simulation/random_field.hpp"
#include "simulation/world.hpp"

namespace morv::dialogue {

namespace {

// The game's one field.
simulation::World theWorld;

struct RulePrompt {
    std::string_view question;
    std::string_view range;
    std::array<std::int16_t*, 2> fields;  // the second is null for a single number
};

std::array<RulePrompt, 6> rulePrompts(simulation::RuleSet& ruleSet) {
    return {{
        {"Give the existence interval of the life of the goods",
         " ( Between 0 and 8 ) :",
         {&ruleSet.goodSurvivalMin, &ruleSet.goodSurvivalMax}},
        {"Give the interval of needed monster for the birth of the goods",
         " ( Between 1 and 8 ) :",
         {&ruleSet.goodBirthMin, &ruleSet.goodBirthMax}},
        {"Tell me how many units are needed to create a good military unit",
         " ( Between 1 and 8 ) :",
         {&ruleSet.goodMilitaryNeed, nullptr}},
        {"Give the existence interval of the life of the bads",
         " ( Between 0 and 8 ) :",
         {&ruleSet.badSurvivalMin, &ruleSet.badSurvivalMax}},
        {"Give the interval of needed monster for the birth of the bads",
         " ( Between 1 and 8 ) :",
         {&ruleSet.badBirthMin, &ruleSet.badBirthMax}},
        {"Tell me how many units are needed to create a bad military unit",
         " ( Between 1 and 8 ) :",
         {&ruleSet.badMilitaryNeed, nullptr}},
    }};
}

// 16-bit negation, which wraps: -32768 stays -32768.
std::int16_t negated(std::int16_t value) {
    return static_cast<std::int16_t>(-static_cast<std::int32_t>(value));
}

// The editor draws into currentPicture only; nextPicture takes the drawing so
// that a pause before the first generation saves and shows what was drawn.
void copyDrawingToNextPicture(simulation::World& world) {
    for (std::int16_t x = 0; x <= simulation::FieldMax; ++x) {
        for (std::int16_t y = 0; y <= simulation::FieldMax; ++y) {
            world.nextPicture(x, y) = world.currentPicture(x, y);
        }
    }
}

// What the game holds that the user would lose at a stop: a loaded picture, or
// one drawn in the editor (an empty field is nothing to keep).
struct PictureInPlay {
    bool loaded = false;
    bool editing = false;
    bool drawn = false;  // the editor ended with something on the field
    // While the rule prompts run, the rules are half typed: the loaded ones count.
    bool readingRules = false;
    simulation::RuleSet rulesBefore{};
};
PictureInPlay inPlay;

bool fieldIsEmpty(const simulation::Picture& p) {
    for (std::int16_t x = 0; x <= simulation::FieldMax; ++x) {
        for (std::int16_t y = 0; y <= simulation::FieldMax; ++y) {
            if (p(x, y) != simulation::Empty) {
                return false;
            }
        }
    }
    return true;
}

// Runs on a stop other than the normal end, after the stop's own lines.
void keepPictureInPlay() {
    // The editor draws into currentPicture; from then on nextPicture holds the
    // generation last computed.
    const simulation::Picture& p = inPlay.editing ? theWorld.currentPicture : theWorld.nextPicture;
    const bool drawn = inPlay.editing ? !fieldIsEmpty(p) : inPlay.drawn;
    if (!inPlay.loaded && !drawn) {
        return;
    }
    const simulation::RuleSet& rules = inPlay.readingRules ? inPlay.rulesBefore : theWorld.ruleSet;
    std::string whyNot;
    if (auto path = persistence::keepForRecovery(p, rules, whyNot)) {
        platform::writeStopWords("the picture is kept in '" + *path + "'");
    } else {
        platform::writeStopWords("the picture could not be kept: " + whyNot);
    }
}

// Enter goes ahead of the keys already typed, so that it is the one that ends
// the line the pause dialogue discards.
void pressEnterNow() {
    platform::keyboard::pushKeyFirst(platform::CharacterCodes::Enter);
}

// The generations shown since the game started, across pauses.
std::int64_t generationsShown = 0;

void runCycle(bool runStarts) {
    platform::FrameInfo frame{platform::FrameKind::Generation, generationsShown + 1, runStarts, {}};
    simulation::runGeneration(theWorld, [&frame](const simulation::World& world) {
        display::redrawChangedCells(world);
        if (platform::frameCountsWanted()) {
            frame.counts = display::countGeneration(world);
            frame.counted = true;
        }
    });
    ++generationsShown;
    platform::finishFrame(frame);
}

void showStartingPicture() {
    platform::FrameInfo frame{platform::FrameKind::StartingPicture, 0, true, {}};
    if (platform::frameCountsWanted()) {
        frame.counts = display::countStartingPicture(theWorld);
        frame.counted = true;
        frame.rules = display::describeRules(theWorld);
    }
    platform::finishFrame(frame);
}

// Generations until a key waits; the key is left for the pause dialogue. A run
// that pauses by itself after a number of generations tests no key unless
// someone watches it: a script's keys typed ahead wait for the pause.
void runGenerations() {
    const bool counted = pauseAfter > 0;
    const bool keyPauses = !counted || platform::runIsWatched();
    for (long generation = 0; !counted || generation < pauseAfter; ++generation) {
        if (keyPauses && platform::KeyPressed()) {
            return;
        }
        runCycle(generation == 0);
    }
    pressEnterNow();
}

// Returns true when the user wants to go on.
bool pauseDialogue() {
    platform::RestoreCrtMode();
    platform::WriteLn();
    platform::ReadLn();
    if (askYesNo(Questions::SavePicture) == 'y') {
        persistence::savePicture(theWorld.nextPicture, theWorld.ruleSet);
    }
    return askYesNo(Questions::Continue) != 'n';
}

// The random field goes into the picture the editor opens on, and is shown
// whole, so that the user can change it or start it at once.
void fillRandomStart(RandomStart& start) {
    if (!start.seedGiven) {
        start.seed = platform::unpredictableSeed();
        start.seedGiven = true;
        platform::writeStandardError("morv: random start --random " + start.densityText + ":" +
                                     std::to_string(start.seed));
    }
    simulation::fillRandomField(theWorld.currentPicture, start.density, start.seed);
    copyDrawingToNextPicture(theWorld);
    display::redrawWholePicture(theWorld.nextPicture);
}

void startGraphics(bool pictureLoaded) {
    display::openGraphicsScreen();
    display::createCellSprites();
    display::drawEditorHelp();
    display::drawFieldBackground();
    if (pictureLoaded) {
        // Cells that never change are drawn by no generation.
        display::redrawWholePicture(theWorld.nextPicture);
    } else {
        inPlay.editing = true;
        if (randomStart) {
            fillRandomStart(*randomStart);
        }
        display::editPicture(theWorld.currentPicture);
        copyDrawingToNextPicture(theWorld);
        inPlay.drawn = !fieldIsEmpty(theWorld.currentPicture);
        inPlay.editing = false;
    }
    display::blankHelpArea();
    display::drawRunLegend();
    showStartingPicture();
}

}  // namespace

char askYesNo(std::string_view prompt) {
    platform::Write(prompt);
    char answer = 0;
    platform::Read(answer);
    platform::ReadLn();
    return answer;
}

simulation::World& gameWorld() {
    return theWorld;
}

void readRuleSet() {
    simulation::RuleSet& ruleSet = theWorld.ruleSet;
    platform::ClrScr();
    for (const RulePrompt& prompt : rulePrompts(ruleSet)) {
        platform::WriteLn(prompt.question);
        platform::WriteLn(prompt.range);
        for (std::int16_t* field : prompt.fields) {
            if (field != nullptr) {
                platform::Read(*field);
            }
        }
        platform::ReadLn();
    }
    ruleSet.badSurvivalMin = negated(ruleSet.badSurvivalMin);
    ruleSet.badSurvivalMax = negated(ruleSet.badSurvivalMax);
    ruleSet.badMilitaryNeed = negated(ruleSet.badMilitaryNeed);
    ruleSet.badBirthMin = negated(ruleSet.badBirthMin);
    ruleSet.badBirthMax = negated(ruleSet.badBirthMax);
}

void playGame() {
    simulation::World& world = theWorld;
    inPlay = PictureInPlay{};
    platform::setRescueHook(keepPictureInPlay);
    generationsShown = 0;
    platform::ClrScr();
    platform::WriteLn(Banner);
    if (askYesNo(Questions::Insurrection) == 'n') {
        world.insurrectionOff = true;
    }
    const char loadAnswer = askYesNo(Questions::LoadPicture);
    bool optionsWanted = true;
    if (loadAnswer == 'y') {
        persistence::loadPicture(world.nextPicture, world.ruleSet);
        simulation::commitGeneration(world);
        inPlay.loaded = true;
        if (askYesNo(Questions::ChangeOptions) != 'y') {
            optionsWanted = false;
        }
    } else {
        simulation::clearPicture(world.currentPicture);
        simulation::clearPicture(world.nextPicture);
    }
    if (optionsWanted) {
        inPlay.rulesBefore = world.ruleSet;
        inPlay.readingRules = true;
        readRuleSet();
        inPlay.readingRules = false;
    }

    startGraphics(loadAnswer == 'y');

    for (;;) {
        runGenerations();
        if (!pauseDialogue()) {
            break;
        }
        display::restoreBoardScreen(world.nextPicture);
    }

    platform::setRescueHook(nullptr);
}

}  // namespace morv::dialogue
