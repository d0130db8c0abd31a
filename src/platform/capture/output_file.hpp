#pragma once
// A file that a recorder fills over a whole run: it is written into a hidden
// temporary beside the target, and takes the target's place only when it is
// complete, so that an interrupted run never leaves half a file under the name.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace morv::platform::capture {

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Creates the temporary. False, with why() telling the reason, when the
    // target's directory cannot take it.
    bool open(const std::string& target);

    // Writes everything or remembers the first failure (a full disk, say);
    // later writes are then dropped, so that the run goes on unharmed.
    void write(std::span<const std::uint8_t> bytes);
    void write(const std::string& text);
    // An encoder's own failure, reported as a write failure would be.
    void fail(const std::string& reason);

    bool isOpen() const { return descriptor_ >= 0; }
    bool failed() const { return !failure_.empty(); }

    // Puts the complete file in the target's place. False, with why() set and
    // the temporary removed, when a write or the rename failed.
    bool commit();

    // Removes the temporary and leaves the target as it was.
    void abandon();

    const std::string& target() const { return target_; }
    const std::string& why() const { return failure_; }

  private:
    int descriptor_ = -1;
    std::string target_;
    std::string temporary_;
    std::string failure_;
};

}  // namespace morv::platform::capture
