#pragma once
// Runs the real program as a child process: standard input from given bytes,
// standard output and standard error captured, a working directory and extra
// environment variables of the test's choosing.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morv::testing {

struct ProgramRun {
    std::string output;  // standard output
    std::string errors;  // standard error
    int exitCode = -1;   // 128 + the signal when it was killed
};

namespace detail {

inline int temporaryFileWith(std::string_view bytes) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/morv-input-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return -1;
    }
    ::unlink(pattern.c_str());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

inline std::string readAll(int fd) {
    std::string text;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace detail

// A program that waits for more input than it was given ends by itself (input
// ended); the alarm only guards against a hang.
inline ProgramRun runProgram(
    const std::string& binary, const std::vector<std::string>& arguments, std::string_view input,
    const std::string& directory,
    const std::vector<std::pair<std::string, std::string>>& environment = {},
    unsigned timeoutSeconds = 120) {
    ProgramRun run;
    const int in = detail::temporaryFileWith(input);
    const int out = detail::temporaryFileWith("");
    const int err = detail::temporaryFileWith("");
    if (in < 0 || out < 0 || err < 0) {
        run.errors = "cannot make the temporary files";
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (::chdir(directory.c_str()) != 0) {
            ::_exit(121);
        }
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::alarm(timeoutSeconds);
        ::execv(binary.c_str(), argv.data());
        ::_exit(122);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.output = detail::readAll(out);
    run.errors = detail::readAll(err);
    ::close(in);
    ::close(out);
    ::close(err);
    return run;
}

}  // namespace morv::testing
