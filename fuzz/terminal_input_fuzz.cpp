// Any bytes as terminal input: the parser gives keys without crashing, never
// more keys than bytes, and never a key from a sequence that was cut in two.
//   - input cut after any byte gives at most a lone Esc for what was begun;
//   - with the input ending after every byte (each byte arriving late), no
//     byte but NUL gives a key without a character, and no character beyond
//     ASCII comes (every escape sequence and every UTF-8 character is cut);
//   - where the parser waits for nothing, the bytes before and after give the
//     same keys apart as together: nothing of a sequence is left over;
//   - a mouse button report takes at least the bytes of "ESC [ < ; ; M" (an
//     empty number is 0), and its position is never negative.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/front_ends/terminal/terminal_input.hpp"
#include "platform/pc/key_codes.hpp"

namespace {

using morv::platform::Key;
using morv::platform::terminal::InputParser;

std::vector<Key> parse(const std::uint8_t* data, std::size_t size, InputParser& parser) {
    std::vector<Key> keys;
    for (std::size_t i = 0; i < size; ++i) {
        parser.feed(data[i], keys);
    }
    return keys;
}

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputParser whole;
    std::vector<Key> keys = parse(data, size, whole);
    whole.flush(keys);
    if (keys.size() > size) {
        finding("more keys than bytes");
    }
    constexpr std::size_t ShortestMouseReport = 6;
    const auto reports = whole.takeMouseReports();
    if (reports.size() * ShortestMouseReport > size) {
        finding("more mouse reports than the bytes can hold");
    }
    for (const auto& report : reports) {
        if (report.x < 0 || report.y < 0) {
            finding("a mouse report at a negative position");
        }
    }

    InputParser late;
    std::size_t nulBytes = 0;
    std::vector<Key> lateKeys;
    for (std::size_t i = 0; i < size; ++i) {
        late.feed(data[i], lateKeys);
        late.flush(lateKeys);
        nulBytes += data[i] == 0 ? 1 : 0;
    }
    std::size_t extended = 0;
    for (const Key& key : lateKeys) {
        if (key.kind == Key::Kind::Extended) {
            ++extended;
        }
        if (key.kind == Key::Kind::Character && key.code >= 0x80) {
            finding("a character beyond ASCII from a cut UTF-8 sequence");
        }
    }
    if (extended != nulBytes) {
        finding("a key without a character from a cut escape sequence");
    }

    // Input cut after any byte: what was begun gives nothing but a lone Esc.
    InputParser running;
    std::vector<Key> sofar;
    for (std::size_t i = 0; i < size; ++i) {
        running.feed(data[i], sofar);
        InputParser cut = running;
        std::vector<Key> added;
        cut.flush(added);
        if (added.size() > 1 || (added.size() == 1 && !(added[0] == Key::character(0x1B)))) {
            finding("a key from a sequence cut in two");
        }
    }

    // Split where the parser waits for nothing and no "\r\n" is cut.
    for (std::size_t at = 1; at < size; ++at) {
        InputParser first;
        std::vector<Key> apart = parse(data, at, first);
        if (first.pending() || data[at - 1] == '\r') {
            continue;
        }
        InputParser second;
        std::vector<Key> rest = parse(data + at, size - at, second);
        second.flush(rest);
        apart.insert(apart.end(), rest.begin(), rest.end());
        if (apart != keys) {
            finding("the keys differ where the input is split between sequences");
        }
        break;  // one split a run: the fuzzer varies where it falls
    }
    return 0;
}
