#pragma once
// Files of the batch commands (sweep tables, rule lists, start pictures): read
// whole or line by line, or appended line by line. A table or picture written
// whole goes through SafeFile, as every other file does.
// Every failure comes back as false with the reason in words, so that the
// command can say what went wrong before any work starts.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace morv::platform {

bool fileExists(const std::string& path);

// The whole file; false with the reason in `problem` when it cannot be read.
bool readWholeFile(const std::string& path, std::string& contents, std::string& problem);

class LineReader {
  public:
    LineReader() = default;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();

    bool open(const std::string& path, std::string& problem);
    // The next line without its end; `complete` is false for a last line that
    // has no end. False at the end of the file or on a read error (see failed()).
    bool next(std::string& line, bool& complete);
    bool failed() const { return failed_; }
    // The bytes read so far, line ends included.
    std::uint64_t offset() const { return offset_; }

  private:
    std::FILE* stream_ = nullptr;
    char* buffer_ = nullptr;  // getline's
    std::size_t capacity_ = 0;
    std::uint64_t offset_ = 0;
    bool failed_ = false;
};

// A file open for appending, created when missing. Each write goes to the
// operating system at once, so that a process killed afterwards keeps it.
class AppendingFile {
  public:
    AppendingFile() = default;
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;
    ~AppendingFile();

    bool open(const std::string& path, std::string& problem);
    bool write(std::string_view text, std::string& problem);
    // Cuts the file to its first `size` bytes.
    bool truncate(std::uint64_t size, std::string& problem);
    std::uint64_t size() const;
    void close();

  private:
    int descriptor_ = -1;
};

}  // namespace morv::platform
