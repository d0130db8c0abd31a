/*
 * Chooses a plot's format from the end of its path alone, without touching the file.
 */
#include "platform/capture/plot_format.hpp"

#include <algorithm>
#include <cctype>

namespace morv::platform::capture {

namespace {

// Only the text's characters are lowered, so the ending must be given in lower case. The size
// check comes first to keep the iterator within the text.
bool endsWithNoCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(),
                      text.end() - static_cast<std::ptrdiff_t>(ending.size()), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(b)) == a;
                      });
}

}  // namespace

std::optional<PlotFormat> plotFormatFor(std::string_view path) {
    if (endsWithNoCase(path, ".png")) {
        return PlotFormat::Png;
    }
    if (endsWithNoCase(path, ".svg")) {
        return PlotFormat::Svg;
    }
    return std::nullopt;
}

}  // namespace morv::platform::capture
