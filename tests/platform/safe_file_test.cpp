// The one path every written file takes: what each kind of target becomes
// (regular file, symbolic link, FIFO, device, a file in a directory that
// refuses new entries or renames), and what a kill in the middle leaves.
#include "platform/host/safe_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/capture/animation.hpp"
#include "platform/capture/screenshot.hpp"
#include "platform/capture/speaker_recording.hpp"
#include "platform/capture/stats_file.hpp"
#include "platform/pc/screen.hpp"
#include "support/case_names.hpp"
#include "support/file_fixtures.hpp"

namespace morv::platform {
namespace {

using morv::testing::exitCodeAsNobody;
using morv::testing::readBytes;
using morv::testing::ScratchDirectory;
using morv::testing::writeBytes;
using ::testing::ElementsAre;

constexpr uid_t Nobody = 65534;

// lstat does not follow links, so a link shows as a link and not as the file behind it. When the
// call fails, the caller gets a zeroed status along with the failed expectation.
struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Stops at the first step that fails; the SafeFile then goes out of scope without a commit, which
// leaves a target that would have been replaced as it was.
bool saveWhole(const std::string& name, const std::string& bytes) {
    SafeFile file;
    return file.open(name) && file.write(bytes) && file.commit();
}

// The ways a file is written, so that each target kind is tried with each.
struct Writer {
    const char* what;
    std::function<bool(const std::string&)> write;
    bool (*looksWritten)(const std::string& bytes);
    std::string suffix = {};  // what the name must end in (an animation's format)
};

// Built on the first call and shared from then on, so the instantiation below can ask for the size
// without depending on the order in which globals are set up. The tests refer to a writer by its
// index here.
const std::vector<Writer>& writers() {
    static const std::vector<Writer> all{
        {"a save", [](const std::string& name) { return saveWhole(name, "the new picture"); },
         [](const std::string& bytes) { return bytes == "the new picture"; }},
        {"a screenshot", [](const std::string& name) { return capture::writePng(name.c_str()); },
         [](const std::string& bytes) { return bytes.starts_with("\x89PNG"); }},
        {"a sound recording",
         [](const std::string& name) {
             capture::SpeakerRecorder recorder(name);
             if (!recorder.recording()) {
                 return false;
             }
             recorder.timePassed(10);
             recorder.finish();
             return true;
         },
         [](const std::string& bytes) { return bytes.starts_with("RIFF"); }},
        {"an animation",
         [](const std::string& name) {
             capture::AnimationRecorder recorder({name});
             if (!recorder.open()) {
                 return false;
             }
             recorder.addScreen(screen::framebuffer.data());
             return recorder.finish();
         },
         [](const std::string& bytes) { return bytes.starts_with("GIF89a"); }, ".gif"},
        {"statistics",
         [](const std::string& name) {
             capture::StatsRecorder recorder(name);
             if (!recorder.open()) {
                 return false;
             }
             recorder.begin("the rules");
             return recorder.finish();
         },
         [](const std::string& bytes) { return bytes.starts_with("# rules: the rules"); }},
    };
    return all;
}

// googletest makes a new object for every test, so each one has a scratch directory of its own and
// can compare the full list of entries.
class SafeFileTargets : public ::testing::TestWithParam<std::size_t> {
  protected:
    const Writer& writer() const { return writers()[GetParam()]; }
    ScratchDirectory scratch;
};

// The old file gets a mode and, as root, an owner that a newly made file would not normally have,
// so a replacement that failed to carry them over would show. Only root may give a file away, so
// without root the owner goes unchecked.
TEST_P(SafeFileTargets, ARegularFileIsReplacedAndKeepsItsModeAndOwner) {
    const std::string name = scratch.file("picture" + writer().suffix);
    writeBytes(name, "old");
    ::chmod(name.c_str(), 0600);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(name.c_str(), Nobody, Nobody), 0);
    }
    ASSERT_TRUE(writer().write(name)) << writer().what;
    EXPECT_TRUE(writer().looksWritten(readBytes(name))) << writer().what;
    const auto status = statusOf(name);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0600u) << writer().what << " keeps the mode";
    if (root) {
        EXPECT_EQ(status.st_uid, Nobody) << writer().what << " keeps the owner";
    }
    EXPECT_THAT(scratch.entries(), ElementsAre("picture" + writer().suffix));
}

TEST_P(SafeFileTargets, ASymbolicLinkStaysAndItsTargetIsReplaced) {
    writeBytes(scratch.file("real"), "old");
    // The link text is relative, so it counts from the scratch directory and not from where the
    // test runs. Only the link has the suffix: the writer must take the format from the name it
    // was given, while the bytes go to real.
    std::filesystem::create_symlink("real", scratch.file("link" + writer().suffix));
    ASSERT_TRUE(writer().write(scratch.file("link" + writer().suffix))) << writer().what;
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.file("link" + writer().suffix)))
        << writer().what;
    EXPECT_TRUE(writer().looksWritten(readBytes(scratch.file("real")))) << writer().what;
    EXPECT_THAT(scratch.entries(), ElementsAre("link" + writer().suffix, "real"));
}

TEST_P(SafeFileTargets, AFifoStaysAFifoAndGetsTheBytes) {
    const std::string pipe = scratch.file("pipe" + writer().suffix);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for writing normally waits until somebody opens it for reading, so the reader
    // needs a thread of its own, started before the write. It reads until the writer closes the
    // pipe, and received may be looked at only after the join.
    std::thread reader([&] { received = readBytes(pipe); });
    const bool written = writer().write(pipe);
    reader.join();
    EXPECT_TRUE(written) << writer().what;
    EXPECT_TRUE(writer().looksWritten(received)) << writer().what;
    EXPECT_TRUE(S_ISFIFO(statusOf(pipe).st_mode)) << writer().what;
    EXPECT_THAT(scratch.entries(), ElementsAre("pipe" + writer().suffix));
}

TEST_P(SafeFileTargets, ADeviceNodeStaysADevice) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making device nodes needs root";
    }
    // Private copies of /dev/null and /dev/full.
    const std::string null = scratch.file("null" + writer().suffix);
    const std::string full = scratch.file("full" + writer().suffix);
    // Character devices 1,3 and 1,7 are null and full on Linux. As these are copies in the scratch
    // directory, a writer that replaced one would not touch the system's own nodes.
    ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
    EXPECT_TRUE(writer().write(null)) << writer().what;
    writer().write(full);  // fails, or is given up, as the disk is full
    for (const auto& device : {null, full}) {
        const auto status = statusOf(device);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << writer().what << " replaced " << device;
        EXPECT_EQ(status.st_size, 0) << device;
    }
    EXPECT_THAT(scratch.entries(), ElementsAre("full" + writer().suffix, "null" + writer().suffix));
}

// The range leaves out its end, so five writers give the indices 0 to 4, and a writer added to the
// list is run through all four target tests.
INSTANTIATE_TEST_SUITE_P(EveryWriter, SafeFileTargets,
                         ::testing::Range<std::size_t>(0, writers().size()), [](const auto& info) {
                             std::string name = writers()[info.param].what;
                             std::erase(name, ' ');
                             return name;
                         });

TEST(SafeFile, AFullDeviceFailsWithNoSpaceLeft) {
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    SafeFile file;
    ASSERT_TRUE(file.open("/dev/full"));
    EXPECT_EQ(file.method(), SafeFile::Method::Direct);
    // The result is not checked, as a single byte may only have reached a buffer. Commit is where
    // the failure must show at the latest, and the error must still be readable afterwards.
    file.write("x");
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error(), ENOSPC);
}

TEST(SafeFile, TheTemporaryHasNoNameWhileItIsWritten) {
    ScratchDirectory scratch;
    writeBytes(scratch.file("picture"), "old");
    SafeFile file;
    ASSERT_TRUE(file.open(scratch.file("picture")));
    EXPECT_EQ(file.method(), SafeFile::Method::Replace);
    ASSERT_TRUE(file.write(std::string(100000, 'n')));  // more than is buffered
    EXPECT_THAT(scratch.entries(), ElementsAre("picture"));
    EXPECT_EQ(readBytes(scratch.file("picture")), "old");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readBytes(scratch.file("picture")), std::string(100000, 'n'));
    EXPECT_THAT(scratch.entries(), ElementsAre("picture"));
}

TEST(SafeFile, AbandonedOrDestroyedBeforeCommitChangesNothing) {
    ScratchDirectory scratch;
    writeBytes(scratch.file("picture"), "old");
    {
        // The inner scope makes the destructor run before the checks. The second file takes the
        // other way out, abandon(), after which a commit is refused and the name fresh never
        // appears.
        SafeFile file;
        ASSERT_TRUE(file.open(scratch.file("picture")));
        file.write("new");
    }
    SafeFile file;
    ASSERT_TRUE(file.open(scratch.file("fresh")));
    file.write("new");
    file.abandon();
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(readBytes(scratch.file("picture")), "old");
    EXPECT_THAT(scratch.entries(), ElementsAre("picture"));
}

TEST(SafeFile, ANamedTemporaryIsRemovedOnEveryWayOut) {
    ScratchDirectory scratch;
    writeBytes(scratch.file("picture"), "old");
    // This switch holds for the whole process, so it is turned off again for the tests that expect
    // no name.
    SafeFile::useNamedTemporaries(true);
    {
        SafeFile file;
        ASSERT_TRUE(file.open(scratch.file("picture")));
        file.write("new");
        EXPECT_EQ(scratch.entries().size(), 2u) << "the temporary has a name";
    }
    EXPECT_THAT(scratch.entries(), ElementsAre("picture")) << "destroyed before commit";
    // The statement runs in a child process. Halt ends it with the SafeFile still in scope, so the
    // destructor isn't what clears up: the temporary must be removed on the way out of the
    // program. The parent sees the result only through the directory.
    EXPECT_EXIT(
        {
            SafeFile file;
            file.open(scratch.file("picture"));
            file.write("new");
            Halt(7);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_THAT(scratch.entries(), ElementsAre("picture")) << "the program ended before commit";
    ASSERT_TRUE(saveWhole(scratch.file("picture"), "new"));
    SafeFile::useNamedTemporaries(false);
    EXPECT_EQ(readBytes(scratch.file("picture")), "new");
    EXPECT_THAT(scratch.entries(), ElementsAre("picture"));
}

// A new file gets the mode any program's new file gets, whichever temporary it
// was written into.
TEST(SafeFile, ANewFileHasTheModeTheMaskLeaves) {
    ScratchDirectory scratch;
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 a new file has to come out as 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const bool named : {false, true}) {
        SafeFile::useNamedTemporaries(named);
        const std::string name = scratch.file(named ? "named" : "unnamed");
        EXPECT_TRUE(saveWhole(name, "new"));
        EXPECT_EQ(statusOf(name).st_mode & 07777, 0666u & ~mask) << name;
    }
    SafeFile::useNamedTemporaries(false);
}

TEST(SafeFile, ADirectoryIsNoTarget) {
    ScratchDirectory scratch;
    SafeFile file;
    EXPECT_FALSE(file.open(scratch.path().string()));
    EXPECT_EQ(file.error(), EISDIR);
}

// A directory that takes no new entry (as the user nobody), or a sticky one that
// refuses to replace another user's file: a file that may be written is then
// written in place, longer or shorter than before.
struct InPlaceCase {
    const char* what;
    mode_t directoryMode;
    // Old and new differ in length in most cases: a shorter text written over a longer one would
    // leave the old tail behind if the file were not cut.
    const char* oldContent;
    const char* newContent;
};

void PrintTo(const InPlaceCase& c, std::ostream* out) {
    *out << c.what;
}

class SafeFileInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(SafeFileInPlace, AWritableFileIsWrittenWhereItIs) {
    const auto& c = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as nobody on root's files";
    }
    ScratchDirectory scratch;
    const std::string dir = scratch.file("dir");
    std::filesystem::create_directory(dir);
    ::chmod(scratch.path().c_str(), 0755);
    ::chmod(dir.c_str(), c.directoryMode);
    const std::string name = dir + "/shared.mor";
    writeBytes(name, c.oldContent);
    ::chmod(name.c_str(), 0666);
    // The exit code tells what happened: 0 is a finished save, 2 a commit after which the method
    // is not Closed, and 10 or more a failed step with the low six bits of its error added, so
    // EACCES (13) gives 23.
    const auto code = exitCodeAsNobody([&] {
        SafeFile file;
        if (!file.open(name) || !file.write(c.newContent) || !file.commit()) {
            ::_exit(10 + (file.error() & 0x3F));
        }
        ::_exit(file.method() == SafeFile::Method::Closed ? 0 : 2);
    });
    // Empty means that the body could not be run as nobody; a code of 0 is a value and passes on
    // to the checks.
    if (!code) {
        GTEST_SKIP() << "cannot run as nobody here";
    }
    EXPECT_EQ(code, 0) << c.what;
    EXPECT_EQ(readBytes(name), c.newContent) << c.what;
    // A file put in its place by nobody would belong to nobody, so root as owner shows that the
    // old file itself was written.
    EXPECT_EQ(statusOf(name).st_uid, 0u) << "still root's file";
    EXPECT_EQ(statusOf(name).st_mode & 07777, 0666u);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(left, ElementsAre("shared.mor")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SafeFileInPlace,
    ::testing::Values(
        InPlaceCase{"read-only directory, shorter", 0755, "a longer old picture", "new"},
        InPlaceCase{"read-only directory, longer", 0755, "old", "a longer new picture"},
        InPlaceCase{"sticky directory, another user's file", 01777, "old picture", "new picture"},
        InPlaceCase{"sticky directory, shorter", 01777, "a longer old picture", "new"}),
    morv::testing::PrintedName{});

// Saves killed at random moments: a replaced target is always the whole old or
// the whole new file; one written in place is never cut short; a new file is
// there whole or not at all.
struct KillCase {
    const char* what;
    bool asNobody;  // in a directory nobody may not write: written in place
    bool namedTemporaries;
    bool fresh = false;  // no old file: each save makes the file anew
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.what;
}

class SafeFileKilled : public ::testing::TestWithParam<KillCase> {};

// Every round puts the starting state back, forks a child that saves without end, kills it after a
// random wait and sorts what is left into old, renewed, mixed or absent.
TEST_P(SafeFileKilled, NeverLeavesAShortFile) {
    const auto& c = GetParam();
    if (c.asNobody && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as nobody";
    }
    ScratchDirectory scratch;
    const std::string dir = scratch.file("dir");
    std::filesystem::create_directory(dir);
    ::chmod(scratch.path().c_str(), 0755);
    const std::string name = dir + "/picture.mor";
    // Same length and a different digit: the size shows a cut file, the digits show which picture
    // a byte came from. With pages of 4096 bytes the picture covers three, so a write can stop at
    // 4096 or 8192.
    const std::string oldPicture(10211, '1');
    const std::string newPicture(10211, '2');
    std::mt19937 random(12345);
    // MORV_SAVE_KILLS raises the count for a longer attack.
    const char* wanted = std::getenv("MORV_SAVE_KILLS");
    const int Kills = wanted != nullptr ? std::atoi(wanted) : 20;
    int leftBehind = 0;
    int mixed = 0;
    int old = 0;
    int renewed = 0;
    int absent = 0;
    for (int i = 0; i < Kills; ++i) {
        if (c.fresh) {
            std::filesystem::remove(name);
        } else {
            writeBytes(name, oldPicture);
            ::chmod(name.c_str(), 0666);
        }
        ::chmod(dir.c_str(), c.asNobody ? 0755 : 0777);
        const pid_t saver = ::fork();
        if (saver == 0) {
            // The group goes first, because after setuid the process no longer has the right to
            // change it. A failure exits with 120, which the WIFSIGNALED check turns into a failed
            // test.
            if (c.asNobody && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
                ::_exit(120);
            }
            SafeFile::useNamedTemporaries(c.namedTemporaries);
            for (;;) {
                // Between this removal and the end of the save there is no file, so a kill there
                // counts as absent.
                if (c.fresh) {
                    ::unlink(name.c_str());
                }
                saveWhole(name, newPicture);
            }
        }
        // 0 to 2999 microseconds; a short wait may end the child before its first save, which
        // leaves the starting state.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(saver, SIGKILL);
        int status = 0;
        ::waitpid(saver, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (!std::filesystem::exists(name)) {
            ASSERT_TRUE(c.fresh) << c.what << ": kill " << i << " left no file";
            ++absent;
            continue;
        }
        const std::string left = readBytes(name);
        ASSERT_EQ(left.size(), oldPicture.size()) << c.what << ": kill " << i;
        if (left == oldPicture || left == newPicture) {
            (left == oldPicture ? old : renewed) += 1;
        } else {
            // The kernel ends a write at a page when SIGKILL comes: the one
            // write over the old bytes may stop there, the new head before the
            // old tail. A replaced file is never mixed.
            ASSERT_TRUE(c.asNobody) << c.what << ": kill " << i << " left a mixed file";
            // The number of new bytes at the front. All later bytes must be old ones; a mixed file
            // that begins with old bytes gives 0 here, passes the page check and fails the
            // comparison after it.
            const std::size_t head = left.find_first_not_of('2');
            EXPECT_EQ(head % static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), 0u);
            EXPECT_EQ(left.substr(head), oldPicture.substr(head)) << "kill " << i;
            ++mixed;
        }
        // Nothing runs at SIGKILL: a temporary with a name stays behind.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path() != name) {
                ++leftBehind;
                std::filesystem::remove(entry.path());
            }
        }
    }
    EXPECT_EQ(old + renewed + mixed + absent, Kills);
    if (c.asNobody) {
        EXPECT_EQ(leftBehind, 0) << "writing in place makes no other file";
    }
    if (c.fresh && !c.namedTemporaries) {
        EXPECT_EQ(leftBehind, 0) << "a new file without a name takes its own at once";
    }
    // The two cases that replace an old file get no bound on leftovers; their count is only
    // printed, as it depends on where the kills land.
    std::cout << c.what << ": " << Kills << " kills, old file " << old << ", new file " << renewed
              << ", new head and old tail " << mixed << ", no file " << absent
              << ", temporaries left " << leftBehind << "\n";
}

INSTANTIATE_TEST_SUITE_P(Table, SafeFileKilled,
                         ::testing::Values(KillCase{"replaced by rename", false, false},
                                           KillCase{"replaced by rename, named temporary", false,
                                                    true},
                                           KillCase{"written in place", true, false},
                                           KillCase{"a new file", false, false, true}),
                         [](const auto& info) {
                             // The order matters: fresh is asked first, so any case with it is
                             // called NewFile, and a second one would clash. The what texts hold
                             // spaces and can't serve as names.
                             return info.param.fresh              ? "NewFile"
                                    : info.param.asNobody         ? "InPlace"
                                    : info.param.namedTemporaries ? "ReplaceNamed"
                                                                  : "Replace";
                         });

}  // namespace
}  // namespace morv::platform
