#pragma once
// The picture file: the field of a picture, column by column, then the ten
// characters of the rule set. No header, no separators, no line ends.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/system.hpp"
#include "simulation/picture.hpp"

namespace morv::persistence {

constexpr int FieldCellCount = 101 * 101;
constexpr int RuleCharacterCount = 10;
constexpr int PictureFileSize = FieldCellCount + RuleCharacterCount;

// The one picture file of the program, opened, used and closed within one operation.
inline platform::TextFile pictureFile;

// Asks for a file name and stores the field of p with the rule set there.
void savePicture(const simulation::Picture& p, const simulation::RuleSet& rules);

// Asks for a file name and fills the field of p and the whole rule set from it.
// A cell that is not '0'..'4' ends the program with run-time error 201.
void loadPicture(simulation::Picture& p, simulation::RuleSet& rules);

// The same without the prompt; an empty name is the console.
void writePictureFile(const std::string& name, const simulation::Picture& p,
                      const simulation::RuleSet& rules);
void readPictureFile(const std::string& name, simulation::Picture& p, simulation::RuleSet& rules);

// The same on the process's standard output or from its standard input, the
// bytes as they are.
void writePictureToStandardOutput(const simulation::Picture& p, const simulation::RuleSet& rules);
void readPictureFromStandardInput(simulation::Picture& p, simulation::RuleSet& rules);

// Ends the program with the error stop that writePictureFile would give at the
// end when the file's folder is missing or takes no file; the file is not touched.
void checkPictureFileWritable(const std::string& name);

// The whole file for p and the rule set, as writePictureFile writes it.
std::string pictureFileBytes(const simulation::Picture& p, const simulation::RuleSet& rules);

// Keeps p with the rule set as a new picture file in the recovery folder; its
// path, or nothing with whyNot in words. Never ends the program.
std::optional<std::string> keepForRecovery(const simulation::Picture& p,
                                           const simulation::RuleSet& rules, std::string& whyNot);

// Fills the field of p from the bytes of a picture file, without the rule
// characters and without stopping the program: returns the offset of the first
// byte that is not a cell state (the end of a short file counts as one), or
// nothing when the whole field was read.
std::optional<std::size_t> fieldFromBytes(std::string_view bytes, simulation::Picture& p);

// A whole picture file's bytes to the field and the rule set, without stopping
// the program: false with the reason in words when a byte is no cell state.
// Rule characters past the end read as byte 26, as a short file reads.
bool pictureFromBytes(const std::string& name, std::string_view bytes, simulation::Picture& p,
                      simulation::RuleSet& rules, std::string& why);

// The rule character of a value: its low 8 bits after adding 48 (the good side)
// or subtracting the negated value from 48 (the bad side).
char goodRuleCharacter(std::int16_t value);
char badRuleCharacter(std::int16_t storedValue);

}  // namespace morv::persistence
