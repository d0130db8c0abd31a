// Any byte string as a picture file: the loader either loads it, exactly as
// its bytes say, or stops with run-time error 201 at the first bad cell. Any
// other stop, a wrong picture or rule set, or a crash is a finding.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "persistence/picture_file.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"
#include "simulation/picture.hpp"

namespace {

using morv::persistence::FieldCellCount;
using morv::simulation::FieldMax;
using morv::simulation::Picture;
using morv::simulation::RuleSet;

RuleSet ruleSet;

constexpr char Untouched = 'x';

struct StopIntercepted {};

std::string lastErrorLine;
bool stopHookRegistered = false;

// The run-time error stop ends in the exit hooks; the last one registered
// throws instead, so the stop comes back here with its message.
void interceptStops() {
    morv::platform::setRuntimeErrorWriter([](const std::string& line) { lastErrorLine = line; });
    morv::platform::setStopWordsWriter([](const std::string&) {});
    if (!stopHookRegistered) {
        stopHookRegistered = true;
        morv::platform::addExitHook([] {
            stopHookRegistered = false;
            throw StopIntercepted{};
        });
    }
}

// The input file has no name from the start: libFuzzer ends without running
// exit handlers, so a named file would be left behind. The loader opens it
// through the descriptor's name under /proc.
int inputDescriptor() {
    static const int descriptor = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/morv-fuzz-XXXXXX";
        const int opened = ::mkstemp(pattern.data());
        if (opened < 0 || ::unlink(pattern.c_str()) != 0) {
            std::perror("making the fuzz input");
            std::abort();
        }
        return opened;
    }();
    return descriptor;
}

const std::string& inputPath() {
    static const std::string path = "/proc/self/fd/" + std::to_string(inputDescriptor());
    return path;
}

void writeInput(const std::uint8_t* data, std::size_t size) {
    const int descriptor = inputDescriptor();
    bool ok = ::ftruncate(descriptor, 0) == 0;
    std::size_t written = 0;
    while (ok && written < size) {
        const ssize_t n =
            ::pwrite(descriptor, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0) {
            ok = false;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    if (!ok) {
        std::perror("writing the fuzz input");
        std::abort();
    }
}

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "picture loader finding: %s (%s)\n", what, lastErrorLine.c_str());
    std::abort();
}

bool isCell(std::uint8_t byte) {
    return byte >= '0' && byte <= '4';
}

std::uint8_t byteAt(const std::uint8_t* data, std::size_t size, std::size_t offset) {
    return offset < size ? data[offset] : 26;  // the end of a file reads as character 26
}

// The cells up to `count` are the input's, the rest untouched.
void checkCells(const Picture& p, const std::uint8_t* data, std::size_t count) {
    std::size_t offset = 0;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y, ++offset) {
            char expected = offset < count ? static_cast<char>(data[offset]) : Untouched;
            if (p(x, y) != expected) {
                finding("a cell differs from its byte");
            }
        }
    }
}

void checkRules(const std::uint8_t* data, std::size_t size) {
    const std::int16_t good[] = {ruleSet.goodSurvivalMin, ruleSet.goodSurvivalMax,
                                 ruleSet.goodBirthMin, ruleSet.goodBirthMax,
                                 ruleSet.goodMilitaryNeed};
    const std::int16_t bad[] = {ruleSet.badSurvivalMin, ruleSet.badSurvivalMax, ruleSet.badBirthMin,
                                ruleSet.badBirthMax, ruleSet.badMilitaryNeed};
    for (std::size_t i = 0; i < 5; ++i) {
        if (good[i] != byteAt(data, size, FieldCellCount + i) - 48 ||
            bad[i] != 48 - byteAt(data, size, FieldCellCount + 5 + i)) {
            finding("a rule field differs from its character");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Picture picture;
    writeInput(data, size);
    for (auto& cell : picture.cells) {
        cell = Untouched;
    }
    ruleSet = {};

    std::size_t firstBad = 0;
    while (firstBad < FieldCellCount && isCell(byteAt(data, size, firstBad))) {
        ++firstBad;
    }

    interceptStops();
    lastErrorLine.clear();
    bool stopped = false;
    try {
        morv::persistence::readPictureFile(inputPath(), picture, ruleSet);
    } catch (const StopIntercepted&) {
        stopped = true;
    }
    // A stopped load leaves the picture file open; the next one needs the handle.
    morv::platform::Close(morv::persistence::pictureFile);

    if (firstBad < FieldCellCount) {
        if (!stopped || !lastErrorLine.starts_with("Runtime error 201 at ")) {
            finding("a bad cell was not stopped with error 201");
        }
        checkCells(picture, data, firstBad);
        return 0;
    }
    if (stopped) {
        finding("a well-formed file was refused");
    }
    checkCells(picture, data, FieldCellCount);
    checkRules(data, size);
    return 0;
}
