// Any bytes as a --rules-file: parsed without a crash; a file that is taken
// holds only values a picture file can store, no more rule sets than lines,
// and the sets written back one a line as ten numbers read as the same sets.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "commands/sweep_options.hpp"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = morv::commands::parseRulesFile(text);
    const auto* sets = std::get_if<0>(&parsed);
    if (sets == nullptr) {
        if (std::get<1>(parsed).empty()) {
            finding("a refusal without words");
        }
        return 0;
    }
    std::size_t lines = 1;
    for (const char c : text) {
        lines += c == '\n';
    }
    if (sets->empty() || sets->size() > lines) {
        finding("more rule sets than lines, or none taken");
    }
    std::string written;
    for (const auto& line : *sets) {
        for (const std::int16_t value : line.typed) {
            if (value < -48 || value > 207) {
                finding("a value a picture file cannot hold");
            }
            written += std::to_string(value) + " ";
        }
        written += "\n";
    }
    // As ten numbers the sets come back without their insurrection switch.
    const auto again = morv::commands::parseRulesFile(written);
    const auto* reread = std::get_if<0>(&again);
    if (reread == nullptr || reread->size() != sets->size()) {
        finding("rule sets written back do not read as themselves");
    }
    for (std::size_t i = 0; i < sets->size(); ++i) {
        if ((*reread)[i].typed != (*sets)[i].typed) {
            finding("rule sets written back do not read as themselves");
        }
    }
    return 0;
}
