// The sixel module's one function (see sixel_module.hpp): libsixel's encoder, with the 16
// colours as a fixed palette and no dithering.
#include <sixel.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/front_ends/terminal/sixel_module.hpp"

namespace {

// libsixel hands over the encoded image piece by piece; target is the string given to
// sixel_output_new, and each piece is added at its end.
int appendSixel(char* data, int size, void* target) {
    static_cast<std::string*>(target)->append(data, static_cast<std::size_t>(size));
    return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void morvEncodeSixel(int width, int height,
                                                                       const std::uint8_t* pixels,
                                                                       const std::uint8_t* palette,
                                                                       std::string& out) {
    // The loader finds this function by name and casts it, so only this check ties its signature
    // to EncodeSixel.
    static_assert(std::is_same_v<decltype(&morvEncodeSixel), morv::platform::EncodeSixel>);
    std::string sixel;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, appendSixel, &sixel, nullptr))) {
        return;
    }
    if (SIXEL_FAILED(sixel_dither_new(&dither, 16, nullptr))) {
        sixel_output_unref(output);
        return;
    }
    // Three bytes for each of 16 colours, 48 in all, copied because libsixel wants a writable
    // pointer.
    std::vector<unsigned char> colours(palette, palette + 16 * 3);
    sixel_dither_set_palette(dither, colours.data());
    // One byte a pixel, taken as an index into the palette.
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    // Control codes go out in their 7-bit form, as ESC and a character: a single C1 byte would be
    // invalid in UTF-8.
    sixel_output_set_8bit_availability(output, 0);
    // libsixel takes the pixels as writable.
    std::vector<unsigned char> copy(
        pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const bool encoded =
        SIXEL_SUCCEEDED(sixel_encode(copy.data(), width, height, 8, dither, output));
    sixel_dither_unref(dither);
    sixel_output_unref(output);
    // Pieces of an encoding that failed midway stay in the local string.
    if (encoded) {
        out += sixel;
    }
}
