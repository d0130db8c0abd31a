/*
 * Decodes a whole PNG file into memory in one call, giving nothing on failure, so that a test can
 * then look up single pixels.
 */
#pragma once
// A PNG file read back as RGB bytes, row by row, with libpng's simple reader.
#include <png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/screen.hpp"

namespace morv::testing {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    platform::screen::Rgb at(int x, int y) const {
        // Rows are packed without padding, three bytes a pixel: at width 10, pixel (2, 1) starts
        // at (10 + 2) * 3 = 36.
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline std::optional<RgbImage> readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return std::nullopt;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGB;
    RgbImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return result;
}

}  // namespace morv::testing
