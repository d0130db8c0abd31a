// Any bytes as a terminal's answers to the cell-size and device-attributes
// queries, and any window size (the first four bytes): the cell size taken is
// unknown or within its limits, no answered byte is lost or made up, and the
// scale found never makes an image above the memory budget (no overflow on
// the way, which the undefined-behaviour sanitizer would stop at).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/front_ends/terminal/terminal_graphics.hpp"

namespace {

namespace graphics = morv::platform::terminal_graphics;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    // As TIOCGWINSZ gives them, then taken at most as the front end takes them.
    const int columns = std::min<int>(data[0] | data[1] << 8, graphics::MaxColumns);
    const int rows = std::min<int>(data[2] | data[3] << 8, graphics::MaxRows);
    const std::string_view answers(reinterpret_cast<const char*>(data) + 4, size - 4);
    const graphics::Replies replies = graphics::parseReplies(answers);
    for (const int cell : {replies.cellWidth, replies.cellHeight}) {
        if (cell < 0 || cell > graphics::MaxCellPixels) {
            finding("a cell size past its limits");
        }
    }
    if (replies.rest.size() > answers.size()) {
        finding("more bytes left over than came");
    }
    // Every cell size, answered or not, as a window's pixels may give it.
    const int widths[] = {replies.cellWidth, data[0], data[1] << 4, 0x7FFFFFFF, -1};
    const int heights[] = {replies.cellHeight, data[2], data[3] << 4, 0x7FFFFFFF, -1};
    for (const int width : widths) {
        for (const int height : heights) {
            const int scale = graphics::pixelScale(columns, rows, width, height);
            if (scale < 0) {
                finding("a negative scale");
            }
            if (scale == 0) {
                continue;
            }
            const graphics::CellRegion region = graphics::screenRegion(scale, width, height);
            const std::int64_t pixels = static_cast<std::int64_t>(region.columns) * width *
                                        static_cast<std::int64_t>(region.rows) * height;
            if (pixels > graphics::MaxImagePixels) {
                finding("an image above the memory budget");
            }
            if (region.columns > columns || region.rows > rows - 2) {
                finding("an image larger than the window");
            }
        }
    }
    return 0;
}
