// The browser build has no libpng: world images are refused there in words, and
// the classic picture file is the one world file the page reads and writes.
#include <stdexcept>

#include "persistence/world_image.hpp"

namespace morv::persistence {

namespace {

constexpr std::string_view NotHere = "world images are not in the browser build";

}  // namespace

bool looksLikePng(std::string_view bytes) {
    return bytes.starts_with("\x89PNG\r\n\x1a\n");
}

std::optional<WorldImage> worldFromPng(std::string_view, ColourMatch, std::string& why) {
    why = NotHere;
    return std::nullopt;
}

std::string worldPngBytes(const simulation::Field&, bool) {
    throw std::invalid_argument(std::string(NotHere));
}

}  // namespace morv::persistence
