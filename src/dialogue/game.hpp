#pragma once
// The game after the title screen: the set-up questions, the start of graphics,
// the editor, the run of generations and the pause dialogue.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "simulation/world.hpp"

namespace morv::dialogue {

// --pause-after N: each run of generations pauses by itself after N of them, as
// if Enter had been pressed; 0 leaves the pause to the keyboard.
inline long pauseAfter = 0;

// --random DENSITY[:SEED]: the picture the editor opens on is a random field
// of goods and bads at that density (half of each), drawn from the seed.
struct RandomStart {
    std::string densityText;  // as typed, for the line that names the seed
    double density = 0;
    std::uint64_t seed = 0;
    bool seedGiven = false;
};
inline std::optional<RandomStart> randomStart;

constexpr std::string_view Banner =
    "===========================IL GIOCO MORV=================================";

namespace Questions {
constexpr std::string_view Insurrection = "Do you want the insurrection option?(y,n)";
constexpr std::string_view LoadPicture = "Do you want to load the picture from a file?(y,n)";
constexpr std::string_view ChangeOptions = "Do you want to change the options?(y,n)";
constexpr std::string_view SavePicture = "Do you want to save the picture?(y,n)";
constexpr std::string_view Continue = "Do you want to continue?(y,n)";
}  // namespace Questions

// The field the game runs: its pictures, rules and flags.
simulation::World& gameWorld();

void playGame();

// Writes the prompt without a line end, reads one character and drops the rest
// of the input line; returns the character ('\r' for an empty line).
char askYesNo(std::string_view prompt);

// The six rule prompts into the game world's rule set; the bad side is stored negated.
void readRuleSet();

}  // namespace morv::dialogue
