// Named text files moved byte by byte, and heap blocks. Every failure ends the
// program with the run-time error number that the operating system's error maps to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/descriptor_output.hpp"
#include "platform/host/safe_file.hpp"
#include "platform/pc/code_page.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {

namespace {

constexpr char EndOfFileCharacter = 26;

bool isDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A missing name is "file not found" when its directory exists and "path not
// found" when the directory itself is missing.
int errorNumberFor(int osError, const std::string& path) {
    switch (osError) {
        case ENOENT:
            return isDirectory(directoryOf(path)) ? RuntimeErrors::FileNotFound
                                                  : RuntimeErrors::PathNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return RuntimeErrors::PathNotFound;
        case EMFILE:
        case ENFILE:
            return RuntimeErrors::TooManyOpenFiles;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // the file may not grow any further: as good as a full disk
        case EPIPE:  // nobody reads any more: nothing more can be written
            return RuntimeErrors::DiskFull;
        default:  // EACCES, EPERM, EROFS, EISDIR and whatever else refuses the file
            return RuntimeErrors::AccessDenied;
    }
}

// A wait in a system call cut short by Ctrl-Break or a request to end ends the
// program as that does everywhere else, never as a file error.
void endIfInterrupted(int osError) {
    if (osError == EINTR) {
        keyboard::checkBreak();
    }
}

// Drops the file (a write in progress leaves the target as it was), says what
// failed in words, then the run-time error stop.
enum class Doing { OpenForReading, OpenForWriting, Reading, Writing };

std::string inWords(Doing doing, const std::string& name) {
    switch (doing) {
        case Doing::OpenForReading:
            return "cannot open '" + name + "' for reading";
        case Doing::OpenForWriting:
            return "cannot open '" + name + "' for writing";
        case Doing::Reading:
            return "cannot read '" + name + "'";
        case Doing::Writing:
            break;
    }
    return "cannot write '" + name + "'";
}

[[noreturn]] void failFile(TextFile& file, int osError, Doing doing,
                           CodeLocation where = CodeLocation::current()) {
    endIfInterrupted(osError);
    if (file.stream != nullptr) {
        std::fclose(file.stream);
        file.stream = nullptr;
    }
    const std::string path =
        file.writing && !file.output.target().empty() ? file.output.target() : file.name;
    file.output.abandon();
    const int code = errorNumberFor(osError, path);
    runtimeError(code, inWords(doing, file.name) + ": " + std::strerror(osError), where);
}

// Opening a FIFO waits for its other end, as long as that takes; Ctrl-C keeps
// working meanwhile.
class OpenMayWait {
  public:
    explicit OpenMayWait(const std::string& name) {
        struct stat status {};
        waits_ = ::stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
                 !S_ISDIR(status.st_mode);
        if (waits_) {
            frontEnd().systemCallMayWait(true);
        }
    }
    ~OpenMayWait() {
        if (waits_) {
            frontEnd().systemCallMayWait(false);
        }
    }
    OpenMayWait(const OpenMayWait&) = delete;
    OpenMayWait& operator=(const OpenMayWait&) = delete;

  private:
    bool waits_ = false;
};

}  // namespace

void Assign(TextFile& file, std::string_view name) {
    file = TextFile{};
    // Typed in code page 850; the system's file names are UTF-8.
    file.name = codePage::utf8FromCp850(name);
    file.console = name.empty();
}

void AssignStandard(TextFile& file) {
    file = TextFile{};
    file.standard = true;
}

void CheckRewrite(TextFile& file) {
    if (file.console || file.standard) {
        return;
    }
    struct stat status {};
    if (::stat(file.name.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode)) {
        return;
    }
    // The same open as Rewrite's, dropped at once: nothing of the old file changes.
    file.writing = true;
    while (!file.output.open(file.name)) {
        if (file.output.error() != EINTR) {
            failFile(file, file.output.error(), Doing::OpenForWriting);
        }
        endIfInterrupted(EINTR);
    }
    file.output.abandon();
    file.writing = false;
}

namespace {
MissingFileHandler missingFileHandler = nullptr;
}  // namespace

void setMissingFileHandler(MissingFileHandler handler) {
    missingFileHandler = handler;
}

void Reset(TextFile& file) {
    file.writing = false;
    if (file.console) {
        return;
    }
    if (file.standard) {
        file.name = "standard input";
        const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        file.stream = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
        if (file.stream == nullptr) {
            const int error = errno;
            if (fd >= 0) {
                ::close(fd);
            }
            failFile(file, error, Doing::OpenForReading);
        }
        return;
    }
    struct stat before {};
    if (missingFileHandler != nullptr && ::lstat(file.name.c_str(), &before) != 0 &&
        errno == ENOENT) {
        missingFileHandler(file.name);
    }
    int fd = -1;
    {
        const OpenMayWait waiting(file.name);
        for (;;) {
            fd = ::open(file.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
            if (fd >= 0 || errno != EINTR) {
                break;
            }
            endIfInterrupted(errno);  // a FIFO waits for its writer; other signals let it wait on
        }
    }
    if (fd < 0) {
        failFile(file, errno, Doing::OpenForReading);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        failFile(file, error, Doing::OpenForReading);
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        failFile(file, EISDIR, Doing::OpenForReading);
    }
    file.stream = ::fdopen(fd, "rb");
    if (file.stream == nullptr) {
        const int error = errno;
        ::close(fd);
        failFile(file, error, Doing::OpenForReading);
    }
}

void Rewrite(TextFile& file) {
    file.writing = true;
    if (file.console) {
        return;
    }
    if (file.standard) {
        file.name = "standard output";
        file.pending.clear();
        return;
    }
    const OpenMayWait waiting(file.name);
    while (!file.output.open(file.name)) {
        if (file.output.error() != EINTR) {
            failFile(file, file.output.error(), Doing::OpenForWriting);
        }
        endIfInterrupted(EINTR);
    }
}

void Read(TextFile& file, char& c) {
    if (file.console) {
        Read(c);
        return;
    }
    if (file.stream == nullptr || file.writing) {
        runtimeError(RuntimeErrors::AccessDenied, "a file read that was not opened for reading");
    }
    int byte = 0;
    for (;;) {
        byte = std::fgetc(file.stream);
        if (byte != EOF || !std::ferror(file.stream) || errno != EINTR) {
            break;
        }
        endIfInterrupted(EINTR);
        std::clearerr(file.stream);
    }
    if (byte == EOF) {
        if (std::ferror(file.stream)) {
            failFile(file, errno, Doing::Reading);
        }
        c = EndOfFileCharacter;
        return;
    }
    c = static_cast<char>(byte);
}

void Write(TextFile& file, char c) {
    if (file.console) {
        Write(std::string_view(&c, 1));
        return;
    }
    if (file.standard && file.writing) {
        file.pending += c;
        return;
    }
    if (!file.writing || !file.output.isOpen()) {
        runtimeError(RuntimeErrors::AccessDenied, "a file written that was not opened for writing");
    }
    if (!file.output.write(std::string_view(&c, 1))) {
        failFile(file, file.output.error(), Doing::Writing);
    }
}

void Close(TextFile& file) {
    if (file.console) {
        return;
    }
    if (file.writing && file.standard) {
        if (!writeAll(STDOUT_FILENO, file.pending)) {
            failFile(file, errno, Doing::Writing);
        }
        file.pending.clear();
        return;
    }
    if (file.writing) {
        if (file.output.isOpen() && !file.output.commit()) {
            failFile(file, file.output.error(), Doing::Writing);
        }
        return;
    }
    if (file.stream == nullptr) {
        return;
    }
    std::FILE* stream = file.stream;
    file.stream = nullptr;
    std::fclose(stream);  // nothing was written, nothing can be lost
}

void* GetMem(std::uint16_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        runtimeError(RuntimeErrors::HeapOverflow);
    }
    return block;
}

void FreeMem(void* block, std::uint16_t size) {
    (void)size;
    std::free(block);
}

}  // namespace morv::platform
