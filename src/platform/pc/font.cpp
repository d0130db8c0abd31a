/*
 * Loads a console font into memory and tells whether a glyph's pixel is set. readPsfFont picks the
 * format by its magic bytes; the format's reader takes the sizes from the header, and readGlyphs
 * checks them, sizes the buffer and reads the bitmaps. The file is read forwards, so each step
 * must consume exactly its own bytes for the next to start in the right place. The folder setting
 * is separate: readPsfFont uses the path it is given.
 */
#include "platform/pc/font.hpp"

#include <array>
#include <cstddef>

#include "platform/pc/font_file.hpp"

namespace morv::platform {

namespace {

constexpr std::array<std::uint8_t, 2> Psf1Magic{0x36, 0x04};
constexpr std::array<std::uint8_t, 4> Psf2Magic{0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint8_t Psf1Mode512 = 0x01;
constexpr std::size_t Psf2HeaderSize = 32;

// Far beyond any console font; keeps a damaged header from asking for gigabytes.
constexpr int MaxGlyphSide = 256;
constexpr std::size_t MaxGlyphBytes = 16u << 20;

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool readGlyphs(FontFile& file, PsfFont& font) {
    if (font.width <= 0 || font.height <= 0 || font.width > MaxGlyphSide ||
        font.height > MaxGlyphSide || font.glyphCount <= 0) {
        return false;
    }
    // Rounds up to whole bytes: a width of 8 takes 1, a width of 12 takes 2.
    font.bytesPerRow = (font.width + 7) / 8;
    const std::size_t glyphBytes = static_cast<std::size_t>(font.height) * font.bytesPerRow;
    // Dividing the limit avoids a product that could overflow. glyphBytes is at least 1 here
    // because zero sides were refused above.
    if (static_cast<std::size_t>(font.glyphCount) > MaxGlyphBytes / glyphBytes) {
        return false;
    }
    font.glyphs.resize(glyphBytes * static_cast<std::size_t>(font.glyphCount));
    return file.read(font.glyphs.data(), font.glyphs.size());
}

std::optional<PsfFont> readPsf1(FontFile& file) {
    std::array<std::uint8_t, 2> header{};  // mode, bytes per glyph
    if (!file.read(header.data(), header.size())) {
        return std::nullopt;
    }
    PsfFont font;
    font.width = 8;
    // At 8 pixels wide a row is one byte, so the bytes per glyph are also the height. readGlyphs
    // refuses 0.
    font.height = header[1];
    font.glyphCount = (header[0] & Psf1Mode512) != 0 ? 512 : 256;
    if (!readGlyphs(file, font)) {
        return std::nullopt;
    }
    return font;
}

std::optional<PsfFont> readPsf2(FontFile& file) {
    std::array<std::uint8_t, Psf2HeaderSize - Psf2Magic.size()> header{};
    if (!file.read(header.data(), header.size())) {
        return std::nullopt;
    }
    // After the magic: version, header size, flags, glyph count, bytes per glyph, height, width.
    const std::uint32_t headerSize = littleEndian32(&header[4]);
    // Indices are file offsets less the four magic bytes, so offset 16 is index 12.
    const std::uint32_t glyphCount = littleEndian32(&header[12]);
    const std::uint32_t bytesPerGlyph = littleEndian32(&header[16]);
    const std::uint32_t height = littleEndian32(&header[20]);
    const std::uint32_t width = littleEndian32(&header[24]);
    // Bounded while still unsigned, so the casts to int below cannot turn negative. The header
    // limit also keeps the next read within the extension buffer.
    if (headerSize < Psf2HeaderSize || headerSize > Psf2HeaderSize + 4096 || width > MaxGlyphSide ||
        height > MaxGlyphSide || glyphCount > MaxGlyphBytes) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 4096> extension{};
    // Reads past the rest of a longer header to reach the first glyph: a 40-byte header skips 8
    // bytes.
    if (!file.read(extension.data(), headerSize - Psf2HeaderSize)) {
        return std::nullopt;
    }
    PsfFont font;
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    font.glyphCount = static_cast<int>(glyphCount);
    // The declared glyph size must match the padded rows, 24 * 2 = 48 for a 12 x 24 font, or every
    // later glyph would be read from the wrong place.
    if (bytesPerGlyph != height * ((width + 7) / 8) || !readGlyphs(file, font)) {
        return std::nullopt;
    }
    return font;
}

std::string& fontFolder() {
    // Created on first use, so it is ready even when called during static initialization.
    static std::string folder = DefaultFontDirectory;
    return folder;
}

}  // namespace

const std::string& fontDirectory() {
    return fontFolder();
}

void setFontDirectory(std::string directory) {
    fontFolder() = std::move(directory);
}

bool PsfFont::pixelSet(int glyph, int x, int y) const {
    if (glyph < 0 || glyph >= glyphCount || x < 0 || x >= width || y < 0 || y >= height) {
        return false;
    }
    // Row 3 of glyph 65 in an 8 x 16 font starts at byte (65 * 16 + 3) * 1 = 1043.
    const std::size_t row = (static_cast<std::size_t>(glyph) * height + y) * bytesPerRow;
    return (glyphs[row + static_cast<std::size_t>(x / 8)] & (0x80u >> (x % 8))) != 0;
}

std::optional<PsfFont> readPsfFont(const std::string& path) {
    FontFile file(path);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 4> magic{};
    // Two bytes first, because in a PSF1 file the mode and height follow at once and readPsf1 has
    // to read them itself.
    if (!file.read(magic.data(), 2)) {
        return std::nullopt;
    }
    if (magic[0] == Psf1Magic[0] && magic[1] == Psf1Magic[1]) {
        return readPsf1(file);
    }
    if (!file.read(magic.data() + 2, 2) || magic != Psf2Magic) {
        return std::nullopt;
    }
    return readPsf2(file);
}

}  // namespace morv::platform
