/*
 * Reads files whole or line by line and appends to them through a descriptor, with flock keeping a
 * second writer off a table. A LineReader is opened once and asked for lines until next returns
 * false; failed and tooLong then tell why it stopped. AppendingFile and TableLock take the same
 * kind of lock, so one shuts out the other, and closing the descriptor gives it up.
 */
#include "platform/host/table_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/descriptor_output.hpp"

namespace morv::platform {

namespace {

// Reads errno, so it has to run before any other call that could change it.
bool fail(std::string& problem, const std::string& path) {
    problem = path + ": " + std::strerror(errno);
    return false;
}

// The lock is refused only when another holds it; a file system without
// locks, or a FIFO, lets the writing go on.
bool lockExclusively(int descriptor) {
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        // A signal during the call is no answer about the lock, so the loop asks again.
        if (errno != EINTR) {
            return errno != EWOULDBLOCK;
        }
    }
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& contents, std::string& problem,
                   const ReadBound& bound) {
    // Not blocking: a FIFO without a writer does not keep the open waiting
    // where only a regular file will do.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (bound.regularOnly ? O_NONBLOCK : 0);
    const int descriptor = ::open(path.c_str(), flags);
    if (descriptor < 0) {
        return fail(problem, path);
    }
    if (bound.regularOnly) {
        struct stat status {};
        // Checking the open descriptor rather than the path ensures that the file examined is the
        // one read.
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(descriptor);
            problem = path + ": not a regular file";
            return false;
        }
    }
    contents.clear();
    char buffer[1 << 14];
    for (;;) {
        // One byte past the bound tells a file that is larger.
        const std::size_t room = bound.maxBytes + 1 - contents.size();
        // With a bound of 10 and 10 bytes held, room is still 1, so a read of 0 can only mean the
        // end of the file.
        const ssize_t n = ::read(descriptor, buffer, std::min(sizeof buffer, room));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // The reason is taken before the close, which could overwrite errno.
            fail(problem, path);
            ::close(descriptor);
            return false;
        }
        if (n == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
        if (contents.size() > bound.maxBytes) {
            ::close(descriptor);
            if (bound.firstBytesOnly) {
                contents.resize(bound.maxBytes);
                return true;
            }
            problem = path + ": larger than " + std::to_string(bound.maxBytes) + " bytes";
            return false;
        }
    }
    ::close(descriptor);
    return true;
}

LineReader::~LineReader() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
}

bool LineReader::open(const std::string& path, std::string& problem) {
    stream_ = std::fopen(path.c_str(), "rbe");
    if (stream_ == nullptr) {
        return fail(problem, path);
    }
    return true;
}

bool LineReader::next(std::string& line, bool& complete) {
    line.clear();
    complete = false;
    if (stream_ == nullptr || tooLong_) {
        return false;
    }
    // Noted before the loop moves offset_, since only the first line may carry a byte-order mark.
    const bool first = offset_ == 0;
    for (;;) {
        // Takes no stream lock for each byte, so one reader must not be shared between threads
        // without locking.
        const int c = getc_unlocked(stream_);
        if (c == EOF) {
            failed_ = std::ferror(stream_) != 0;
            // Bytes already gathered are still handed out, with complete false, even when a read
            // error ended them; a caller has to ask failed() then too.
            if (line.empty()) {
                return false;
            }
            break;
        }
        ++offset_;
        if (c == '\n') {
            complete = true;
            break;
        }
        // Tested after the line end, so a line of exactly MaxLineBytes bytes still passes. Once
        // tooLong_ is set, every later call returns false.
        if (line.size() == MaxLineBytes) {
            tooLong_ = true;
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    // A carriage return at the end of an unfinished line stays, as no line feed has shown it to be
    // part of a line end.
    if (complete && line.ends_with('\r')) {
        line.pop_back();
    }
    if (first && line.starts_with("\xEF\xBB\xBF")) {
        line.erase(0, 3);
    }
    return true;
}

bool couldBeCutRow(std::string_view line) {
    // A tab is below 0x20 and so rules a line out as well.
    return line.size() <= MaxLineBytes && std::none_of(line.begin(), line.end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
           });
}

AppendingFile::~AppendingFile() {
    close();
}

bool AppendingFile::open(const std::string& path, std::string& problem) {
    // Reopening gives up the earlier file and any lock held on it.
    close();
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        return fail(problem, path);
    }
    return true;
}

bool AppendingFile::lockForWriting() {
    return lockExclusively(descriptor_);
}

TableLock::~TableLock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

bool TableLock::take(const std::string& path) {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A failed open leaves nothing to lock and counts as success.
    return descriptor_ < 0 || lockExclusively(descriptor_);
}

bool AppendingFile::write(std::string_view text, std::string& problem) {
    if (!writeAll(descriptor_, text)) {
        return fail(problem, "write");
    }
    return true;
}

bool AppendingFile::truncate(std::uint64_t size, std::string& problem) {
    if (::ftruncate(descriptor_, static_cast<off_t>(size)) != 0) {
        return fail(problem, "truncate");
    }
    return true;
}

// A result of 0 means either an empty file or a failed fstat.
std::uint64_t AppendingFile::size() const {
    struct stat status {};
    return ::fstat(descriptor_, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

void AppendingFile::close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        // Makes a repeated close, such as the destructor's after an explicit one, do nothing.
        descriptor_ = -1;
    }
}

}  // namespace morv::platform
