#pragma once
// The console's line input buffer: the last typed line, carriage return and
// line feed included, and how much of it the reads have taken.
#include <cstddef>
#include <string_view>

namespace morv::platform::lineInput {

// Longest line the user can type; further characters are ignored.
constexpr std::size_t MaxLineLength = 126;

// What the reads have not taken yet of the last typed line.
std::string_view unread();

// Forgets the rest of the line, so that the next read types a new one.
void discard();

}  // namespace morv::platform::lineInput
