#include "platform/host/table_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/descriptor_output.hpp"

namespace morv::platform {

namespace {

bool fail(std::string& problem, const std::string& path) {
    problem = path + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool fileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

bool readWholeFile(const std::string& path, std::string& contents, std::string& problem) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return fail(problem, path);
    }
    contents.clear();
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail(problem, path);
            ::close(descriptor);
            return false;
        }
        if (n == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(descriptor);
    return true;
}

LineReader::~LineReader() {
    std::free(buffer_);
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
    if (stream_ == nullptr) {
        return false;
    }
    const ssize_t n = ::getline(&buffer_, &capacity_, stream_);
    if (n <= 0) {
        failed_ = std::ferror(stream_) != 0;
        return false;
    }
    offset_ += static_cast<std::uint64_t>(n);
    line.assign(buffer_, static_cast<std::size_t>(n));
    if (line.back() == '\n') {
        line.pop_back();
        complete = true;
    }
    return true;
}

AppendingFile::~AppendingFile() {
    close();
}

bool AppendingFile::open(const std::string& path, std::string& problem) {
    close();
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        return fail(problem, path);
    }
    return true;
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

std::uint64_t AppendingFile::size() const {
    struct stat status {};
    return ::fstat(descriptor_, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

void AppendingFile::close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

}  // namespace morv::platform
