#pragma once
// A file that a recorder fills over a whole run, through the one safe way every
// file is written (SafeFile): it takes the target's place only when it is
// complete, so that an interrupted run never leaves half a file under the name;
// a link is followed, a FIFO or a device written as the run goes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/host/safe_file.hpp"

namespace morv::platform::capture {

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Opens the target for writing. False, with why() telling the reason, when
    // it cannot be written.
    bool open(const std::string& target);
    // The same for a file written over a long run (a recording): a regular
    // file (the one a link names) is written as it goes into NAME.part beside
    // it, in sight, and takes NAME's place on commit with the old file's mode
    // and owner. What was flushed stays there when the program is killed, and
    // when a write fails (a full disk) the part is cut back to its last flush
    // and kept. A FIFO or a device, or a folder that takes no new file, is
    // written as open() writes it.
    bool openProgressive(const std::string& target);
    // Sends what was written to the file: a whole frame, say.
    void flush();
    // The bytes that end a file cut after a flush (a GIF's trailer), put after
    // the last flush in a part kept after a failed write.
    void setTrailer(std::string trailer) { trailer_ = std::move(trailer); }
    // Puts bytes over some already written (a size in a header); the rest is
    // flushed first.
    void overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes);

    // Writes everything or remembers the first failure (a full disk, say);
    // later writes are then dropped, so that the run goes on unharmed.
    void write(std::span<const std::uint8_t> bytes);
    void write(const std::string& text);
    // An encoder's own failure, reported as a write failure would be.
    void fail(const std::string& reason);

    bool isOpen() const { return file_.isOpen() || progressive(); }
    // Whether overwrite() can work: not on a FIFO or a device.
    bool canOverwrite() const {
        return progressive() || file_.method() == SafeFile::Method::Replace ||
               file_.method() == SafeFile::Method::InPlace;
    }
    bool failed() const { return !failure_.empty(); }

    // Puts the complete file in the target's place. False, with why() set and
    // the temporary removed, when a write or the rename failed.
    bool commit();

    // Drops what was written and leaves the target as it was.
    void abandon();

    const std::string& target() const { return target_; }
    const std::string& why() const { return failure_; }
    // The part file kept after a failed write, empty when there is none.
    const std::string& keptPart() const { return keptPart_; }

  private:
    bool progressive() const { return partFd_ >= 0; }
    void failWith(int error);
    void closePart();

    SafeFile file_;
    std::string target_;
    std::string failure_;
    // The progressive way.
    int partFd_ = -1;
    std::string partName_;
    std::string finalName_;  // the target with its links followed
    std::string buffer_;
    std::uint64_t flushedBytes_ = 0;
    std::string keptPart_;
    std::string trailer_;
    bool keepOwner_ = false;
    std::uint32_t ownerId_ = 0;
    std::uint32_t groupId_ = 0;
    std::uint32_t mode_ = 0;
};

}  // namespace morv::platform::capture
