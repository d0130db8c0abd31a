#pragma once
// What the window's key presses and typed text mean as PC keys.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace morv::platform::window {

// What one key press in the window means. Characters come through text input,
// so a key press only stands for keys that type no text.
struct WindowKey {
    enum class Kind { None, Character, Extended, CtrlBreak, ToggleFullscreen };
    Kind kind = Kind::None;
    std::uint8_t code = 0;  // the character, or the PC scan code of an Extended key

    friend bool operator==(const WindowKey&, const WindowKey&) = default;
};

// The meaning of a key press: its layout key (an SDL_Keycode), its physical key
// (an SDL_Scancode) and the modifiers held (SDL_Keymod bits).
WindowKey keyForKeyDown(std::int32_t key, int scancode, std::uint16_t modifiers);

// The PC code page 850 character of a Unicode character, when it has one.
std::optional<std::uint8_t> cp850FromCodePoint(char32_t codePoint);

// The characters of typed UTF-8 text that code page 850 can show, in order;
// control characters, characters without a cp850 code and broken bytes are dropped.
std::vector<std::uint8_t> cp850FromUtf8(std::string_view text);

}  // namespace morv::platform::window
