#include "platform/pc/temporary_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace morv::platform {

namespace {

// Part of the target's name is enough to tell whose a temporary is, and keeps a
// long name's temporary within the length a directory entry may have.
constexpr std::size_t MaxTemporaryStem = 200;

}  // namespace

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int createTemporaryBeside(const std::string& target, std::string& temporaryName) {
    std::string pattern =
        directoryOf(target) + "/." + baseNameOf(target).substr(0, MaxTemporaryStem) + ".XXXXXX";
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor >= 0) {
        temporaryName = pattern;
    }
    return descriptor;
}

void giveNewFilePermissions(int descriptor) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
}

}  // namespace morv::platform
