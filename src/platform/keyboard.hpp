#pragma once
// The queue of PC keys between the front end and the program: a character, or 0
// followed by the PC scan code of a key without a character.
#include <cstdint>

namespace morv::platform::keyboard {

void pushKey(std::uint8_t character);
void pushExtendedKey(std::uint8_t scanCode);

// A key that goes ahead of every key already waiting.
void pushKeyFirst(std::uint8_t character);

// Ctrl-Break: the program ends with exit code 255 at the next keyboard read or
// screen output.
void pushCtrlBreak();

// No key will ever come again (standard input ended, the window closed): a
// program that needs one then ends as Ctrl-Break does.
void endOfInput();

bool hasKey();
std::uint8_t popKey();
bool breakPending();
bool inputEnded();

// Ends the program with exit code 255 when Ctrl-Break is pending.
void checkBreak();

}  // namespace morv::platform::keyboard
