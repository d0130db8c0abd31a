#pragma once
// What the page's key presses mean as PC keys. Plain text in, so that it needs
// no browser and its tests run on the desktop.
#include <string_view>
#include <vector>

#include "platform/pc/key_codes.hpp"
#include "platform/pc/keyboard.hpp"

namespace morv::platform::browser {

// The PC keys of one keydown event: its key value (KeyboardEvent.key: the
// character the layout types, or a name such as "ArrowLeft" or "F5") and the
// modifiers held. Empty for a key the PC does not have (a lone modifier, a
// dead key), which the page then leaves to the browser. The keys give the same
// PC codes as the window's.
std::vector<Key> keysForKeyDown(std::string_view key, Modifiers modifiers);

}  // namespace morv::platform::browser
