#include "platform/pc/key_codes.hpp"

#include <array>
#include <cstddef>

namespace morv::platform {

namespace {

struct CursorKeyCodes {
    std::uint8_t plain;
    std::uint8_t ctrl;
    std::uint8_t alt;
};

// In the order of CursorKey.
constexpr std::array<CursorKeyCodes, 10> CursorKeyTable{{
    {ScanCodes::Up, 141, 152},
    {ScanCodes::Down, 145, 160},
    {ScanCodes::Left, 115, 155},
    {ScanCodes::Right, 116, 157},
    {ScanCodes::Home, 119, 151},
    {ScanCodes::End, 117, 159},
    {ScanCodes::PgUp, 132, 153},
    {ScanCodes::PgDn, 118, 161},
    {ScanCodes::Insert, 146, 162},
    {ScanCodes::Delete, 147, 163},
}};

}  // namespace

std::uint8_t scanCodeOf(CursorKey key, Modifiers modifiers) {
    const CursorKeyCodes& codes = CursorKeyTable[static_cast<std::size_t>(key)];
    return modifiers.alt ? codes.alt : modifiers.ctrl ? codes.ctrl : codes.plain;
}

std::uint8_t functionKeyScanCode(int number, Modifiers modifiers) {
    if (number >= 11) {
        // F11 and F12: 133 plain, 135 with Shift, 137 with Ctrl, 139 with Alt.
        const int first = modifiers.alt ? 139 : modifiers.ctrl ? 137 : modifiers.shift ? 135 : 133;
        return static_cast<std::uint8_t>(first + number - 11);
    }
    // F1..F10: from 59 plain, 84 with Shift, 94 with Ctrl, 104 with Alt.
    const int first = modifiers.alt ? 104 : modifiers.ctrl ? 94 : modifiers.shift ? 84 : 59;
    return static_cast<std::uint8_t>(first + number - 1);
}

}  // namespace morv::platform
