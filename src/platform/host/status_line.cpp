#include "platform/host/status_line.hpp"

#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/host/descriptor_output.hpp"

namespace morv::platform {

namespace {

constexpr int DefaultColumns = 80;

}  // namespace

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

int standardErrorColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return DefaultColumns;
}

unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

void writeToStandardError(std::string_view text) {
    writeAll(STDERR_FILENO, text);
}

void writeToStandardOutput(std::string_view text) {
    writeAll(STDOUT_FILENO, text);
}

}  // namespace morv::platform
