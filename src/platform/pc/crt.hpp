#pragma once
// Screen clearing, the keyboard and the speaker.
#include <cstdint>

namespace morv::platform {

void ClrScr();

// True when a key waits; never blocks, and the key stays for the next read.
bool KeyPressed();

// Waits for a key, no echo. A key without a character gives 0, then its PC scan
// code at the next call.
char ReadKey();

void Sound(std::uint16_t hz);  // 18 Hz or less changes nothing
void NoSound();
void Delay(std::uint16_t ms);

// PC scan codes of the keys without a character.
namespace ScanCodes {
constexpr std::uint8_t F1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t Home = 71;
constexpr std::uint8_t Up = 72;
constexpr std::uint8_t PgUp = 73;
constexpr std::uint8_t Left = 75;
constexpr std::uint8_t Right = 77;
constexpr std::uint8_t End = 79;
constexpr std::uint8_t Down = 80;
constexpr std::uint8_t PgDn = 81;
constexpr std::uint8_t Insert = 82;
constexpr std::uint8_t Delete = 83;
constexpr std::uint8_t AltF10 = 113;
}  // namespace ScanCodes

}  // namespace morv::platform
