/*
 * Translates what SDL reports from the keyboard into the codes a PC program expects. Keys that
 * type nothing go through keyForKeyDown, which tests Enter, Ctrl combinations, the editing keys,
 * navigation and function keys in that order and stops at the first match. Typed text goes through
 * cp850FromUtf8, which decodes one code point at a time and looks each one up in the code page
 * table. The two paths share no state, and a key that types text has to come out of the first as
 * None, or it would count twice.
 */
#include "platform/front_ends/window_keys.hpp"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <array>

#include "platform/pc/crt.hpp"

namespace morv::platform::window {

namespace {

using Kind = WindowKey::Kind;

// A character is its code page value, while an extended key is a scan code; the two number ranges
// overlap, so the kind has to travel with the number.
WindowKey character(std::uint8_t code) {
    return {Kind::Character, code};
}
WindowKey extended(std::uint8_t scanCode) {
    return {Kind::Extended, scanCode};
}

// The keys without a character wherever they are: the grey block and the
// number pad with Num Lock off (with it on, the pad types digits as text).
std::optional<std::uint8_t> navigationScanCode(SDL_Scancode scancode, bool numLock) {
    // The grey block is matched first because its keys mean the same whether Num Lock is on or
    // off.
    switch (scancode) {
        case SDL_SCANCODE_UP:
            return ScanCodes::Up;
        case SDL_SCANCODE_DOWN:
            return ScanCodes::Down;
        case SDL_SCANCODE_LEFT:
            return ScanCodes::Left;
        case SDL_SCANCODE_RIGHT:
            return ScanCodes::Right;
        case SDL_SCANCODE_HOME:
            return ScanCodes::Home;
        case SDL_SCANCODE_END:
            return ScanCodes::End;
        case SDL_SCANCODE_PAGEUP:
            return ScanCodes::PgUp;
        case SDL_SCANCODE_PAGEDOWN:
            return ScanCodes::PgDn;
        case SDL_SCANCODE_INSERT:
            return ScanCodes::Insert;
        case SDL_SCANCODE_DELETE:
            return ScanCodes::Delete;
        default:
            break;
    }
    // With Num Lock on the pad's digits arrive as text, so reporting a key here as well would
    // enter them twice.
    if (numLock) {
        return std::nullopt;
    }
    switch (scancode) {
        case SDL_SCANCODE_KP_8:
            return ScanCodes::Up;
        case SDL_SCANCODE_KP_2:
            return ScanCodes::Down;
        case SDL_SCANCODE_KP_4:
            return ScanCodes::Left;
        case SDL_SCANCODE_KP_6:
            return ScanCodes::Right;
        case SDL_SCANCODE_KP_7:
            return ScanCodes::Home;
        case SDL_SCANCODE_KP_1:
            return ScanCodes::End;
        case SDL_SCANCODE_KP_9:
            return ScanCodes::PgUp;
        case SDL_SCANCODE_KP_3:
            return ScanCodes::PgDn;
        case SDL_SCANCODE_KP_0:
            return ScanCodes::Insert;
        case SDL_SCANCODE_KP_PERIOD:
            return ScanCodes::Delete;
        default:
            return std::nullopt;
    }
}

// F1..F10 as the PC numbers them: plain from 59, with Shift from 84, with Ctrl
// from 94, with Alt from 104 (so Alt+F10 is 113).
std::optional<std::uint8_t> functionKeyScanCode(SDL_Scancode scancode, bool shift, bool ctrl,
                                                bool alt) {
    // F1 to F10 have consecutive SDL scancodes, which both this range test and the subtraction
    // below rely on. F11 and F12 fall outside and give nothing.
    if (scancode < SDL_SCANCODE_F1 || scancode > SDL_SCANCODE_F10) {
        return std::nullopt;
    }
    const int number = scancode - SDL_SCANCODE_F1;
    // When several modifiers are held, Alt wins over Ctrl and Ctrl over Shift. Ctrl+Shift+F3 is
    // therefore 94 + 2 = 96.
    const int first = alt ? 104 : ctrl ? 94 : shift ? 84 : ScanCodes::F1;
    return static_cast<std::uint8_t>(first + number);
}

// Unicode of the characters 128..255 of code page 850.
constexpr std::array<char16_t, 128> Cp850Upper{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// One code point from the front of UTF-8 text; nullopt for a broken sequence,
// of which one byte is then skipped.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position) {
    // Plain char may be signed, in which case a byte such as 0xC3 would be negative and pass for
    // ASCII below. The caller keeps position inside the text.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(position);
    int length = 0;
    char32_t codePoint = 0;
    if (lead < 0x80) {
        ++position;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        // A continuation byte with no lead, or a byte from 0xF8 up, cannot begin a sequence.
        ++position;
        return std::nullopt;
    }
    // The text ends inside the sequence. Only the lead is skipped, so the bytes after it are each
    // looked at again as a possible start.
    if (position + static_cast<std::size_t>(length) > text.size()) {
        ++position;
        return std::nullopt;
    }
    // Each further byte adds six bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives
    // 0xE9.
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(position + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++position;
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Indexed by sequence length, so the first two entries are only padding. A value below the
    // minimum was written with more bytes than it needs, as C0 80 is for 0; surrogates and values
    // above 0x10FFFF are refused with it.
    constexpr std::array<char32_t, 5> Smallest{0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < Smallest[static_cast<std::size_t>(length)] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++position;
        return std::nullopt;
    }
    position += static_cast<std::size_t>(length);
    return codePoint;
}

}  // namespace

WindowKey keyForKeyDown(std::int32_t keyCode, int scanCode, std::uint16_t modifiers) {
    const auto key = static_cast<SDL_Keycode>(keyCode);
    const auto scancode = static_cast<SDL_Scancode>(scanCode);
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool numLock = (modifiers & KMOD_NUM) != 0;

    // Enter is settled before any other modifier is looked at, so Ctrl+Enter and Shift+Enter give
    // 13 too. Only Alt changes its meaning.
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        return alt ? WindowKey{Kind::ToggleFullscreen, 0} : character(13);
    }
    if (key == SDLK_PAUSE && ctrl) {
        return {Kind::CtrlBreak, 0};
    }
    // This compares the layout key, so the letter is the one the user's layout puts there. With
    // Alt held as well, the letter falls through to None.
    if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) {
        // Ctrl with a letter types the control character, Ctrl+C being Ctrl-Break.
        if (key == SDLK_c) {
            return {Kind::CtrlBreak, 0};
        }
        // Ctrl+A becomes 1 and Ctrl+Z becomes 26.
        return character(static_cast<std::uint8_t>(key - SDLK_a + 1));
    }
    switch (key) {
        case SDLK_BACKSPACE:
            return character(8);
        case SDLK_ESCAPE:
            return character(27);
        case SDLK_TAB:
            // Shift+Tab has no character on a PC and is reported as extended code 15.
            return shift ? extended(15) : character(9);
        default:
            break;
    }
    // From here on the physical key decides, not the layout key. The inner scanCode is the PC's
    // number and hides the parameter of the same name, which is SDL's.
    if (const auto scanCode = navigationScanCode(scancode, numLock)) {
        return extended(*scanCode);
    }
    if (const auto scanCode = functionKeyScanCode(scancode, shift, ctrl, alt)) {
        return extended(*scanCode);
    }
    // None covers the keys that type text as well as those with no PC meaning.
    return {};
}

std::optional<std::uint8_t> cp850FromCodePoint(char32_t codePoint) {
    // Printable ASCII has the same codes in both sets. Control characters and 0x7F pass this test
    // by and are refused by the next one.
    if (codePoint >= 0x20 && codePoint < 0x7F) {
        return static_cast<std::uint8_t>(codePoint);
    }
    if (codePoint < 0xA0) {
        return std::nullopt;
    }
    // The position in the table is the code less 0x80: 0xE9 stands at index 2 and gives 0x82. No
    // entry is below 0xA0, so the test above loses none.
    for (std::size_t i = 0; i < Cp850Upper.size(); ++i) {
        if (Cp850Upper[i] == codePoint) {
            return static_cast<std::uint8_t>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> cp850FromUtf8(std::string_view text) {
    std::vector<std::uint8_t> characters;
    std::size_t position = 0;
    // decodeUtf8 moves position on by at least one byte whether it succeeds or fails, so the loop
    // ends on broken text too.
    while (position < text.size()) {
        if (const auto codePoint = decodeUtf8(text, position)) {
            if (const auto code = cp850FromCodePoint(*codePoint)) {
                characters.push_back(*code);
            }
        }
    }
    return characters;
}

}  // namespace morv::platform::window
