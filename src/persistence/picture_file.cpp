/*
 * Stores a picture as plain characters and reads it back, cells first with x as the outer loop,
 * then five good and five bad rule values. One path goes through the shared pictureFile: a public
 * function assigns it, then writeAssigned or readAssigned opens, transfers and closes, and a bad
 * cell stops the program. The other path works on bytes in memory and reports a bad cell to the
 * caller. Both use goodFields and badFields for the order of the rules, so the two forms stay
 * alike.
 */
#include "persistence/picture_file.hpp"

#include <array>
#include <string>

#include "platform/host/recovery_folder.hpp"
#include "platform/pc/run_time.hpp"

namespace morv::persistence {

namespace {

using simulation::FieldMax;
using simulation::RuleSet;

// The code of '0', so a rule value from 0 to 9 is stored as its digit.
constexpr int CharacterOffset = 48;

// The rule fields in file order: the good side as typed, the bad side negated.
template <typename Rules>
auto goodFields(Rules& ruleSet) {
    using Field = decltype(&ruleSet.goodSurvivalMin);
    // The pointer type follows the argument: a const rule set gives pointers for writing the file,
    // a changeable one gives pointers the readers can store through. Changing the order changes
    // the file format.
    return std::array<Field, 5>{&ruleSet.goodSurvivalMin, &ruleSet.goodSurvivalMax,
                                &ruleSet.goodBirthMin, &ruleSet.goodBirthMax,
                                &ruleSet.goodMilitaryNeed};
}

template <typename Rules>
auto badFields(Rules& ruleSet) {
    using Field = decltype(&ruleSet.badSurvivalMin);
    return std::array<Field, 5>{&ruleSet.badSurvivalMin, &ruleSet.badSurvivalMax,
                                &ruleSet.badBirthMin, &ruleSet.badBirthMax,
                                &ruleSet.badMilitaryNeed};
}

// Relies on the cell states being consecutive characters. A byte above 127 falls outside whether
// char is signed or not.
bool isCellState(char c) {
    return c >= simulation::Empty && c <= simulation::MilitaryBad;
}

// Without the cast a byte such as 200 would come out as -56 where char is signed, and the rule
// values would be wrong.
int code(char c) {
    return static_cast<unsigned char>(c);
}

// The whole typed line is the name (up to the 255 characters a string read takes).
std::string readFileName() {
    std::string name;
    platform::Read(name);
    platform::ReadLn();
    return name;
}

// A byte of the file that is no cell, in words: what it is, and where.
std::string notAPictureFile(const std::string& name, int offset, char c) {
    const int byte = code(c);
    const std::string at = std::to_string(offset);
    std::string what;
    // Tested first, so that a short file is reported as ending. Visible characters are then
    // quoted, while a space or a control byte is given by its number.
    if (byte == 26) {  // also what reading past the end gives
        what = "it ends at offset " + at + " (or holds byte 26 there)";
    } else if (byte >= 33 && byte < 127) {
        what = std::string("'") + c + "' at offset " + at + " is no cell character";
    } else {
        what = "byte " + std::to_string(byte) + " at offset " + at + " is no cell character";
    }
    return "'" + (name.empty() ? std::string("standard input") : name) +
           "' is not a picture file: " + what;
}

}  // namespace

// 3 becomes '3'. Values from -48 to 207 come back unchanged; others wrap, as 300 gives 348 and
// keeps 92, which reads back as 44.
char goodRuleCharacter(std::int16_t value) {
    return static_cast<char>((value + CharacterOffset) & 0xFF);
}

// A stored -3 becomes 48 + 3, again '3', and the reader's subtraction turns it back into -3.
// Stored values from -207 to 48 survive the trip.
char badRuleCharacter(std::int16_t storedValue) {
    return static_cast<char>((CharacterOffset - storedValue) & 0xFF);
}

namespace {

// pictureFile must already be assigned, to a named file or to the standard stream.
void writeAssigned(const simulation::Picture& p, const RuleSet& rules) {
    platform::Rewrite(pictureFile);
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            platform::Write(pictureFile, p(x, y));
        }
    }
    for (const std::int16_t* field : goodFields(rules)) {
        platform::Write(pictureFile, goodRuleCharacter(*field));
    }
    for (const std::int16_t* field : badFields(rules)) {
        platform::Write(pictureFile, badRuleCharacter(*field));
    }
    platform::Close(pictureFile);
}

}  // namespace

void writePictureFile(const std::string& name, const simulation::Picture& p, const RuleSet& rules) {
    platform::Assign(pictureFile, name);
    writeAssigned(p, rules);
}

void writePictureToStandardOutput(const simulation::Picture& p, const RuleSet& rules) {
    platform::AssignStandard(pictureFile);
    writeAssigned(p, rules);
}

// Leaves pictureFile assigned to this name; the reading and writing functions each assign it anew,
// so nothing carries over.
void checkPictureFileWritable(const std::string& name) {
    platform::Assign(pictureFile, name);
    platform::CheckRewrite(pictureFile);
}

std::string pictureFileBytes(const simulation::Picture& p, const simulation::RuleSet& rules) {
    std::string bytes;
    bytes.reserve(PictureFileSize);
    // These loops must keep the order of writeAssigned, since both produce the same format.
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            bytes += p(x, y);
        }
    }
    for (const std::int16_t* field : goodFields(rules)) {
        bytes += goodRuleCharacter(*field);
    }
    for (const std::int16_t* field : badFields(rules)) {
        bytes += badRuleCharacter(*field);
    }
    return bytes;
}

std::optional<std::string> keepForRecovery(const simulation::Picture& p,
                                           const simulation::RuleSet& rules, std::string& whyNot) {
    return platform::keepForRecovery(pictureFileBytes(p, rules), whyNot);
}

namespace {

// The name serves only the error message; the file itself was chosen by the caller's assignment.
void readAssigned(const std::string& name, simulation::Picture& p, RuleSet& rules) {
    platform::Reset(pictureFile);
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            char c = 0;
            platform::Read(pictureFile, c);
            if (!isCellState(c)) {
                platform::runtimeError(platform::RuntimeErrors::RangeError,
                                       notAPictureFile(name, x * (FieldMax + 1) + y, c));
            }
            p(x, y) = c;
        }
    }
    // Rule characters are not checked: any byte gives a value, from -48 to 207 on the good side.
    for (std::int16_t* field : goodFields(rules)) {
        char c = 0;
        platform::Read(pictureFile, c);
        *field = static_cast<std::int16_t>(code(c) - CharacterOffset);
    }
    for (std::int16_t* field : badFields(rules)) {
        char c = 0;
        platform::Read(pictureFile, c);
        *field = static_cast<std::int16_t>(CharacterOffset - code(c));
    }
    platform::Close(pictureFile);
}

}  // namespace

void readPictureFile(const std::string& name, simulation::Picture& p, RuleSet& rules) {
    platform::Assign(pictureFile, name);
    readAssigned(name, p, rules);
}

void readPictureFromStandardInput(simulation::Picture& p, RuleSet& rules) {
    platform::AssignStandard(pictureFile);
    readAssigned("standard input", p, rules);
}

bool pictureFromBytes(const std::string& name, std::string_view bytes, simulation::Picture& p,
                      RuleSet& rules, std::string& why) {
    // On failure the cells before the bad one have already replaced those in p, while the rules
    // are untouched. An offset at the end of the bytes has no character, so 26 stands in and the
    // message says that the file ends there.
    if (const auto bad = fieldFromBytes(bytes, p)) {
        const char c = *bad < bytes.size() ? bytes[*bad] : char{26};
        why = notAPictureFile(name, static_cast<int>(*bad), c);
        return false;
    }
    std::size_t offset = FieldCellCount;
    // Past the end this keeps giving 26, so a missing good value becomes -22 and a missing bad one
    // 22. Bytes after the tenth rule character are ignored.
    const auto next = [&] { return offset < bytes.size() ? code(bytes[offset++]) : 26; };
    for (std::int16_t* field : goodFields(rules)) {
        *field = static_cast<std::int16_t>(next() - CharacterOffset);
    }
    for (std::int16_t* field : badFields(rules)) {
        *field = static_cast<std::int16_t>(CharacterOffset - next());
    }
    return true;
}

std::optional<std::size_t> fieldFromBytes(std::string_view bytes, simulation::Picture& p) {
    std::size_t offset = 0;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y, ++offset) {
            // The length is tested before the byte is looked at, so empty input returns 0 and
            // leaves p as it was.
            if (offset >= bytes.size() || !isCellState(bytes[offset])) {
                return offset;
            }
            p(x, y) = bytes[offset];
        }
    }
    return std::nullopt;
}

void savePicture(const simulation::Picture& p, const RuleSet& rules) {
    platform::Write("Give the name of the file you want to save : ");
    writePictureFile(readFileName(), p, rules);
}

// There is no failure result: a bad cell stops the program inside readAssigned, so a return means
// that the field and all ten rule values were replaced.
void loadPicture(simulation::Picture& p, RuleSet& rules) {
    platform::Write("Give the name of the file you want to load : ");
    readPictureFile(readFileName(), p, rules);
}

}  // namespace morv::persistence
