#pragma once
// The sixel encoder is a module of its own, morv-sixel.so, loaded when a terminal is to
// be shown sixel images: libsixel costs every start of the program time, which the batch
// commands, the window and other terminals never use. The module holds no code of the
// program's, so the tests load it as the program does.
#include <cstdint>
#include <string>

namespace morv::platform {

// Appends to out the sixel image of width x height colour numbers (row by row) in the
// 16 colours of palette (red, green and blue of each); out is left as it was when
// libsixel fails.
using EncodeSixel = void (*)(int width, int height, const std::uint8_t* pixels,
                             const std::uint8_t* palette, std::string& out);
constexpr const char* SixelModuleEntry = "morvEncodeSixel";

// The module's encoder, loaded at the first call and kept for the run. Null, with whyNot
// filled, when the module cannot be loaded.
EncodeSixel sixelEncoder(std::string& whyNot);

}  // namespace morv::platform
