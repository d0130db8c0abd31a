#include "platform/pc/screen.hpp"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include "platform/pc/temporary_file.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc/temporary_file.hpp"

namespace morv::platform::screen {

const std::array<Rgb, 16> Palette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

namespace {

constexpr std::uint8_t Blank = ' ';

void scrollUp() {
    std::copy(textCells.begin() + TextColumns, textCells.end(), textCells.begin());
    std::fill(textCells.end() - TextColumns, textCells.end(), Blank);
}

void newLine() {
    cursorColumn = 0;
    if (++cursorRow >= TextRows) {
        scrollUp();
        cursorRow = TextRows - 1;
    }
}

void putCharacter(std::uint8_t character) {
    switch (character) {
        case '\n':
            newLine();
            break;
        case '\r':
            cursorColumn = 0;
            break;
        case '\b':
            if (cursorColumn > 0) {
                --cursorColumn;
            }
            break;
        default:
            textCells[static_cast<std::size_t>(cursorRow * TextColumns + cursorColumn)] = character;
            if (++cursorColumn >= TextColumns) {
                newLine();
            }
            break;
    }
}

void silentError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void silentWarning(png_structp, png_const_charp) {}

// Kept free of C++ objects: a libpng error leaves it through longjmp.
bool encodePng(std::FILE* file, const std::uint8_t* rgbRows) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, GraphWidth, GraphHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < GraphHeight; ++y) {
        png_write_row(png, rgbRows + static_cast<std::size_t>(y) * GraphWidth * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::vector<std::uint8_t> framebufferAsRgb() {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(framebuffer.size() * 3);
    for (std::uint8_t colour : framebuffer) {
        const Rgb& c = Palette[colour & 0x0F];
        rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
    return rgb;
}

}  // namespace

void putText(std::string_view text) {
    for (char character : text) {
        putCharacter(static_cast<std::uint8_t>(character));
    }
}

void clearText() {
    textCells.fill(Blank);
    cursorColumn = 0;
    cursorRow = 0;
}

bool writePng(const char* path) {
    const std::string target = path;
    std::string temporaryName;
    const int descriptor = createTemporaryBeside(target, temporaryName);
    if (descriptor < 0) {
        return false;
    }
    giveNewFilePermissions(descriptor);
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        close(descriptor);
        unlink(temporaryName.c_str());
        return false;
    }
    const std::vector<std::uint8_t> rgb = framebufferAsRgb();
    bool written = encodePng(file, rgb.data());
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporaryName.c_str(), target.c_str()) == 0) {
        return true;
    }
    unlink(temporaryName.c_str());
    return false;
}

}  // namespace morv::platform::screen
