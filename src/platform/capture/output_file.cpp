/*
 * Writes an output file in one of two ways, told apart by whether partFd_ is open. After open()
 * the bytes go straight to SafeFile; after openProgressive() they usually gather in buffer_, and
 * flush() sends them to a part file that commit() renames over the target. The first failure is
 * held in failure_, makes later writes do nothing and is acted on in commit(), so a caller may
 * write a whole run and check once at the end. Without a commit, the destructor drops the work.
 */
#include "platform/capture/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace morv::platform::capture {

namespace {

// A write may take only some of the bytes, so it goes on from where the last one stopped. A return
// of 0 sets errno, so that the caller has a reason to report.
bool writeWhole(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

OutputFile::~OutputFile() {
    abandon();
}

bool OutputFile::open(const std::string& target) {
    abandon();
    target_ = target;
    failure_.clear();
    keptPart_.clear();
    if (!file_.open(target)) {
        failure_ = std::strerror(file_.error());
        return false;
    }
    return true;
}

bool OutputFile::openProgressive(const std::string& target) {
    if (!open(target)) {
        return false;
    }
    if (file_.method() == SafeFile::Method::Direct) {
        return true;  // a FIFO or a device: written as the bytes come already
    }
    finalName_ = file_.target();
    struct stat status {};
    const bool exists = ::stat(finalName_.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    const std::string part = finalName_ + ".part";
    // O_TRUNC empties a part left by an earlier run, and O_NOFOLLOW refuses a link under that
    // name. When an old file is to be replaced, a new part is readable by its owner alone until
    // commit gives it the old mode.
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          exists ? 0600 : 0666);
    if (fd < 0) {
        // A folder that takes no new file: the whole file at the end, as before.
        return true;
    }
    // Given up only now that the part is open: had that failed, file_ would still be there to take
    // the bytes.
    file_.abandon();
    partFd_ = fd;
    partName_ = part;
    flushedBytes_ = 0;
    keepOwner_ = exists;
    ownerId_ = status.st_uid;
    groupId_ = status.st_gid;
    mode_ = status.st_mode;
    return true;
}

void OutputFile::failWith(int error) {
    if (!failed()) {
        failure_ = std::strerror(error);
    }
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    if (failed()) {
        return;
    }
    if (progressive()) {
        buffer_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return;
    }
    if (!file_.isOpen()) {
        return;
    }
    if (!file_.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        failure_ = std::strerror(file_.error());
    }
}

void OutputFile::write(const std::string& text) {
    write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void OutputFile::flush() {
    if (!progressive() || failed() || buffer_.empty()) {
        return;
    }
    // flushedBytes_ grows only after a whole flush. If 1000 bytes are down and the next 300 stop
    // after 120, it stays at 1000, and commit cuts the part back to there.
    if (!writeWhole(partFd_, buffer_)) {
        failWith(errno != 0 ? errno : EIO);
        buffer_.clear();
        return;
    }
    flushedBytes_ += buffer_.size();
    buffer_.clear();
}

void OutputFile::overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (failed()) {
        return;
    }
    if (!progressive()) {
        if (file_.isOpen() &&
            !file_.overwrite(offset, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                      bytes.size()))) {
            failure_ = std::strerror(file_.error());
        }
        return;
    }
    // The bytes to replace may still be in the buffer. pwrite leaves the file position alone, so
    // later flushes still go on at the end.
    flush();
    std::size_t done = 0;
    while (!failed() && done < bytes.size()) {
        const ssize_t n = ::pwrite(partFd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failWith(n < 0 ? errno : EIO);
        }
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

void OutputFile::fail(const std::string& reason) {
    if (!failed()) {
        failure_ = reason;
    }
}

// Ends the progressive state but leaves partName_, which the callers still need to keep, remove or
// report the part.
void OutputFile::closePart() {
    if (partFd_ >= 0) {
        ::close(partFd_);
        partFd_ = -1;
    }
    buffer_.clear();
}

bool OutputFile::commit() {
    if (progressive()) {
        flush();
        if (failed()) {
            // What the disk took, up to the last whole flush, stays in sight.
            const bool kept =
                flushedBytes_ > 0 && ::ftruncate(partFd_, static_cast<off_t>(flushedBytes_)) == 0;
            if (kept && !trailer_.empty()) {
                (void)!::pwrite(partFd_, trailer_.data(), trailer_.size(),
                                static_cast<off_t>(flushedBytes_));
            }
            closePart();
            if (kept) {
                keptPart_ = partName_;
            } else {
                ::unlink(partName_.c_str());
            }
            partName_.clear();
            return false;
        }
        // The owner is set first, because changing it can clear the set-id bits that the mode then
        // restores.
        if (keepOwner_) {
            // Set-id bits only together with the owner, as a save keeps them.
            const bool sameOwner = ::fchown(partFd_, ownerId_, groupId_) == 0;
            ::fchmod(partFd_, mode_ & (sameOwner ? 07777u : 0777u));
        }
        // Synced before the rename, so that the target's name does not pass to data still on its
        // way to the disk. The error is recorded before closing, which could change errno.
        if (::fsync(partFd_) != 0 || ::rename(partName_.c_str(), finalName_.c_str()) != 0) {
            failWith(errno);
            closePart();
            ::unlink(partName_.c_str());
            partName_.clear();
            return false;
        }
        closePart();
        partName_.clear();
        return true;
    }
    if (!file_.isOpen()) {
        if (failure_.empty()) {
            failure_ = "the file was never opened";
        }
        return false;
    }
    if (failed()) {
        file_.abandon();
        return false;
    }
    if (!file_.commit()) {
        failure_ = std::strerror(file_.error());
        return false;
    }
    return true;
}

// Removes the part only while it is open, so one that a failed commit kept stays on disk. The
// failure text stays too.
void OutputFile::abandon() {
    if (progressive()) {
        closePart();
        ::unlink(partName_.c_str());
        partName_.clear();
    }
    file_.abandon();
}

}  // namespace morv::platform::capture
