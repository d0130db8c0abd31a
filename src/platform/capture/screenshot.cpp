/*
 * Takes the graphics framebuffer and stores it as a PNG file. The palette indices become RGB
 * bytes, libpng encodes them into a string in memory, and only then is the file opened, written
 * and committed. The recorder runs this path on leaving graphics mode and at the program's end.
 */
#include "platform/capture/screenshot.hpp"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/safe_file.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform::capture {

namespace {

// libpng requires that an error handler does not return; the jump lands at the setjmp in
// encodePng.
void silentError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void silentWarning(png_structp, png_const_charp) {}

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}
// There is nothing to flush in memory, but passing null would make libpng use its default, which
// treats the io pointer as a FILE.
void flushNothing(png_structp) {}

// Kept free of C++ objects: a libpng error leaves it through longjmp.
bool encodePng(std::string* bytes, const std::uint8_t* rgbRows) {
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
    // Must stand before the writing calls, since an error in them jumps back here with a nonzero
    // value. Both structs exist by then and are freed together.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, bytes, appendToString, flushNothing);
    png_set_IHDR(png, info, screen::GraphWidth, screen::GraphHeight, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < screen::GraphHeight; ++y) {
        // Rows lie one after another with three bytes a pixel, so at 640 pixels row 2 starts at
        // byte 3840.
        png_write_row(png, rgbRows + static_cast<std::size_t>(y) * screen::GraphWidth * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::vector<std::uint8_t> framebufferAsRgb() {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(screen::framebuffer.size() * 3);
    for (std::uint8_t colour : screen::framebuffer) {
        // The mask keeps the index within the 16 colours even if higher bits are set.
        const screen::Rgb& c = screen::Palette[colour & 0x0F];
        rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
    return rgb;
}

}  // namespace

bool writePng(const char* path, int* error) {
    const std::vector<std::uint8_t> rgb = framebufferAsRgb();
    std::string bytes;
    if (!encodePng(&bytes, rgb.data())) {
        if (error != nullptr) {
            *error = ENOMEM;
        }
        return false;
    }
    SafeFile file;
    // Each step runs only if the one before it succeeded, so the error read below belongs to the
    // step that failed.
    if (file.open(path) && file.write(bytes) && file.commit()) {
        return true;
    }
    if (error != nullptr) {
        *error = file.error();
    }
    return false;
}

void ScreenshotRecorder::take() {
    int error = 0;
    if (!writePng(file_.c_str(), &error)) {
        writeStandardError("morv: the screenshot '" + file_ +
                           "' could not be written: " + std::strerror(error));
    }
}

void ScreenshotRecorder::leavingGraphics() {
    take();
}

void ScreenshotRecorder::programEnding() {
    // In another mode there is no graphics screen to take.
    if (screen::displayMode == screen::DisplayMode::Graphics) {
        take();
    }
}

}  // namespace morv::platform::capture
