// Any bytes as a sweep table, read as the sweep commands read one: line by
// line with its bound, each line parsed as a row.
//   - no line is longer than the bound, and the reader's offset is the bytes
//     it went through (all of them, unless a line was too long);
//   - a line that parses as a row is formatted back to a row that parses to
//     the same row (what merge writes, merge reads).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "persistence/sweep_table.hpp"
#include "platform/host/table_files.hpp"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("table", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    morv::platform::LineReader reader;
    std::string problem;
    if (!reader.open("/proc/self/fd/" + std::to_string(fd), problem)) {
        std::abort();
    }
    std::string line;
    bool complete = false;
    while (reader.next(line, complete)) {
        if (line.size() > morv::platform::MaxLineBytes) {
            finding("a line longer than the bound");
        }
        if (const auto row = morv::persistence::parseSweepRow(line)) {
            const std::string again = morv::persistence::formatSweepRow(*row);
            if (again.empty() || again.back() != '\n') {
                finding("a formatted row without its line end");
            }
            const auto reread = morv::persistence::parseSweepRow(
                std::string_view(again).substr(0, again.size() - 1));
            if (!reread || !(*reread == *row)) {
                finding("a row formatted back does not read as itself");
            }
        }
    }
    if (!reader.tooLong() && !reader.failed() && reader.offset() != size) {
        finding("the reader stopped before the end");
    }
    ::close(fd);
    return 0;
}
