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

    // Writes everything or remembers the first failure (a full disk, say);
    // later writes are then dropped, so that the run goes on unharmed.
    void write(std::span<const std::uint8_t> bytes);
    void write(const std::string& text);
    // An encoder's own failure, reported as a write failure would be.
    void fail(const std::string& reason);

    bool isOpen() const { return file_.isOpen(); }
    bool failed() const { return !failure_.empty(); }

    // Puts the complete file in the target's place. False, with why() set and
    // the temporary removed, when a write or the rename failed.
    bool commit();

    // Drops what was written and leaves the target as it was.
    void abandon();

    const std::string& target() const { return target_; }
    const std::string& why() const { return failure_; }

  private:
    SafeFile file_;
    std::string target_;
    std::string failure_;
};

}  // namespace morv::platform::capture
