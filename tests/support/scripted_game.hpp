#pragma once
// The keys a script types to reach the parts of a game, and the blinker it
// draws: shared by the tests that run the real program.
#include <string>

#include "simulation/picture.hpp"
#include "support/file_fixtures.hpp"

namespace morv::testing {

inline const std::string Insert = "\x1b[2~";
inline const std::string Right = "\x1b[C";
// The rules typed (goods 2 3, 3 3, 4; bads the same) and as a file holds them.
inline const std::string RulesTyped = "2 3\r3 3\r4\r2 3\r3 3\r4\r";
inline const std::string RuleCharacters = "2333423334";
// Up to the editor: title, insurrection on, no load, the rules.
inline const std::string ToEditor = "\ry\rn\r" + RulesTyped;
// Up to the load prompt.
inline const std::string ToLoadName = "\ry\ry\r";
// A row of three goods at the top-left, drawn and the editor left: a blinker.
inline const std::string BlinkerKeys = Insert + Right + Insert + Right + Insert + Right + "q";

// The blinker as drawn (a row) or one generation later (upright; the field wraps).
inline simulation::Picture blinker(bool upright) {
    simulation::Picture p;
    p.cells.fill('0');
    if (upright) {
        p(1, 0) = '1';
        p(1, 1) = '1';
        p(1, 100) = '1';
    } else {
        p(0, 0) = '1';
        p(1, 0) = '1';
        p(2, 0) = '1';
    }
    return p;
}

inline std::string blinkerFile(bool upright = false) {
    return fieldBytes(blinker(upright)) + RuleCharacters;
}

}  // namespace morv::testing
