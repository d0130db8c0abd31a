#pragma once
// A world's size as the commands take it: "WxH".
#include <optional>
#include <string_view>
#include <utility>

namespace morv::commands {

// "WxH" with both sides from 8 to 65,536; nothing for another text.
std::optional<std::pair<int, int>> parseWorldSize(std::string_view text);

}  // namespace morv::commands
