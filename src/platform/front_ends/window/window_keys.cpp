/*
 * Turns one SDL key press into a PC key, the fullscreen switch or nothing, keeping no state
 * between calls. keyForKeyDown tries its tests in order and the first match wins, so Enter and the
 * Ctrl combinations are settled before the cursor and function keys. Enter, Pause, letters,
 * Backspace, Escape and Tab are matched by layout key, cursor and function keys by physical key.
 */
#include "platform/front_ends/window/window_keys.hpp"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <optional>

#include "platform/pc/key_codes.hpp"

namespace morv::platform::window {

namespace {

KeyPress pcKey(Key key) {
    return {KeyPress::Meaning::PcKey, key};
}
KeyPress character(std::uint8_t code) {
    return pcKey(Key::character(code));
}

// The keys without a character wherever they are: the grey block and the
// number pad with Num Lock off (with it on, the pad types digits as text).
std::optional<CursorKey> cursorKeyOf(SDL_Scancode scancode, bool numLock) {
    switch (scancode) {
        case SDL_SCANCODE_UP:
            return CursorKey::Up;
        case SDL_SCANCODE_DOWN:
            return CursorKey::Down;
        case SDL_SCANCODE_LEFT:
            return CursorKey::Left;
        case SDL_SCANCODE_RIGHT:
            return CursorKey::Right;
        case SDL_SCANCODE_HOME:
            return CursorKey::Home;
        case SDL_SCANCODE_END:
            return CursorKey::End;
        case SDL_SCANCODE_PAGEUP:
            return CursorKey::PgUp;
        case SDL_SCANCODE_PAGEDOWN:
            return CursorKey::PgDn;
        case SDL_SCANCODE_INSERT:
            return CursorKey::Insert;
        case SDL_SCANCODE_DELETE:
            return CursorKey::Delete;
        default:
            break;
    }
    // The grey block is matched before this test, so Num Lock changes only the number pad.
    if (numLock) {
        return std::nullopt;
    }
    switch (scancode) {
        case SDL_SCANCODE_KP_8:
            return CursorKey::Up;
        case SDL_SCANCODE_KP_2:
            return CursorKey::Down;
        case SDL_SCANCODE_KP_4:
            return CursorKey::Left;
        case SDL_SCANCODE_KP_6:
            return CursorKey::Right;
        case SDL_SCANCODE_KP_7:
            return CursorKey::Home;
        case SDL_SCANCODE_KP_1:
            return CursorKey::End;
        case SDL_SCANCODE_KP_9:
            return CursorKey::PgUp;
        case SDL_SCANCODE_KP_3:
            return CursorKey::PgDn;
        case SDL_SCANCODE_KP_0:
            return CursorKey::Insert;
        case SDL_SCANCODE_KP_PERIOD:
            return CursorKey::Delete;
        default:
            return std::nullopt;
    }
}

}  // namespace

KeyPress keyForKeyDown(std::int32_t keyCode, int scanCode, std::uint16_t modifierBits) {
    const auto key = static_cast<SDL_Keycode>(keyCode);
    const auto scancode = static_cast<SDL_Scancode>(scanCode);
    // Each mask covers the left and the right key, so either one sets the flag.
    const Modifiers modifiers{(modifierBits & KMOD_SHIFT) != 0, (modifierBits & KMOD_CTRL) != 0,
                              (modifierBits & KMOD_ALT) != 0};
    const bool numLock = (modifierBits & KMOD_NUM) != 0;

    // Alt wins here even with Ctrl or Shift held; without Alt, both Enter keys type the same
    // character.
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        return modifiers.alt ? KeyPress{KeyPress::Meaning::ToggleFullscreen, {}}
                             : character(CharacterCodes::Enter);
    }
    if (key == SDLK_PAUSE && modifiers.ctrl) {
        return pcKey(Key::ctrlBreak());
    }
    // With Alt held as well this is skipped, so a character the combination types is left to text
    // input.
    if (modifiers.ctrl && !modifiers.alt && key >= SDLK_a && key <= SDLK_z) {
        // Ctrl with a letter types the control character, Ctrl+C being Ctrl-Break.
        if (key == SDLK_c) {
            return pcKey(Key::ctrlBreak());
        }
        // SDL numbers a to z in sequence, so Ctrl+A gives 1 and Ctrl+Z gives 26.
        return character(static_cast<std::uint8_t>(key - SDLK_a + 1));
    }
    switch (key) {
        case SDLK_BACKSPACE:
            return character(CharacterCodes::Backspace);
        case SDLK_ESCAPE:
            return character(CharacterCodes::Escape);
        case SDLK_TAB:
            return modifiers.shift ? pcKey(Key::extended(ScanCodes::ShiftTab))
                                   : character(CharacterCodes::Tab);
        default:
            break;
    }
    if (const auto cursorKey = cursorKeyOf(scancode, numLock)) {
        return pcKey(Key::extended(scanCodeOf(*cursorKey, modifiers)));
    }
    // F1 to F10 have consecutive scancodes, so the difference plus one is the key's number: F3
    // lies 2 above F1 and gives 3.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        return pcKey(Key::extended(functionKeyScanCode(scancode - SDL_SCANCODE_F1 + 1, modifiers)));
    }
    if (scancode == SDL_SCANCODE_F11 || scancode == SDL_SCANCODE_F12) {
        const int number = scancode == SDL_SCANCODE_F11 ? 11 : 12;
        return pcKey(Key::extended(functionKeyScanCode(number, modifiers)));
    }
    // Plain letters and digits end here with Meaning::None. They arrive as SDL_TEXTINPUT, and a
    // key returned here too would be delivered twice.
    return {};
}

}  // namespace morv::platform::window
