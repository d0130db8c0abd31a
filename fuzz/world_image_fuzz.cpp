// Any bytes as a world image, read as `morv step`, `convert` and the lab read one:
//   - the reader refuses with a reason or gives a world whose size is within the
//     bounds, never a crash, a hang or an unbounded allocation;
//   - a world read back from its own PNG is the same world (the writer and the
//     reader agree), in both colour matches.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persistence/world_image.hpp"
#include "simulation/field.hpp"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

// Larger worlds are legal but make a fuzzer's run crawl; they are refused here
// before they are decoded by looking at the header's size.
constexpr std::int64_t MostCellsHere = 1 << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morv;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The IHDR chunk holds the width and height at bytes 16..23.
    if (size >= 24 && persistence::looksLikePng(bytes)) {
        const auto at = [&](std::size_t i) {
            return (std::int64_t{data[i]} << 24) | (data[i + 1] << 16) | (data[i + 2] << 8) |
                   data[i + 3];
        };
        const std::int64_t width = at(16);
        const std::int64_t height = at(20);
        if (width > MostCellsHere || height > MostCellsHere || width * height > MostCellsHere) {
            return 0;
        }
    }
    for (const auto match : {persistence::ColourMatch::Exact, persistence::ColourMatch::Nearest}) {
        std::string why;
        const auto world = persistence::worldFromPng(bytes, match, why);
        if (!world) {
            if (why.empty()) {
                finding("a refusal without a reason");
            }
            continue;
        }
        const auto& field = world->field;
        if (field.width() < simulation::Field::MinimumSide ||
            field.height() < simulation::Field::MinimumSide ||
            field.width() > simulation::Field::MaximumSide ||
            field.height() > simulation::Field::MaximumSide) {
            finding("a world outside the sizes");
        }
        std::string again;
        const auto back =
            persistence::worldFromPng(persistence::worldPngBytes(field, world->hasRules),
                                      persistence::ColourMatch::Exact, again);
        if (!back || !simulation::sameCells(back->field, field) ||
            back->hasRules != world->hasRules ||
            (world->hasRules && (back->field.ruleSet.goodBirthMax != field.ruleSet.goodBirthMax ||
                                 back->field.insurrectionOff != field.insurrectionOff))) {
            finding("a world written and read again is another world");
        }
    }
    return 0;
}
