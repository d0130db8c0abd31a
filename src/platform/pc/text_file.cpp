// Named text files moved byte by byte, and heap blocks. Every failure ends the
// program with the run-time error number that the operating system's error maps to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pc/code_page.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"
#include "platform/pc/temporary_file.hpp"

namespace morv::platform {

namespace {

constexpr char EndOfFileCharacter = 26;
constexpr int MaxLinkDepth = 40;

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
            return RuntimeErrors::DiskFull;
        default:  // EACCES, EPERM, EROFS, EISDIR and whatever else refuses the file
            return RuntimeErrors::AccessDenied;
    }
}

// Temporary files of saves in progress; an exit between Rewrite and Close
// removes them so that no partial file stays behind.
std::vector<std::string>& pendingTemporaries() {
    static std::vector<std::string> names;
    return names;
}
bool temporaryHookRegistered = false;

void removePendingTemporaries() {
    temporaryHookRegistered = false;
    for (const auto& name : pendingTemporaries()) {
        ::unlink(name.c_str());
    }
    pendingTemporaries().clear();
}

void trackTemporary(const std::string& name) {
    pendingTemporaries().push_back(name);
    if (!temporaryHookRegistered) {
        temporaryHookRegistered = true;
        addExitHook(removePendingTemporaries);
    }
}

void forgetTemporary(const std::string& name) {
    auto& names = pendingTemporaries();
    std::erase(names, name);
}

// Drops a failed save: the stream is closed without a word, the temporary
// removed, the target left as it was; then the run-time error stop.
[[noreturn]] void failFile(TextFile& file, int code, CodeLocation where = CodeLocation::current()) {
    if (file.stream != nullptr) {
        std::fclose(file.stream);
        file.stream = nullptr;
    }
    if (!file.temporaryName.empty()) {
        ::unlink(file.temporaryName.c_str());
        forgetTemporary(file.temporaryName);
        file.temporaryName.clear();
    }
    runtimeError(code, where);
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
        std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
        auto length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            return path;
        }
        target.resize(static_cast<std::size_t>(length));
        path = (target.starts_with('/') ? target : directoryOf(path) + "/" + target);
    }
    return path;  // a loop: the open reports it
}

void openDirectly(TextFile& file, const std::string& path) {
    file.stream = std::fopen(path.c_str(), "wb");
    if (file.stream == nullptr) {
        failFile(file, errorNumberFor(errno, path));
    }
}

// A regular or new file is written beside the target under a hidden name and
// takes the target's place only on Close.
void openTemporary(TextFile& file, const std::string& target, const struct stat* existing) {
    std::string temporaryName;
    const int descriptor = createTemporaryBeside(target, temporaryName);
    if (descriptor < 0) {
        int error = errno;
        // A directory we may not write to still lets us overwrite a file we may
        // write, as a plain save always could.
        if (existing != nullptr && (error == EACCES || error == EPERM)) {
            openDirectly(file, target);
            return;
        }
        failFile(file, errorNumberFor(error, target));
    }
    file.temporaryName = temporaryName;
    trackTemporary(temporaryName);
    if (existing != nullptr) {
        // The replacement keeps the owner where the system lets us, and the
        // permissions; set-id bits only together with the owner.
        bool sameOwner = ::fchown(descriptor, existing->st_uid, existing->st_gid) == 0;
        ::fchmod(descriptor, existing->st_mode & (sameOwner ? 07777 : 0777));
    } else {
        giveNewFilePermissions(descriptor);
    }
    file.stream = ::fdopen(descriptor, "wb");
    if (file.stream == nullptr) {
        int error = errno;
        ::close(descriptor);
        failFile(file, errorNumberFor(error, target));
    }
}

void closeWritten(TextFile& file) {
    bool replacing = !file.temporaryName.empty();
    if (std::fflush(file.stream) != 0) {
        failFile(file, errorNumberFor(errno, file.targetName));
    }
    if (replacing && ::fsync(::fileno(file.stream)) != 0) {
        failFile(file, errorNumberFor(errno, file.targetName));
    }
    std::FILE* stream = file.stream;
    file.stream = nullptr;
    if (std::fclose(stream) != 0) {
        failFile(file, errorNumberFor(errno, file.targetName));
    }
    if (replacing) {
        if (::rename(file.temporaryName.c_str(), file.targetName.c_str()) != 0) {
            failFile(file, errorNumberFor(errno, file.targetName));
        }
        forgetTemporary(file.temporaryName);
        file.temporaryName.clear();
    }
}

}  // namespace

void Assign(TextFile& file, std::string_view name) {
    file = TextFile{};
    // Typed in code page 850; the system's file names are UTF-8.
    file.name = codePage::utf8FromCp850(name);
    file.console = name.empty();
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
    struct stat before {};
    if (missingFileHandler != nullptr && ::lstat(file.name.c_str(), &before) != 0 &&
        errno == ENOENT) {
        missingFileHandler(file.name);
    }
    file.stream = std::fopen(file.name.c_str(), "rb");
    if (file.stream == nullptr) {
        failFile(file, errorNumberFor(errno, file.name));
    }
    struct stat status {};
    if (::fstat(::fileno(file.stream), &status) != 0) {
        failFile(file, errorNumberFor(errno, file.name));
    }
    if (S_ISDIR(status.st_mode)) {
        failFile(file, RuntimeErrors::AccessDenied);
    }
}

void Rewrite(TextFile& file) {
    file.writing = true;
    if (file.console) {
        return;
    }
    file.targetName = resolveLinks(file.name);
    struct stat status {};
    if (::stat(file.targetName.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            failFile(file, RuntimeErrors::AccessDenied);
        }
        if (!S_ISREG(status.st_mode)) {
            openDirectly(file, file.targetName);  // a device or a pipe
            return;
        }
        // A file we may not write stays untouched even where its directory
        // would let us replace it.
        if (::access(file.targetName.c_str(), W_OK) != 0) {
            failFile(file, errorNumberFor(errno, file.targetName));
        }
        openTemporary(file, file.targetName, &status);
        return;
    }
    if (errno != ENOENT) {
        failFile(file, errorNumberFor(errno, file.targetName));
    }
    openTemporary(file, file.targetName, nullptr);
}

void Read(TextFile& file, char& c) {
    if (file.console) {
        Read(c);
        return;
    }
    if (file.stream == nullptr || file.writing) {
        runtimeError(RuntimeErrors::AccessDenied);
    }
    int byte = std::fgetc(file.stream);
    if (byte == EOF) {
        if (std::ferror(file.stream)) {
            failFile(file, errorNumberFor(errno, file.name));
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
    if (file.stream == nullptr || !file.writing) {
        runtimeError(RuntimeErrors::AccessDenied);
    }
    if (std::fputc(static_cast<unsigned char>(c), file.stream) == EOF) {
        failFile(file, errorNumberFor(errno, file.targetName));
    }
}

void Close(TextFile& file) {
    if (file.console || file.stream == nullptr) {
        return;
    }
    if (file.writing) {
        closeWritten(file);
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
