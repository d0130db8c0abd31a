#pragma once
// The one way the program writes a file (picture saves, screenshots, the sound
// recording, recorders): the old file stays whole until the new one is
// complete, or is never touched at all.
//
//     SafeFile file;
//     if (!file.open(name) || !file.write(bytes) || !file.commit()) {
//         report(file.error(), file.target());  // the old file is as it was
//     }
//
// A regular file is written into a temporary without a name in the target's
// directory (a hidden named one where the file system cannot) and takes the
// target's place by rename on commit, with the old file's permissions and,
// where allowed, its owner. A symbolic link is followed to the file it names;
// a device or a FIFO is written directly. Where the directory refuses a new
// entry or the rename but the file itself may be written, the whole content
// is kept in memory and written over the old bytes in one call on commit.
// A SafeFile that is destroyed or abandoned before commit changes nothing.
#include <cstdint>
#include <string>
#include <string_view>

namespace morv::platform {

// Asked when a system call is interrupted by a signal: true when the signal asks
// the program to stop, which then ends the wait instead of retrying it. The
// keyboard service sets it; without it every interrupted call is retried.
using StopCheck = bool (*)();
void setSafeFileStopCheck(StopCheck check);

std::string directoryOf(const std::string& path);
std::string baseNameOf(const std::string& path);

class SafeFile {
  public:
    enum class Method {
        Closed,
        Replace,  // a temporary renamed over the target on commit
        InPlace,  // the whole content written over the old file on commit
        Direct,   // a device or a FIFO, written as the bytes come
    };

    SafeFile() = default;
    ~SafeFile();
    SafeFile(SafeFile&& other) noexcept;
    SafeFile& operator=(SafeFile&& other) noexcept;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // False, with error() set, when the file cannot be written. EINTR means a
    // signal came while the open waited (a FIFO without a reader): the caller
    // decides whether to try again.
    bool open(const std::string& name);
    // Buffered; false once anything has failed.
    bool write(std::string_view bytes);
    // Puts bytes over some already written (a header completed at the end);
    // false for a FIFO or a device that cannot seek.
    bool overwrite(std::uint64_t offset, std::string_view bytes);
    // The new content in the target's place and on the disk; false when it is
    // not, and then the old file is as it was (a device keeps what it got).
    bool commit();
    // Drops what was written; the target stays as it was.
    void abandon();

    // Makes every temporary a named one, as on a file system that cannot make
    // a file without a name (so that this way can be tried anywhere).
    static void useNamedTemporaries(bool named);

    bool isOpen() const { return method_ != Method::Closed; }
    Method method() const { return method_; }
    // The errno of the first failure, 0 when nothing failed.
    int error() const { return error_; }
    // The file finally written: the name with its symbolic links followed.
    const std::string& target() const { return target_; }

  private:
    bool fail(int error);
    bool flushBuffer();
    bool openTemporary(bool targetExists);
    bool openInPlace();
    bool commitReplace();
    bool commitInPlace();
    bool readBackTemporary();
    void close();

    Method method_ = Method::Closed;
    int fd_ = -1;
    int error_ = 0;
    bool anonymous_ = false;  // an O_TMPFILE without a directory entry
    std::string target_;
    std::string temporaryName_;  // the named temporary, while it exists
    std::string buffer_;
    bool keepOwner_ = false;
    std::uint32_t ownerId_ = 0;
    std::uint32_t groupId_ = 0;
    std::uint32_t mode_ = 0;
};

// Removes the named temporaries of saves in progress. Safe in a signal handler,
// so that a fatal signal leaves no hidden file behind.
void removePendingTemporaries() noexcept;

}  // namespace morv::platform
