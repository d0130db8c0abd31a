/*
 * Reads the gzip-packed console fonts through zlib, unpacking as it reads; the constructor opens
 * the handle that read uses and the destructor closes.
 */
#include <zlib.h>

#include "platform/pc/font.hpp"
#include "platform/pc/font_file.hpp"

namespace morv::platform {

const char* const GraphicsFontFile = "cp850-8x8.psf.gz";
const char* const TextScreenFontFile = "cp850-8x16.psf.gz";

FontFile::FontFile(const std::string& path) : handle_(gzopen(path.c_str(), "rb")) {}

FontFile::~FontFile() {
    if (handle_ != nullptr) {
        gzclose(static_cast<gzFile>(handle_));
    }
}

bool FontFile::read(std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // gzread returns its count as an int, so a larger request goes in pieces of at most 1 MiB.
        const unsigned chunk = size > (1u << 20) ? (1u << 20) : static_cast<unsigned>(size);
        const int got = gzread(static_cast<gzFile>(handle_), data, chunk);
        if (got <= 0) {
            return false;
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace morv::platform
