#pragma once
// Bitmap fonts of the Linux console (PSF1 and PSF2), for the text drawn on the
// graphics screen and for the window's text screen.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morv::platform {

struct PsfFont {
    int width = 0;
    int height = 0;
    int glyphCount = 0;
    int bytesPerRow = 0;  // each row is padded to whole bytes, leftmost pixel in the top bit
    std::vector<std::uint8_t> glyphs;  // glyphCount glyphs of height * bytesPerRow bytes

    // Whether pixel (x, y) of the glyph is set; false outside the glyph or the font.
    bool pixelSet(int glyph, int x, int y) const;
};

constexpr const char* DefaultFontDirectory = "/usr/share/consolefonts";

// The fonts' files in that folder: cp850 in 8 x 8 for the text on the graphics
// screen, in 8 x 16 for a shown text screen.
extern const char* const GraphicsFontFile;
extern const char* const TextScreenFontFile;

// The folder of the PC console fonts that graphics and the window read; set as
// the platform starts.
const std::string& fontDirectory();
void setFontDirectory(std::string directory);

// Reads a PSF1 or PSF2 font, gzip-compressed or plain. Empty when the file cannot
// be read or is not such a font. Only the bitmaps are kept: the glyph of a
// character is the one at its code.
std::optional<PsfFont> readPsfFont(const std::string& path);

}  // namespace morv::platform
