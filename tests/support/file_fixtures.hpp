#pragma once
// Real files in a scratch directory, pictures drawn as rows of characters, and
// a way to see the run-time error stop without the process ending.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/run_time.hpp"
#include "simulation/picture.hpp"

namespace morv::testing {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/morv-files-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }

    // Names in the directory, for checking that nothing was left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Rows are drawn top to bottom (y grows), characters left to right (x grows);
// '.' stands for an empty square.
inline void drawRows(simulation::Picture& p, int left, int top,
                     std::initializer_list<std::string_view> rows) {
    int y = top;
    for (std::string_view row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            p(left + static_cast<int>(i), y) = row[i] == '.' ? simulation::Empty : row[i];
        }
        ++y;
    }
}

inline void fillField(simulation::Picture& p, simulation::CellState state) {
    for (int x = 0; x <= simulation::FieldMax; ++x) {
        for (int y = 0; y <= simulation::FieldMax; ++y) {
            p(x, y) = state;
        }
    }
}

// The cells of a picture in file order, x outer and y inner.
inline std::string fieldBytes(const simulation::Picture& p) {
    std::string bytes;
    for (int x = 0; x <= simulation::FieldMax; ++x) {
        for (int y = 0; y <= simulation::FieldMax; ++y) {
            bytes += p(x, y);
        }
    }
    return bytes;
}

// Runs f; when it ends in the run-time error stop, the stop is caught on its
// way out (an exit hook throws) and its error number returned.
struct StopIntercepted {};

inline std::optional<int> stopCodeOf(const auto& f) {
    static std::string lastLine;
    static bool armed = false;
    static bool hookRegistered = false;
    lastLine.clear();
    platform::setRuntimeErrorWriter([](const std::string& line) { lastLine = line; });
    if (!hookRegistered) {
        hookRegistered = true;
        platform::addExitHook([] {
            hookRegistered = false;
            if (armed) {
                throw StopIntercepted{};
            }
        });
    }
    armed = true;
    std::optional<int> code;
    try {
        f();
    } catch (const StopIntercepted&) {
        constexpr std::string_view Prefix = "Runtime error ";
        code = lastLine.starts_with(Prefix) ? std::atoi(lastLine.c_str() + Prefix.size()) : -1;
    }
    armed = false;
    // Back to the plain writer, for tests that look for the line on standard output.
    platform::setRuntimeErrorWriter([](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    });
    return code;
}

// Runs f in a child process as the user nobody; its exit code (128 + the signal
// when it was killed), or nothing when the privileges cannot be dropped there.
inline std::optional<int> exitCodeAsNobody(const auto& f) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(120);
        }
        f();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) {
        return 128 + WTERMSIG(status);
    }
    if (WEXITSTATUS(status) == 120) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

}  // namespace morv::testing
