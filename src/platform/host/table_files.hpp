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

// How much of a file is read, and what may be read at all.
struct ReadBound {
    std::size_t maxBytes = 0;
    // Past maxBytes: false ("larger than"), or the first maxBytes taken and
    // the rest never read (a picture file, whose tail means nothing).
    bool firstBytesOnly = false;
    // Only a regular file, neither waited for (a FIFO) nor endless (a device).
    bool regularOnly = false;
};

// The file up to its bound; false with the reason in `problem` when it cannot
// be read, is larger than the bound or is not a regular file where one is needed.
bool readWholeFile(const std::string& path, std::string& contents, std::string& problem,
                   const ReadBound& bound);

// The longest line of a table: far above any row the program writes (a row
// holds the start picture's path, at most 4096 bytes, and some 200 more).
constexpr std::size_t MaxLineBytes = 65536;

// A table line by line. A line may end in CR LF as well as LF, and a UTF-8
// byte-order mark before the first line is passed over.
class LineReader {
  public:
    LineReader() = default;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();

    bool open(const std::string& path, std::string& problem);
    // The next line without its end; `complete` is false for a last line that
    // has no end. False at the end of the file, on a read error (see failed())
    // and at a line longer than MaxLineBytes (see tooLong(), `line` then holds
    // its first MaxLineBytes bytes).
    bool next(std::string& line, bool& complete);
    bool failed() const { return failed_; }
    bool tooLong() const { return tooLong_; }
    // The bytes read so far, line ends included.
    std::uint64_t offset() const { return offset_; }

  private:
    std::FILE* stream_ = nullptr;
    std::uint64_t offset_ = 0;
    bool failed_ = false;
    bool tooLong_ = false;
};

// Whether an unfinished last line may be the start of a row cut off by a hard
// kill: no longer than a line may be and with no control character in it.
bool couldBeCutRow(std::string_view line);

// The writer's lock on a table that is rewritten whole (by SafeFile): held
// on the existing file while the new one is made, so that no sweep appends to
// it meanwhile. Nothing to hold when the file does not exist yet.
class TableLock {
  public:
    TableLock() = default;
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
    ~TableLock();

    // False only when another process holds the table's lock.
    bool take(const std::string& path);

  private:
    int descriptor_ = -1;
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
    // Makes this process the table's one writer for as long as the file is
    // open (an advisory lock, which readers do not wait for). False only when
    // another process holds it; where the file system has no such locks the
    // table is written without one.
    bool lockForWriting();
    bool write(std::string_view text, std::string& problem);
    // Cuts the file to its first `size` bytes.
    bool truncate(std::uint64_t size, std::string& problem);
    std::uint64_t size() const;
    void close();

  private:
    int descriptor_ = -1;
};

}  // namespace morv::platform
