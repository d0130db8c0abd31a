#include "platform/host/safe_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "platform/pc/run_time.hpp"

namespace morv::platform {

namespace {

StopCheck stopCheck = nullptr;

// Part of the target's name is enough to tell whose a temporary is, and keeps a
// long name's temporary within the length a directory entry may have.
constexpr std::size_t MaxTemporaryStem = 200;
constexpr int MaxLinkDepth = 40;
constexpr std::size_t FlushSize = 1 << 16;
constexpr int NameAttempts = 100;

// The names of temporaries that exist right now, in storage a signal handler
// may read: a slot is filled before it is marked used and emptied after.
struct PendingSlot {
    volatile std::sig_atomic_t used = 0;
    char name[PATH_MAX] = {};
};
std::array<PendingSlot, 16> pendingSlots;
bool exitHookRegistered = false;
bool namedTemporariesOnly = false;

void trackTemporary(const std::string& name) {
    if (!exitHookRegistered) {
        exitHookRegistered = true;
        addExitHook([] {
            exitHookRegistered = false;
            removePendingTemporaries();
        });
    }
    if (name.size() >= PATH_MAX) {
        return;
    }
    for (auto& slot : pendingSlots) {
        if (slot.used == 0) {
            std::memcpy(slot.name, name.c_str(), name.size() + 1);
            slot.used = 1;
            return;
        }
    }
}

void forgetTemporary(const std::string& name) {
    for (auto& slot : pendingSlots) {
        if (slot.used != 0 && name == slot.name) {
            slot.used = 0;
        }
    }
}

// The file a name finally stands for: a symbolic link is followed, link after
// link, so that a save replaces what the link points to and keeps the link.
std::string resolveLinks(const std::string& name) {
    std::string path = name;
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        // A link to a pipe or a device (/dev/stdout) is opened as it is: what
        // it names may be no path at all.
        struct stat target {};
        if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) &&
            !S_ISDIR(target.st_mode)) {
            return path;
        }
        std::string linked(static_cast<std::size_t>(status.st_size) + 1, '\0');
        auto length = ::readlink(path.c_str(), linked.data(), linked.size());
        if (length < 0) {
            return path;
        }
        linked.resize(static_cast<std::size_t>(length));
        path = (linked.starts_with('/') ? linked : directoryOf(path) + "/" + linked);
    }
    return path;  // a loop: the open reports it
}

// A stop requested by a signal ends a wait in a system call; any other signal
// (a resize, a resumed job) lets it go on.
bool stopRequested(int error) {
    return error == EINTR && stopCheck != nullptr && stopCheck();
}

std::string hiddenNameBeside(const std::string& target) {
    static unsigned counter = 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long seed = static_cast<unsigned long>(now.tv_nsec) ^
                         (static_cast<unsigned long>(::getpid()) << 20) ^ (++counter * 7919u);
    constexpr std::string_view Letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        suffix += Letters[seed % Letters.size()];
        seed = seed / Letters.size() + (seed % 131) * 977u;
    }
    return directoryOf(target) + "/." + baseNameOf(target).substr(0, MaxTemporaryStem) + "." +
           suffix;
}

// Gives the file without a name behind fd a name; false with errno set when
// the name is taken or the link is refused.
bool linkDescriptor(int fd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    // No /proc: linking by the descriptor itself, which only some may do.
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

void syncDirectoryOf(const std::string& path) {
    const int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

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

void removePendingTemporaries() noexcept {
    for (auto& slot : pendingSlots) {
        if (slot.used != 0) {
            ::unlink(slot.name);
            slot.used = 0;
        }
    }
}

void SafeFile::useNamedTemporaries(bool named) {
    namedTemporariesOnly = named;
}

SafeFile::~SafeFile() {
    abandon();
}

SafeFile::SafeFile(SafeFile&& other) noexcept {
    *this = std::move(other);
}

SafeFile& SafeFile::operator=(SafeFile&& other) noexcept {
    if (this != &other) {
        abandon();
        method_ = std::exchange(other.method_, Method::Closed);
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::exchange(other.error_, 0);
        anonymous_ = std::exchange(other.anonymous_, false);
        target_ = std::move(other.target_);
        temporaryName_ = std::move(other.temporaryName_);
        other.temporaryName_.clear();
        buffer_ = std::move(other.buffer_);
        keepOwner_ = other.keepOwner_;
        ownerId_ = other.ownerId_;
        groupId_ = other.groupId_;
        mode_ = other.mode_;
    }
    return *this;
}

bool SafeFile::fail(int error) {
    if (error_ == 0) {
        error_ = error;
    }
    return false;
}

bool SafeFile::open(const std::string& name) {
    abandon();
    error_ = 0;
    target_ = resolveLinks(name);
    struct stat status {};
    if (::stat(target_.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            return fail(errno);
        }
        return openTemporary(false);
    }
    if (S_ISDIR(status.st_mode)) {
        return fail(EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        // A device or a FIFO: there is nothing to replace, the bytes go straight in.
        for (;;) {
            fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd_ >= 0) {
                method_ = Method::Direct;
                return true;
            }
            if (errno != EINTR || stopRequested(errno)) {
                return fail(errno);
            }
        }
    }
    // A file we may not write stays untouched even where its directory would
    // let us replace it.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(errno);
    }
    keepOwner_ = true;
    ownerId_ = status.st_uid;
    groupId_ = status.st_gid;
    mode_ = status.st_mode;
    return openTemporary(true);
}

bool SafeFile::openTemporary(bool targetExists) {
    // A new file gets the mode the process's mask leaves, as any program's new
    // file; a replacement is private until it has the old file's mode.
    const mode_t mode = targetExists ? 0600 : 0666;
    fd_ = namedTemporariesOnly
              ? -1
              : ::open(directoryOf(target_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    anonymous_ = fd_ >= 0;
    // Some file systems cannot make a file without a name.
    for (int attempt = 0; fd_ < 0 && attempt < NameAttempts; ++attempt) {
        std::string name = hiddenNameBeside(target_);
        fd_ = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOCTTY, mode);
        if (fd_ >= 0) {
            temporaryName_ = name;
            trackTemporary(temporaryName_);
            break;
        }
        const int error = errno;
        if (error == EEXIST) {
            continue;
        }
        // A directory that takes no new entry still lets us overwrite a file
        // we may write, as a plain save always could.
        if (targetExists && (error == EACCES || error == EPERM)) {
            return openInPlace();
        }
        return fail(error);
    }
    if (fd_ < 0) {
        return fail(EEXIST);
    }
    if (targetExists) {
        // Set-id bits only together with the owner.
        const bool sameOwner = ::fchown(fd_, ownerId_, groupId_) == 0;
        ::fchmod(fd_, mode_ & (sameOwner ? 07777u : 0777u));
    }
    method_ = Method::Replace;
    return true;
}

bool SafeFile::openInPlace() {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        return fail(errno);
    }
    method_ = Method::InPlace;
    return true;
}

bool SafeFile::write(std::string_view bytes) {
    if (method_ == Method::Closed || error_ != 0) {
        return false;
    }
    buffer_.append(bytes);
    if (method_ != Method::InPlace && buffer_.size() >= FlushSize) {
        return flushBuffer();
    }
    return true;
}

bool SafeFile::overwrite(std::uint64_t offset, std::string_view bytes) {
    if (method_ == Method::Closed || error_ != 0) {
        return false;
    }
    if (method_ == Method::InPlace) {
        if (offset + bytes.size() > buffer_.size()) {
            return fail(EINVAL);
        }
        buffer_.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
        return true;
    }
    if (!flushBuffer()) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SafeFile::flushBuffer() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR && !stopRequested(errno)) {
                continue;
            }
            buffer_.clear();
            return fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool SafeFile::commit() {
    bool done = false;
    if (error_ == 0) {
        switch (method_) {
            case Method::Closed:
                return fail(EBADF);
            case Method::Direct:
                done = flushBuffer();
                if (::close(std::exchange(fd_, -1)) != 0 && done) {
                    done = fail(errno);
                }
                break;
            case Method::InPlace:
                done = commitInPlace();
                break;
            case Method::Replace:
                done = commitReplace();
                break;
        }
    }
    if (done) {
        close();
    } else {
        abandon();
    }
    return done;
}

bool SafeFile::commitReplace() {
    if (!flushBuffer()) {
        return false;
    }
    if (::fsync(fd_) != 0) {
        return fail(errno);
    }
    if (anonymous_) {
        // A new file takes its name in one step, so nothing is left behind; a
        // file that exists (by now) is replaced through a hidden name beside it.
        if (!keepOwner_) {
            if (linkDescriptor(fd_, target_)) {
                syncDirectoryOf(target_);
                return true;
            }
            if (errno != EEXIST) {
                return fail(errno);
            }
        }
        for (int attempt = 0; attempt < NameAttempts && temporaryName_.empty(); ++attempt) {
            std::string name = hiddenNameBeside(target_);
            if (linkDescriptor(fd_, name)) {
                temporaryName_ = name;
                trackTemporary(temporaryName_);
            } else if (errno != EEXIST) {
                return fail(errno);
            }
        }
        if (temporaryName_.empty()) {
            return fail(EEXIST);
        }
    }
    if (::rename(temporaryName_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        // A sticky directory may refuse to replace another user's file that we
        // may still write: then the file is written where it is.
        if ((error == EPERM || error == EACCES) && keepOwner_) {
            if (!readBackTemporary()) {
                return false;
            }
            ::unlink(temporaryName_.c_str());
            forgetTemporary(temporaryName_);
            temporaryName_.clear();
            ::close(std::exchange(fd_, -1));
            return openInPlace() && commitInPlace();
        }
        return fail(error);
    }
    forgetTemporary(temporaryName_);
    temporaryName_.clear();
    syncDirectoryOf(target_);
    return true;
}

bool SafeFile::readBackTemporary() {
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0) {
        return fail(errno);
    }
    buffer_.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n =
            ::pread(fd_, buffer_.data() + done, buffer_.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return fail(n < 0 ? errno : EIO);
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The old bytes are overwritten by the new ones in one call, so the file is
// never shorter than either; only then is a longer old tail cut off.
bool SafeFile::commitInPlace() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n =
            ::pwrite(fd_, buffer_.data() + done, buffer_.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::ftruncate(fd_, static_cast<off_t>(buffer_.size())) != 0) {
        return fail(errno);
    }
    if (::fsync(fd_) != 0) {
        return fail(errno);
    }
    return true;
}

void SafeFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffer_.clear();
    buffer_.shrink_to_fit();
    anonymous_ = false;
    keepOwner_ = false;
    method_ = Method::Closed;
}

void SafeFile::abandon() {
    if (!temporaryName_.empty()) {
        ::unlink(temporaryName_.c_str());
        forgetTemporary(temporaryName_);
        temporaryName_.clear();
    }
    close();
}

void setSafeFileStopCheck(StopCheck check) {
    stopCheck = check;
}

}  // namespace morv::platform
