#pragma once
// Screen clearing, the keyboard and the speaker.
#include <cstdint>

#include "platform/pc/key_codes.hpp"

namespace morv::platform {

void ClrScr();

// True when a key waits; never blocks, and the key stays for the next read.
bool KeyPressed();

// Waits until a key or, while they are wanted, a pointer event is queued;
// takes neither.
void waitForInput();

// Waits for a key, no echo. A key without a character gives 0, then its PC scan
// code at the next call.
char ReadKey();

void Sound(std::uint16_t hz);  // 18 Hz or less changes nothing
void NoSound();
void Delay(std::uint16_t ms);

}  // namespace morv::platform
