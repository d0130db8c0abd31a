#pragma once
// What the window's key presses mean as PC keys.
#include <cstdint>

#include "platform/pc/keyboard.hpp"

namespace morv::platform::window {

// What one key press in the window means: a PC key, the window's own
// fullscreen switch, or nothing. Characters come through text input, so a key
// press only stands for keys that type no text.
struct KeyPress {
    enum class Meaning { None, PcKey, ToggleFullscreen };
    Meaning meaning = Meaning::None;
    Key key{};

    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// The meaning of a key press: its layout key (an SDL_Keycode), its physical key
// (an SDL_Scancode) and the modifiers held (SDL_Keymod bits). The keys give
// the same PC codes as a terminal's sequences for them.
KeyPress keyForKeyDown(std::int32_t key, int scancode, std::uint16_t modifiers);

}  // namespace morv::platform::window
