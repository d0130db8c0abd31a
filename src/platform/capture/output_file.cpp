#include "platform/capture/output_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/pc/temporary_file.hpp"

namespace morv::platform::capture {

OutputFile::~OutputFile() {
    abandon();
}

bool OutputFile::open(const std::string& target) {
    abandon();
    target_ = target;
    failure_.clear();
    // A folder of that name would refuse the rename only at the end of the run.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        failure_ = std::strerror(EISDIR);
        return false;
    }
    descriptor_ = createTemporaryBeside(target, temporary_);
    if (descriptor_ < 0) {
        failure_ = std::strerror(errno);
        return false;
    }
    giveNewFilePermissions(descriptor_);
    return true;
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    if (descriptor_ < 0 || failed()) {
        return;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failure_ = n < 0 ? std::strerror(errno) : "nothing could be written";
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void OutputFile::write(const std::string& text) {
    write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void OutputFile::fail(const std::string& reason) {
    if (!failed()) {
        failure_ = reason;
    }
}

bool OutputFile::commit() {
    if (descriptor_ < 0) {
        if (failure_.empty()) {
            failure_ = "the file was never opened";
        }
        return false;
    }
    if (!failed() && ::fsync(descriptor_) != 0 && errno != EINVAL) {
        failure_ = std::strerror(errno);
    }
    if (::close(descriptor_) != 0 && !failed()) {
        failure_ = std::strerror(errno);
    }
    descriptor_ = -1;
    if (!failed() && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        failure_ = std::strerror(errno);
    }
    if (failed()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    return true;
}

void OutputFile::abandon() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace morv::platform::capture
