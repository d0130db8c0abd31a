#pragma once
// A world's file, by its name: a ".png" name is a world image (world_image.hpp),
// any other name the classic picture file of a 101 x 101 field.
#include <optional>
#include <string>

#include "persistence/world_image.hpp"

namespace morv::persistence {

// Exit codes of a file that holds no world, and of one that cannot be read or written.
constexpr int BadWorldExitCode = 65;
constexpr int UnreadableWorldExitCode = 66;
constexpr int UnwritableWorldExitCode = 73;

struct WorldFileProblem {
    int exitCode = 0;
    std::string line;  // one line naming the file and why, without "morv: "
};

// The world of a file; nothing with the problem set when it cannot be opened
// or holds no world. A classic file always holds rules.
std::optional<WorldImage> readWorldFile(const std::string& path, ColourMatch match,
                                        WorldFileProblem& problem);

// Writes the world, the old file whole until the new one is; false with the
// problem set. The classic file takes only a 101 x 101 field (and always its rules).
bool writeWorldFile(const std::string& path, const simulation::Field& field, bool withRules,
                    WorldFileProblem& problem);

// The classic file's 10,211 bytes as a world; nothing with why in words.
std::optional<WorldImage> worldFromPictureBytes(std::string_view bytes, std::string& why);

}  // namespace morv::persistence
