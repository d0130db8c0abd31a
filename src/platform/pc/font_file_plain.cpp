/*
 * Reads the unpacked console fonts with C stdio through a handle held for the object's lifetime.
 */
#include <cstdio>

#include "platform/pc/font.hpp"
#include "platform/pc/font_file.hpp"

namespace morv::platform {

// Unpacked when the browser build is made.
const char* const GraphicsFontFile = "cp850-8x8.psf";
const char* const TextScreenFontFile = "cp850-8x16.psf";

FontFile::FontFile(const std::string& path) : handle_(std::fopen(path.c_str(), "rb")) {}

FontFile::~FontFile() {
    if (handle_ != nullptr) {
        std::fclose(static_cast<std::FILE*>(handle_));
    }
}

bool FontFile::read(std::uint8_t* data, std::size_t size) {
    // Anything short of size bytes counts as a failure, whether the file ended or reading went
    // wrong.
    return std::fread(data, 1, size, static_cast<std::FILE*>(handle_)) == size;
}

}  // namespace morv::platform
