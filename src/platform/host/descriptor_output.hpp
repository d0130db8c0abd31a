#pragma once
// Unbuffered output to a file descriptor, so that text is shown before the
// statement that wrote it ends.
#include <string_view>

namespace morv::platform {

// Writes all of text, resuming after signals and short writes; false when the
// descriptor refuses it.
bool writeAll(int fd, std::string_view text);

}  // namespace morv::platform
