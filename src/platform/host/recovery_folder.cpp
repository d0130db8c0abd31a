/*
 * Saves a picture's bytes in a private folder of the user under a name made from the local time,
 * and keeps the number of such files bounded. keepForRecovery drives it all: it works out the
 * folder, opens it with a check of each folder passed, writes a new file and only then removes the
 * oldest ones. The opened folder's descriptor is handed from step to step, so that writing and
 * removing act on the very folder that was checked, even if its path is renamed meanwhile.
 * Failures come back as an empty result with the reason in whyNot.
 */
#include "platform/host/recovery_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <utility>
#include <vector>

namespace morv::platform {

namespace {

constexpr std::string_view Extension = ".mor";
// Four digits, two, two and six, with three dashes between them, make 17. The name test, the
// numbering and the sorting all cut names at this length.
constexpr std::size_t StampLength = 17;  // YYYY-MM-DD-hhmmss
// Counted over the whole walk, so links that point at each other end in an error and not in an
// endless loop.
constexpr int MaxLinks = 40;
constexpr int MaxNamesPerSecond = 1000;

// HOME counts only when it is an absolute path; otherwise the user database is asked. The result
// is empty when neither knows a folder.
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

// A descriptor closed with its owner.
class Descriptor {
  public:
    // A negative number means that nothing is held, and reset then closes nothing.
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // The source is left at -1, so exactly one of the two objects closes the descriptor.
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    // The argument is evaluated before the old descriptor is closed, so a new folder can be opened
    // relative to the one being replaced.
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Empty parts are dropped, so "/a//b/" gives a and b. The parts "." and ".." are kept for the
// caller to deal with.
std::deque<std::string> componentsOf(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (slash > at) {
            parts.push_back(path.substr(at, slash - at));
        }
        // After the last part this goes one past the size, which is what ends the loop.
        at = slash + 1;
    }
    return parts;
}

// A folder on the way may be the user's or root's, and another user may not
// rename what is in it: writable by its owner alone, or sticky as /tmp is.
std::string untrustedParent(const struct stat& status, const std::string& where) {
    const uid_t me = ::geteuid();
    if (status.st_uid != me && status.st_uid != 0) {
        return "the folder '" + where + "' belongs to another user";
    }
    // The sticky bit lets only the owner of an entry, the owner of the folder or root rename or
    // remove it, so shared write access is accepted with it.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (status.st_mode & S_ISVTX) == 0) {
        return "other users may write in the folder '" + where + "'";
    }
    return {};
}

// The folder itself is the user's and nobody else may write in it.
std::string untrustedFolder(const struct stat& status, const std::string& where) {
    // Stricter than for a folder on the way: root's ownership is not enough here, and the sticky
    // bit does not make up for shared write access.
    if (status.st_uid != ::geteuid()) {
        return "the folder '" + where + "' belongs to another user";
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "other users may write in the folder '" + where + "'";
    }
    return {};
}

// Opens the folder, making what is missing with mode 700, one name at a time
// relative to the folder before it, so that nothing on the way can be swapped
// between a check and its use. The folders on the way are opened as paths
// alone, so that one the user may pass through but not list does. A symbolic link on the way is
// followed only when it is the user's or root's; every folder passed is checked.
Descriptor openPrivateFolder(const std::string& path, std::string& whyNot) {
    // The walk starts at the root, whether or not the path begins with a slash.
    Descriptor folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        whyNot = std::string("cannot open the folder '/': ") + std::strerror(errno);
        return Descriptor();
    }
    std::deque<std::string> rest = componentsOf(path);
    std::string where;  // the path followed so far, for the messages
    int links = 0;
    while (!rest.empty()) {
        const std::string name = rest.front();
        rest.pop_front();
        if (name == ".") {
            continue;
        }
        const std::string next = where + "/" + name;
        // O_NOFOLLOW makes a symbolic link fail here, so that the code below can look at its owner
        // before following it.
        Descriptor child(
            ::openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!child.valid() && errno == ENOENT) {
            // EEXIST is no failure: another process may have made the folder in between. Whatever
            // is there now is opened and checked like the rest.
            if (::mkdirat(folder.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
                whyNot = "cannot make the folder '" + next + "': " + std::strerror(errno);
                return Descriptor();
            }
            child.reset(::openat(folder.get(), name.c_str(),
                                 O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!child.valid()) {
            // Saved because the fstatat below may overwrite errno, and the message needs the first
            // error.
            const int error = errno;
            struct stat link {};
            if ((error == ELOOP || error == ENOTDIR) &&
                ::fstatat(folder.get(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(link.st_mode)) {
                if (link.st_uid != ::geteuid() && link.st_uid != 0) {
                    whyNot = "the link '" + next + "' belongs to another user";
                    return Descriptor();
                }
                if (++links > MaxLinks) {
                    whyNot = "too many links on the way to '" + path + "'";
                    return Descriptor();
                }
                std::string target(PATH_MAX, '\0');
                const ssize_t length =
                    ::readlinkat(folder.get(), name.c_str(), target.data(), target.size());
                // A result that fills the buffer may have been cut short, so it is refused along
                // with an empty one.
                if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
                    whyNot = "cannot follow the link '" + next + "'";
                    return Descriptor();
                }
                target.resize(static_cast<std::size_t>(length));
                // The link's parts go in front of those still to come: a link to b/c with d left
                // over makes b, c, d. Each of them then passes the same checks as any other part.
                std::deque<std::string> linked = componentsOf(target);
                rest.insert(rest.begin(), linked.begin(), linked.end());
                // An absolute target starts again from the root. A relative one goes on from the
                // folder that holds the link, which is still open.
                if (target.starts_with('/')) {
                    folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                    where.clear();
                    if (!folder.valid()) {
                        whyNot = std::string("cannot open the folder '/': ") + std::strerror(errno);
                        return Descriptor();
                    }
                }
                continue;
            }
            whyNot = error == ENOTDIR
                         ? "'" + next + "' is not a folder"
                         : "cannot open the folder '" + next + "': " + std::strerror(error);
            return Descriptor();
        }
        struct stat status {};
        // The status is read from the open descriptor and not by name, so it belongs to the same
        // folder that is used next.
        if (::fstat(child.get(), &status) != 0) {
            whyNot = "cannot open the folder '" + next + "': " + std::strerror(errno);
            return Descriptor();
        }
        // An empty rest means that this is the destination, which has to meet the stricter rule.
        const std::string doubt =
            rest.empty() ? untrustedFolder(status, next) : untrustedParent(status, next);
        if (!doubt.empty()) {
            whyNot = doubt + ", so the picture is not kept there";
            return Descriptor();
        }
        // The move closes the parent, so only the folder reached so far stays open.
        folder = std::move(child);
        where = next;
    }
    return folder;
}

// Succeeds only when every byte is written and fsync has returned without error. On failure errno
// says why, which the callers put into their messages.
bool writeAndSync(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the message.
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// The first try is the plain name; the second is YYYY-MM-DD-hhmmss-2.mor, with the number put
// between stamp and extension.
std::string numberedName(const std::string& name, int n) {
    return n == 1 ? name
                  : name.substr(0, StampLength) + "-" + std::to_string(n) + std::string(Extension);
}

// Writes the bytes under the first free one of the names of this second, never
// through an entry that exists (a link included). The complete file takes its
// name in one step where the file system can make a file without a name.
std::optional<std::string> writeNewFile(int folder, const std::string& name, std::string_view bytes,
                                        std::string& whyNot) {
    // The file has no name yet, so if the write fails or the program dies, nothing is left in the
    // folder. Where this kind of file is not supported, the open fails and the second loop does
    // the work.
    Descriptor unnamed(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (unnamed.valid()) {
        if (!writeAndSync(unnamed.get(), bytes)) {
            whyNot = std::string("cannot write the picture: ") + std::strerror(errno);
            return std::nullopt;
        }
        // Linking through this /proc entry, with the link followed, gives the open file its name.
        // linkat never replaces an existing entry, so a taken name shows as EEXIST.
        const std::string self = "/proc/self/fd/" + std::to_string(unnamed.get());
        for (int n = 1; n <= MaxNamesPerSecond; ++n) {
            const std::string candidate = numberedName(name, n);
            if (::linkat(AT_FDCWD, self.c_str(), folder, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                return candidate;
            }
            if (errno != EEXIST) {
                break;  // no /proc: made by name below
            }
        }
    }
    for (int n = 1; n <= MaxNamesPerSecond; ++n) {
        const std::string candidate = numberedName(name, n);
        // O_EXCL makes the creation fail when the name exists in any form, a dangling link
        // included, so no older picture is overwritten.
        Descriptor file(::openat(folder, candidate.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                                 0600));
        if (!file.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            whyNot = "cannot write '" + candidate + "': " + std::strerror(errno);
            return std::nullopt;
        }
        if (!writeAndSync(file.get(), bytes)) {
            // Kept before unlinkat can change errno. The partial file is removed because here,
            // unlike above, it already has its name.
            const int error = errno;
            ::unlinkat(folder, candidate.c_str(), 0);
            whyNot = "cannot write '" + candidate + "': " + std::strerror(error);
            return std::nullopt;
        }
        return candidate;
    }
    whyNot = "every name of this second is taken";
    return std::nullopt;
}

// Removes the oldest of the pictures beyond the newest 20: only regular files
// of the user's with names the program gives; links and the rest stay.
void removeOldest(int folder) {
    // The descriptor passed in may be open as a path alone, which cannot be read, so the folder is
    // opened again for listing.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success the directory stream owns the descriptor and closedir closes it; only when
    // fdopendir fails must it be closed here.
    DIR* directory = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (directory == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        struct stat status {};
        if (isRecoveryFileName(entry->d_name) &&
            ::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid()) {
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
        // The number is compared as a number, since as text -10 would sort before -2. A plain name
        // counts as 1.
        const long number =
            rest.starts_with('-') ? std::atol(std::string(rest.substr(1)).c_str()) : 1;
        return std::pair(name.substr(0, StampLength), number);
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return order(a) < order(b); });
    // With 23 names and 20 to keep, i runs over 0, 1 and 2, the three oldest. A file that cannot
    // be removed is passed over.
    for (std::size_t i = 0; i + RecoveryFilesKept < names.size(); ++i) {
        ::unlinkat(folder, names[i].c_str(), 0);
    }
}

}  // namespace

// Gives only the path, without making or checking anything; empty when no home folder is known.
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
    // The format yields exactly StampLength characters for a four-digit year, with no separators
    // in the time.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    return std::string(stamp) + std::string(Extension);
}

bool isRecoveryFileName(std::string_view name) {
    // Guarantees that the fixed positions read below exist and that the stamp and the extension do
    // not overlap.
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
    const std::string_view number =
        name.substr(StampLength, name.size() - StampLength - Extension.size());
    if (number.empty()) {
        return true;
    }
    // What follows the stamp must be a dash and at least one digit: -2 passes, a lone dash or -2a
    // does not. These are the forms numberedName makes.
    return number.size() >= 2 && number[0] == '-' &&
           std::all_of(number.begin() + 1, number.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::optional<std::string> keepForRecovery(std::string_view bytes, std::string& whyNot) {
    const std::string folderPath = recoveryFolder();
    if (folderPath.empty()) {
        whyNot = "no home folder is known";
        return std::nullopt;
    }
    // Held until the function returns, because both the writing and the removal below work through
    // it.
    const Descriptor folder = openPrivateFolder(folderPath, whyNot);
    if (!folder.valid()) {
        return std::nullopt;
    }
    const std::string name = recoveryFileName(static_cast<long long>(std::time(nullptr)));
    const auto written = writeNewFile(folder.get(), name, bytes, whyNot);
    if (!written) {
        // writeNewFile knows its folder only as a descriptor, so the path is added to the message
        // here.
        whyNot = "in '" + folderPath + "': " + whyNot;
        return std::nullopt;
    }
    // Runs only after the new picture is stored, so a failed save costs no older one. A failure to
    // tidy up does not change the result.
    removeOldest(folder.get());
    return folderPath + "/" + *written;
}

}  // namespace morv::platform
