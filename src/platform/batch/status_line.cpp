/*
 * Passes text unchanged to the two standard streams and reports whether standard error is a
 * terminal and how many columns it has.
 */
#include "platform/batch/status_line.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/pc/descriptor_output.hpp"

namespace morv::platform {

namespace {

constexpr int DefaultColumns = 80;

}  // namespace

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

int standardErrorColumns() {
    winsize size{};
    // A terminal can answer with zero columns, which counts as no answer.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return DefaultColumns;
}

void writeToStandardError(std::string_view text) {
    writeAll(STDERR_FILENO, text);
}

void writeToStandardOutput(std::string_view text) {
    writeAll(STDOUT_FILENO, text);
}

}  // namespace morv::platform
