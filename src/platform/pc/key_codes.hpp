#pragma once
// The codes of the PC's keys as ReadKey gives them: a character, or 0 followed
// by the scan code of a key without a character.
#include <cstdint>

namespace morv::platform {

// Characters that stand for keys.
namespace CharacterCodes {
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t Enter = 13;
constexpr std::uint8_t Escape = 27;
}  // namespace CharacterCodes

// PC scan codes of the keys without a character.
namespace ScanCodes {
constexpr std::uint8_t CtrlAt = 3;  // Ctrl+@ (Ctrl+Space, a NUL byte on a terminal)
constexpr std::uint8_t ShiftTab = 15;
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
constexpr std::uint8_t F11 = 133;
constexpr std::uint8_t F12 = 134;
}  // namespace ScanCodes

// The modifiers held with a key.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The keys of the cursor block, which the PC numbers anew with Ctrl or Alt held.
enum class CursorKey { Up, Down, Left, Right, Home, End, PgUp, PgDn, Insert, Delete };

// The scan code of a cursor block key with modifiers: Alt before Ctrl; Shift
// changes nothing.
std::uint8_t scanCodeOf(CursorKey key, Modifiers modifiers);

// The scan code of F1..F12 with modifiers (Alt before Ctrl before Shift), so
// that Alt+F10 is 113 and F11 is 133.
std::uint8_t functionKeyScanCode(int number, Modifiers modifiers);

}  // namespace morv::platform
