#include "dialogue/game.hpp"

#include <array>
#include <cstdint>

#include "display/board.hpp"
#include "display/editor.hpp"
#include "persistence/picture_file.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/system.hpp"
#include "simulation/picture.hpp"
#include "simulation/world.hpp"

namespace morv::dialogue {

namespace {

// The game's one field.
simulation::World theWorld;

constexpr std::uint8_t Enter = 13;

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

// Enter goes ahead of the keys already typed, so that it is the one that ends
// the line the pause dialogue discards.
void pressEnterNow() {
    platform::keyboard::pushKeyFirst(Enter);
}

void runCycle() {
    simulation::runGeneration(
        theWorld, [](const simulation::World& world) { display::redrawChangedCells(world); });
}

// Generations until a key waits; the key is left for the pause dialogue.
void runGenerations() {
    if (pauseAfter > 0) {
        // Each generation is still shown and paced; keys typed meanwhile wait.
        for (long generation = 0; generation < pauseAfter; ++generation) {
            platform::refreshScreen();
            runCycle();
        }
        platform::refreshScreen();
        pressEnterNow();
        return;
    }
    while (!platform::KeyPressed()) {
        runCycle();
    }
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

void startGraphics(bool pictureLoaded) {
    display::openGraphicsScreen();
    display::createCellSprites();
    display::drawEditorHelp();
    display::drawFieldBackground();
    if (pictureLoaded) {
        // Cells that never change are drawn by no generation.
        display::redrawWholePicture(theWorld.nextPicture);
    } else {
        display::editPicture(theWorld.currentPicture);
        copyDrawingToNextPicture(theWorld);
    }
    display::blankHelpArea();
    display::drawRunLegend();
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
        if (askYesNo(Questions::ChangeOptions) != 'y') {
            optionsWanted = false;
        }
    } else {
        simulation::clearPicture(world.currentPicture);
        simulation::clearPicture(world.nextPicture);
    }
    if (optionsWanted) {
        readRuleSet();
    }

    startGraphics(loadAnswer == 'y');

    for (;;) {
        runGenerations();
        if (!pauseDialogue()) {
            break;
        }
        display::restoreBoardScreen(world.nextPicture);
    }
}

}  // namespace morv::dialogue
