/*
 * Reads a finished GIF or WebP file back into one common form, so that tests can compare it with
 * the pictures that went in. Each frame comes out as the full canvas in RGB, together with its
 * duration in milliseconds and the loop count. For GIF the canvas is built up here from the
 * partial images, while the WebP library does that itself. Colour numbers can be turned into the
 * same byte layout for the comparison. A decode that breaks off may leave some frames behind, so
 * the success flag has to be looked at first.
 */
#pragma once
// Animations read back with the libraries' own decoders, each frame as the
// whole picture a player shows at that moment, in RGB.
#include <gif_lib.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pc/screen.hpp"

namespace morv::testing {

struct DecodedAnimation {
    // Set as the last step of a decode, so every early return leaves it false.
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> frames;  // width * height * 3 bytes each
    std::vector<int> durationsMs;
    // Stays -1 if a GIF names no loop count.
    int loopCount = -1;  // 0: for ever
};

// The frame of colour numbers as RGB bytes, for comparing with a decoded frame.
inline std::vector<std::uint8_t> asRgb(const std::vector<std::uint8_t>& colours) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(colours.size() * 3);
    for (std::uint8_t c : colours) {
        // Only the low four bits choose the colour, so 0x1F gives entry 15.
        const auto& p = platform::screen::Palette[c & 0x0F];
        rgb.insert(rgb.end(), {p.r, p.g, p.b});
    }
    return rgb;
}

inline DecodedAnimation decodeGif(const std::string& path) {
    DecodedAnimation result;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        return result;
    }
    // Reads the whole file into memory. A file without a global colour map is refused, since
    // frames without a map of their own fall back on it.
    if (DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr) {
        DGifCloseFile(gif, &error);
        return result;
    }
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    // Lives across all frames, because a later image may cover only part of the picture and leaves
    // the rest as it was.
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(result.width * result.height) * 3, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        // For a frame without a control block: this value is -1, which no colour index equals.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        const ColorMapObject* map =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                // A transparent pixel lets the earlier frame show through, so the canvas is left
                // alone.
                if (index == control.TransparentColor) {
                    continue;
                }
                const GifColorType c = map->Colors[index];
                // With a width of 10, an image at Top 2 and Left 3 starts at (2 x 10 + 3) x 3 =
                // byte 69.
                const std::size_t at =
                    (static_cast<std::size_t>(d.Top + y) * result.width + d.Left + x) * 3;
                canvas[at] = c.Red;
                canvas[at + 1] = c.Green;
                canvas[at + 2] = c.Blue;
            }
        }
        result.frames.push_back(canvas);
        // GIF counts in hundredths of a second: 4 becomes 40 ms.
        result.durationsMs.push_back(control.DelayTime * 10);
        // Any other disposal could change the canvas before the next image, which is not modelled
        // here, so the decode ends without success.
        if (control.DisposalMode != DISPOSE_DO_NOT) {
            DGifCloseFile(gif, &error);
            return result;  // this encoder only ever keeps the picture
        }
    }
    // The loop count is the sub-block that follows the NETSCAPE2.0 application block.
    if (gif->ImageCount > 0) {
        const SavedImage& first = gif->SavedImages[0];
        // Stops one block early because each step also looks at the following block.
        for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
            const ExtensionBlock& b = first.ExtensionBlocks[i];
            const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::equal(b.Bytes, b.Bytes + 11, "NETSCAPE2.0") && next.ByteCount == 3) {
                // Low byte first, after the sub-block's id in Bytes[0]: 0x2C and 0x01 give 300.
                result.loopCount = next.Bytes[1] | next.Bytes[2] << 8;
            }
        }
    }
    DGifCloseFile(gif, &error);
    result.ok = true;
    return result;
}

inline DecodedAnimation decodeWebp(const std::string& path) {
    DecodedAnimation result;
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    // Only points into bytes, which therefore has to outlive the decoder.
    WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    // A file that could not be opened ends up here too, as an empty vector.
    if (bytes.empty() || !WebPAnimDecoderOptionsInit(&options)) {
        return result;
    }
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) {
        return result;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    result.width = static_cast<int>(info.canvas_width);
    result.height = static_cast<int>(info.canvas_height);
    result.loopCount = static_cast<int>(info.loop_count);
    int previous = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        std::uint8_t* rgba = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
            WebPAnimDecoderDelete(decoder);
            return result;
        }
        std::vector<std::uint8_t> rgb;
        const std::size_t pixels = static_cast<std::size_t>(result.width) * result.height;
        rgb.reserve(pixels * 3);
        for (std::size_t p = 0; p < pixels; ++p) {
            // The buffer belongs to the decoder and is used again for the next frame, so the
            // colours are copied out and the alpha byte is dropped.
            rgb.insert(rgb.end(), {rgba[p * 4], rgba[p * 4 + 1], rgba[p * 4 + 2]});
        }
        result.frames.push_back(std::move(rgb));
        // The decoder gives each frame's end time.
        result.durationsMs.push_back(timestamp - previous);
        // End times of 40 and 90 ms give durations of 40 and 50.
        previous = timestamp;
    }
    WebPAnimDecoderDelete(decoder);
    result.ok = true;
    return result;
}

inline DecodedAnimation decodeAnimation(const std::string& path) {
    // The ending is matched in lower case only; every other path goes to the WebP decoder.
    return path.ends_with(".gif") ? decodeGif(path) : decodeWebp(path);
}

}  // namespace morv::testing
