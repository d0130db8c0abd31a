/*
 * Reads and writes a world under a name that decides its format: a PNG name goes through the world
 * image code, any other through the fixed-size picture format. Reading loads the bytes under a
 * size bound and hands them to one of two decoders, which give a world or the reason why not.
 * Writing builds all the bytes before it opens the target. A failure comes back as an exit code
 * with one line of text, and the problem is left untouched on success.
 */
#include "persistence/world_file.hpp"

#include <cstring>
#include <memory>
#include <new>

#include "persistence/picture_file.hpp"
#include "platform/host/safe_file.hpp"
#include "platform/host/table_files.hpp"

namespace morv::persistence {

using simulation::Field;

std::optional<WorldImage> worldFromPictureBytes(std::string_view bytes, std::string& why) {
    // Has to stand before the indexing below, which relies on the exact size. readWorldFile reads
    // at most one byte past that size, so the true length of a longer file is not known here.
    if (bytes.size() != PictureFileSize) {
        why = (bytes.size() < PictureFileSize ? "it holds " + std::to_string(bytes.size())
                                              : std::string("it holds more than 10211")) +
              " bytes, and a picture file " + std::to_string(PictureFileSize);
        return std::nullopt;
    }
    auto picture = std::make_unique<simulation::Picture>();
    if (const auto offset = fieldFromBytes(bytes, *picture)) {
        why = "byte " + std::to_string(static_cast<unsigned char>(bytes[*offset])) + " at offset " +
              std::to_string(*offset) + " is no cell character";
        return std::nullopt;
    }
    simulation::RuleSet rules;
    std::int16_t* good[] = {&rules.goodSurvivalMin, &rules.goodSurvivalMax, &rules.goodBirthMin,
                            &rules.goodBirthMax, &rules.goodMilitaryNeed};
    std::int16_t* bad[] = {&rules.badSurvivalMin, &rules.badSurvivalMax, &rules.badBirthMin,
                           &rules.badBirthMax, &rules.badMilitaryNeed};
    std::size_t at = FieldCellCount;
    // The goods' rules are stored as the value plus 48, so byte 51 gives 3. Going through unsigned
    // char keeps bytes above 127 positive where char is signed: byte 200 gives 152.
    for (std::int16_t* value : good) {
        *value = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at++]) - 48);
    }
    // The bads' rules are held negative, so byte 51 gives -3 here. The offset runs on from the
    // goods' loop, which therefore has to come first.
    for (std::int16_t* value : bad) {
        *value = static_cast<std::int16_t>(48 - static_cast<unsigned char>(bytes[at++]));
    }
    // The last true says that the world came with rules: the format has no way to leave its ten
    // rule bytes out.
    return WorldImage{Field::fromPicture(*picture, rules, false), true};
}

std::optional<WorldImage> readWorldFile(const std::string& path, ColourMatch match,
                                        WorldFileProblem& problem) {
    std::string bytes;
    std::string why;
    // Covers the read and both decoders, so that running out of memory in either becomes a problem
    // with its line and does not leave this function as an exception.
    try {
        // A world image of the largest world, its cells beyond compression,
        // takes some 2 GiB; a picture file is read one byte past its size.
        const platform::ReadBound bound =
            isPngName(path) ? platform::ReadBound{std::size_t{1} << 31}
                            : platform::ReadBound{PictureFileSize + 1, true};
        if (!platform::readWholeFile(path, bytes, why, bound)) {
            problem = {UnreadableWorldExitCode, "cannot open " + why};
            return std::nullopt;
        }
        auto world =
            isPngName(path) ? worldFromPng(bytes, match, why) : worldFromPictureBytes(bytes, why);
        if (!world) {
            problem = {BadWorldExitCode, path + " holds no world: " + why};
        }
        return world;
    } catch (const std::bad_alloc&) {
        problem = {BadWorldExitCode, path + " holds no world: it is too large for the memory"};
        return std::nullopt;
    }
}

bool writeWorldFile(const std::string& path, const Field& field, bool withRules,
                    WorldFileProblem& problem) {
    std::string bytes;
    if (isPngName(path)) {
        try {
            // worldPngBytes has no return value for failure; it throws std::bad_alloc, which is
            // turned into a problem here.
            bytes = worldPngBytes(field, withRules);
        } catch (const std::bad_alloc&) {
            problem = {UnwritableWorldExitCode, "cannot write " + path + ": not enough memory"};
            return false;
        }
    } else {
        if (field.width() != simulation::FieldMax + 1 ||
            field.height() != simulation::FieldMax + 1) {
            problem = {UnwritableWorldExitCode,
                       "cannot write " + path + ": a picture file holds a 101 x 101 field, not " +
                           std::to_string(field.width()) + " x " + std::to_string(field.height()) +
                           " (name it .png)"};
            return false;
        }
        auto picture = std::make_unique<simulation::Picture>();
        field.toPicture(*picture);
        bytes = pictureFileBytes(*picture, field.ruleSet);
    }
    platform::SafeFile file;
    // Each step runs only if the one before it succeeded, so commit is reached only once all the
    // bytes are written.
    if (!file.open(path) || !file.write(bytes) || !file.commit()) {
        problem = {UnwritableWorldExitCode,
                   "cannot write " + path + ": " + std::strerror(file.error())};
        return false;
    }
    return true;
}

}  // namespace morv::persistence
