#include "platform/host/recovery_folder.hpp"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/host/safe_file.hpp"

namespace morv::platform {

namespace {

constexpr std::string_view Extension = ".mor";
constexpr std::size_t StampLength = 17;  // YYYY-MM-DD-hhmmss

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return {};
}

// Every missing folder on the way is made private to the user.
bool makeFolders(const std::string& path, std::string& whyNot) {
    std::size_t at = 1;
    for (;;) {
        at = path.find('/', at);
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            whyNot = "cannot make the folder '" + part + "': " + std::strerror(errno);
            return false;
        }
        if (at == std::string::npos) {
            break;
        }
        ++at;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        whyNot = "'" + path + "' is not a folder";
        return false;
    }
    return true;
}

void removeOldest(const std::string& folder) {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        if (isRecoveryFileName(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(directory);
    if (names.size() <= RecoveryFilesKept) {
        return;
    }
    // The names begin with the date and time; within one second the plain name
    // came first, then -2, -3 and so on.
    const auto order = [](const std::string& name) {
        const std::string_view rest = std::string_view(name).substr(
            StampLength, name.size() - StampLength - Extension.size());
        const long number =
            rest.starts_with('-') ? std::atol(std::string(rest.substr(1)).c_str()) : 1;
        return std::pair(name.substr(0, StampLength), number);
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return order(a) < order(b); });
    for (std::size_t i = 0; i + RecoveryFilesKept < names.size(); ++i) {
        ::unlink((folder + "/" + names[i]).c_str());
    }
}

}  // namespace

std::string recoveryFolder() {
    // A relative XDG_STATE_HOME is to be ignored.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        return std::string(state) + "/morv";
    }
    const std::string home = homeDirectory();
    return home.empty() ? std::string() : home + "/.local/state/morv";
}

std::string recoveryFileName(long long secondsSinceEpoch) {
    const std::time_t moment = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    ::localtime_r(&moment, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    return std::string(stamp) + std::string(Extension);
}

bool isRecoveryFileName(std::string_view name) {
    if (name.size() < StampLength + Extension.size() || !name.ends_with(Extension)) {
        return false;
    }
    for (std::size_t i = 0; i < StampLength; ++i) {
        const bool dash = i == 4 || i == 7 || i == 10;
        const char c = name[i];
        if (dash ? c != '-' : std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> keepForRecovery(std::string_view bytes, std::string& whyNot) {
    const std::string folder = recoveryFolder();
    if (folder.empty()) {
        whyNot = "no home folder is known";
        return std::nullopt;
    }
    if (!makeFolders(folder, whyNot)) {
        return std::nullopt;
    }
    const std::string name = recoveryFileName(static_cast<long long>(std::time(nullptr)));
    std::string path = folder + "/" + name;
    // Two stops within one second keep both pictures.
    for (int n = 2; ::access(path.c_str(), F_OK) == 0; ++n) {
        path = folder + "/" + name.substr(0, StampLength) + "-" + std::to_string(n) +
               std::string(Extension);
    }
    SafeFile file;
    if (!file.open(path) || !file.write(bytes) || !file.commit()) {
        whyNot = "cannot write '" + path + "': " + std::strerror(file.error());
        return std::nullopt;
    }
    removeOldest(folder);
    return path;
}

}  // namespace morv::platform
