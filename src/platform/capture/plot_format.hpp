#pragma once
// The file formats of the plots (the population chart, the outcome map), by the
// file name's extension: known to the commands before anything is drawn.
#include <optional>
#include <string_view>

namespace morv::platform::capture {

enum class PlotFormat { Png, Svg };

// .png or .svg, in any case.
std::optional<PlotFormat> plotFormatFor(std::string_view path);

}  // namespace morv::platform::capture
