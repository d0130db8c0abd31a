// Text files on real files in a scratch directory: byte-exact reading and
// writing, the error numbers of failed opens and writes, and the safe save.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"
#include "support/case_names.hpp"
#include "support/file_fixtures.hpp"
#include "support/sanitizer.hpp"

namespace morv::platform {
namespace {

using morv::testing::exitCodeAsNobody;
using morv::testing::readBytes;
using morv::testing::ScratchDirectory;
using morv::testing::stopCodeOf;
using morv::testing::writeBytes;
using ::testing::ElementsAre;
using ::testing::ExitedWithCode;

// Drives TextFile through its sequence of Assign, Rewrite or Reset, Write or Read, and Close, then
// checks the outcome with helpers that look at the raw bytes and the directory entries. A failed
// open or write ends the process with the error number as its exit code, so such cases run where
// the code can be collected and the directory is inspected afterwards from outside. The saves are
// checked for two things together: what the name holds, and that no extra entry remains beside it.
// The last tests treat GetMem and FreeMem the same way, including the exit code of an exhausted
// heap.
void writeFile(const std::string& name, std::string_view bytes) {
    TextFile file;
    Assign(file, name);
    Rewrite(file);
    for (char c : bytes) {
        Write(file, c);
    }
    Close(file);
}

// Reads exactly count characters without asking for the end of the file, so a caller can go past
// the last byte on purpose and see what Read delivers there.
std::string readFile(const std::string& name, std::size_t count) {
    TextFile file;
    Assign(file, name);
    Reset(file);
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        char c = 0;
        Read(file, c);
        bytes += c;
    }
    Close(file);
    return bytes;
}

// Sets the soft and the hard limit together. An unprivileged process cannot raise a hard limit
// again, so call this only inside an EXPECT_EXIT statement, whose child process takes the limit
// with it when it ends.
void limitResource(int resource, rlim_t value) {
    rlimit limit{value, value};
    ::setrlimit(resource, &limit);
}

// The mask strips the file type and keeps the permission, set-id and sticky bits: a regular file
// with st_mode 0100640 gives 0640. stat follows symbolic links, so the mode is that of the target.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

class TextFileTest : public ::testing::Test {
  protected:
    ScratchDirectory scratch;
};

TEST_F(TextFileTest, BytesTravelUntranslatedAndTheEndReadsAsCharacter26) {
    // The length 8 must be spelled out, because the literal contains a zero byte at which a plain
    // C string would end. Bytes follow the 0x1A on purpose: a reader that took it for the end of
    // the file would lose the last three.
    const std::string bytes = std::string("a\r\nb\n\x1a\x00\xff", 8) + "z";
    writeFile(scratch.file("data"), bytes);
    EXPECT_EQ(readBytes(scratch.file("data")), bytes);
    // Nine bytes are in the file and twelve are asked for, so the last three reads lie past the
    // end.
    EXPECT_EQ(readFile(scratch.file("data"), bytes.size() + 3), bytes + "\x1a\x1a\x1a");
}

TEST_F(TextFileTest, AnEmptyFileReadsAsCharacter26Only) {
    writeBytes(scratch.file("empty"), "");
    // Two reads show that the end can be read repeatedly with the same answer.
    EXPECT_EQ(readFile(scratch.file("empty"), 2), "\x1a\x1a");
}

TEST_F(TextFileTest, RewriteEmptiesAnExistingFile) {
    // The old content is longer than the new one, so a save that failed to shorten the file would
    // leave a visible tail.
    writeBytes(scratch.file("data"), "a much longer old content");
    writeFile(scratch.file("data"), "new");
    EXPECT_EQ(readBytes(scratch.file("data")), "new");
}

TEST_F(TextFileTest, TheWholeNameCountsNotJustItsFirst79Characters) {
    // Common Linux file systems allow 255 bytes for one entry, so a temporary name built by adding
    // more than five characters to this one could not be created.
    const std::string longName(250, 'n');  // near the longest a directory entry may be
    writeFile(scratch.file(longName), "x");
    EXPECT_EQ(readBytes(scratch.file(longName)), "x");
    EXPECT_THAT(scratch.entries(), ElementsAre(longName));
}

// One row of the table of failed opens. The name is a function because the path depends on a
// scratch directory that exists only once the test runs; lambdas without captures convert to this
// pointer type.
struct OpenFailure {
    const char* what;
    std::string (*name)(const ScratchDirectory&);
    bool writing;
    int code;
};

// GoogleTest finds this by argument-dependent lookup and shows the description in place of the raw
// bytes of the struct.
void PrintTo(const OpenFailure& c, std::ostream* out) {
    *out << c.what;
}

class OpenFailureTest : public ::testing::TestWithParam<OpenFailure> {
  protected:
    // The rows count on these two entries: "plain" is a file and "folder" a directory. "missing"
    // and "nowhere" must not be created here, as their absence is what other rows test.
    void SetUp() override {
        writeBytes(scratch.file("plain"), "x");
        std::filesystem::create_directory(scratch.file("folder"));
    }
    ScratchDirectory scratch;
};

TEST_P(OpenFailureTest, EndsWithTheErrorNumberOfTheSystemsAnswer) {
    const auto& failure = GetParam();
    const std::string name = failure.name(scratch);
    // The whole sequence runs inside the callback because the failing call ends the process
    // instead of returning an error.
    auto code = stopCodeOf([&] {
        TextFile file;
        Assign(file, name);
        if (failure.writing) {
            Rewrite(file);
        } else {
            Reset(file);
        }
        Close(file);
    });
    EXPECT_EQ(code, failure.code) << failure.what;
    // ElementsAre compares in order, so this needs the entries sorted by name. It also catches a
    // temporary file left by a failed Rewrite.
    EXPECT_THAT(scratch.entries(), ElementsAre("folder", "plain")) << "nothing left behind";
}

// The system answers ENOENT both for a missing file and for a missing directory on the way to it,
// yet the expected codes are 2 and 3, so the error number alone cannot decide between them. A path
// that runs through a plain file also gives 3, and a directory in place of the file gives 5. A
// missing file appears for reading only, since Rewrite creates it.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenFailureTest,
    ::testing::Values(OpenFailure{"missing file", [](auto& d) { return d.file("missing"); }, false,
                                  2},
                      OpenFailure{"missing directory",
                                  [](auto& d) { return d.file("nowhere/missing"); }, false, 3},
                      OpenFailure{"missing directory on writing",
                                  [](auto& d) { return d.file("nowhere/new"); }, true, 3},
                      OpenFailure{"a file used as a directory",
                                  [](auto& d) { return d.file("plain/x"); }, false, 3},
                      OpenFailure{"a file used as a directory on writing",
                                  [](auto& d) { return d.file("plain/x"); }, true, 3},
                      OpenFailure{"a directory read as the file",
                                  [](auto& d) { return d.file("folder"); }, false, 5},
                      OpenFailure{"a directory written as the file",
                                  [](auto& d) { return d.file("folder"); }, true, 5}),
    morv::testing::PrintedName{});

// With at most 32 descriptors and 64 files kept open, the opens must run out before the loop ends,
// however many descriptors the process already had. Reaching the exit with 0 would mean that no
// open failed, and the test would not pass.
TEST(TextFileErrors, NoFreeHandleEndsWithError4) {
    ScratchDirectory scratch;
    writeBytes(scratch.file("data"), "x");
    EXPECT_EXIT(
        {
            limitResource(RLIMIT_NOFILE, 32);
            for (int i = 0; i < 64; ++i) {
                auto* file = new TextFile;  // kept open on purpose
                Assign(*file, scratch.file("data"));
                Reset(*file);
            }
            ::_exit(0);
        },
        ExitedWithCode(4), "");
}

// EXPECT_EXIT can match text on standard error only, while this message goes to standard output.
// The exit is therefore tried twice: once as a death test for its code, and once in a child forked
// by hand for its text.
TEST(TextFileErrors, TheStopIsReportedOnStandardOutput) {
    ScratchDirectory scratch;
    EXPECT_EXIT(
        {
            TextFile file;
            Assign(file, scratch.file("missing"));
            Reset(file);
        },
        ExitedWithCode(2), "");
    ::testing::internal::CaptureStdout();
    // The fork comes after CaptureStdout so that the child inherits the redirected descriptor and
    // its message lands in the capture.
    pid_t child = ::fork();
    if (child == 0) {
        TextFile file;
        Assign(file, scratch.file("missing"));
        Reset(file);
        ::_exit(0);
    }
    // The child must have ended before the capture is read, or its message might not be there yet.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The address may differ between builds, so only its shape is fixed: two groups of four
    // upper-case hex digits. The pattern must match the whole text, so further output would fail
    // too.
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                ::testing::MatchesRegex("Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n"));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// The superuser is not held back by permission bits, so the opens have to run as another user. The
// directory mode 0755 lets that user enter but not create entries, and mode 0 on the file refuses
// both reading and writing.
TEST(TextFileErrors, NoPermissionEndsWithError5) {
    ScratchDirectory scratch;
    std::filesystem::permissions(scratch.path(), std::filesystem::perms(0755));
    writeBytes(scratch.file("locked"), "old");
    ::chmod(scratch.file("locked").c_str(), 0);
    auto readCode = exitCodeAsNobody([&] { readFile(scratch.file("locked"), 1); });
    // An empty result says that the change of user was not possible, which is different from a run
    // that ended with code 0.
    if (!readCode) {
        GTEST_SKIP() << "cannot run as nobody here";
    }
    EXPECT_EQ(readCode, 5);
    EXPECT_EQ(exitCodeAsNobody([&] { writeFile(scratch.file("locked"), "new"); }), 5);
    EXPECT_EQ(exitCodeAsNobody([&] { writeFile(scratch.file("fresh"), "new"); }), 5)
        << "a directory we may not write to";
    EXPECT_EQ(readBytes(scratch.file("locked")), "old");
    // Neither the refused save of "locked" nor that of "fresh" may add an entry.
    EXPECT_THAT(scratch.entries(), ElementsAre("locked"));
}

// Another user's file we may write, where the directory refuses a new entry
// (read-only) or the rename over it (sticky, as /tmp): written where it is.
class TextFileInPlace : public ::testing::TestWithParam<mode_t> {};

// The file must be open to everyone through chmod, since the umask may take write permission away
// when the file is created. The old content is longer than the new, so writing in place has to cut
// the file as well.
TEST_P(TextFileInPlace, AWritableFileIsStillOverwritten) {
    ScratchDirectory scratch;
    ::chmod(scratch.path().c_str(), GetParam());
    writeBytes(scratch.file("shared"), "old content");
    ::chmod(scratch.file("shared").c_str(), 0666);
    auto code = exitCodeAsNobody([&] { writeFile(scratch.file("shared"), "new"); });
    if (!code) {
        GTEST_SKIP() << "cannot run as nobody here";
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readBytes(scratch.file("shared")), "new");
    EXPECT_THAT(scratch.entries(), ElementsAre("shared"));
}

// Mode 0755 gives other users no right to add entries. Mode 01777 lets them add entries, but its
// sticky bit keeps them from replacing a file they do not own.
INSTANTIATE_TEST_SUITE_P(ReadOnlyAndSticky, TextFileInPlace, ::testing::Values(0755, 01777),
                         [](const auto& info) {
                             return info.param == 0755 ? "ReadOnlyDirectory" : "StickyDirectory";
                         });

TEST(TextFileDiskFull, ADeviceThatIsFullEndsWithError101) {
    // Linux's /dev/full can be opened for writing but answers writes with "no space left", which
    // gives a full disk without filling one.
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    // A single byte only fails when the buffer is written out at Close.
    EXPECT_EQ(stopCodeOf([] { writeFile("/dev/full", "x"); }), 101);
    // The longer text gives Write the chance to fail before Close does; the code has to be the
    // same either way.
    EXPECT_EQ(stopCodeOf([] { writeFile("/dev/full", std::string(20000, 'x')); }), 101);
}

// Saves too large for the limit fail like a full disk.
TEST(TextFileDiskFull, AFileSizeLimitEndsWithError101AndKeepsTheOldFile) {
    ScratchDirectory scratch;
    writeBytes(scratch.file("picture"), "the old picture");
    // By default SIGXFSZ kills a process that writes past its file size limit. Ignoring the signal
    // makes the write itself fail, so the program can end with its own code. The 10211 bytes
    // exceed the limit of 4096, and both settings stay in the child.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            limitResource(RLIMIT_FSIZE, 4096);
            writeFile(scratch.file("picture"), std::string(10211, '0'));
        },
        ExitedWithCode(101), "");
    EXPECT_EQ(readBytes(scratch.file("picture")), "the old picture");
    EXPECT_THAT(scratch.entries(), ElementsAre("picture"));
}

// A small memory file system of our own, in a mount namespace of our own.
bool mountSmallDisk(const std::string& mountPoint) {
    // The order matters. The process first gets its own mount namespace, then marks the whole tree
    // private so that new mounts do not spread back to the original one, and only then mounts. The
    // first step that fails ends the chain, and without the needed privileges that is the usual
    // result.
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16k") == 0;
}

// Tries the mount in a child, because unshare would move the calling process itself into the new
// namespace. The trial mount disappears with the child, so the real test has to mount again.
bool canMountSmallDisk(const std::string& mountPoint) {
    pid_t child = ::fork();
    if (child == 0) {
        ::_exit(mountSmallDisk(mountPoint) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// With pages of 4096 bytes the disk holds four: the filler takes three and the old picture one, so
// the 10211 new bytes find no room. The saver is a further child because its exit must not end the
// checks, which have to run in the namespace where the disk is visible.
TEST(TextFileDiskFull, AFullDiskEndsWithError101AndLeavesTheOldFileAsItWas) {
    ScratchDirectory scratch;
    const std::string disk = scratch.file("disk");
    std::filesystem::create_directory(disk);
    if (!canMountSmallDisk(disk)) {
        GTEST_SKIP() << "may not mount a small file system here";
    }
    // 0: the save failed with 101 and nothing changed; other codes say what went wrong.
    EXPECT_EXIT(
        {
            if (!mountSmallDisk(disk)) {
                ::_exit(10);
            }
            writeBytes(disk + "/picture", "the old picture");
            writeBytes(disk + "/filler", std::string(12288, 'f'));
            pid_t saver = ::fork();
            if (saver == 0) {
                writeFile(disk + "/picture", std::string(10211, '0'));
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(saver, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 101) {
                ::_exit(11);
            }
            if (readBytes(disk + "/picture") != "the old picture") {
                ::_exit(12);
            }
            int entries = 0;
            for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(disk)) {
                // "picture" and "filler" make two; a temporary file left behind would make three
                // and give code 13.
                ++entries;
            }
            ::_exit(entries == 2 ? 0 : 13);
        },
        ExitedWithCode(0), "");
}

TEST_F(TextFileTest, AnExistingFileKeepsItsPermissions) {
    writeBytes(scratch.file("picture"), "old");
    ::chmod(scratch.file("picture").c_str(), 0640);
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a
    // replaced file that lost its mode would show.
    writeFile(scratch.file("picture"), "new");
    EXPECT_EQ(readBytes(scratch.file("picture")), "new");
    EXPECT_EQ(modeOf(scratch.file("picture")), 0640u);
}

TEST_F(TextFileTest, ANewFileGetsTheUsualPermissions) {
    // A new file asks for 0666, and the umask 027 leaves 0640 of it. The umask belongs to the
    // whole process, so it is put back before the checks.
    mode_t old = ::umask(027);
    writeFile(scratch.file("fresh"), "new");
    ::umask(old);
    EXPECT_EQ(modeOf(scratch.file("fresh")), 0640u);
    EXPECT_THAT(scratch.entries(), ElementsAre("fresh"));
}

// The path goes from "link" over "middle" to "real/picture". A rename onto the name given would
// replace the first link by a plain file, so the save has to follow the whole chain first.
TEST_F(TextFileTest, ASymbolicLinkKeepsPointingAtTheReplacedFile) {
    std::filesystem::create_directory(scratch.file("real"));
    writeBytes(scratch.file("real/picture"), "old");
    std::filesystem::create_symlink("real/picture", scratch.file("middle"));
    std::filesystem::create_symlink("middle", scratch.file("link"));
    writeFile(scratch.file("link"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.file("link")));
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.file("middle")));
    EXPECT_EQ(std::filesystem::read_symlink(scratch.file("link")), "middle");
    EXPECT_EQ(readBytes(scratch.file("real/picture")), "new");
    EXPECT_THAT(scratch.entries(), ElementsAre("link", "middle", "real"));
    // The real directory may hold the picture alone, so no temporary file remains next to the
    // target either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.file("real")),
                            std::filesystem::directory_iterator()),
              1);
}

// The target does not exist yet, so resolving the link must not depend on finding a file at its
// end.
TEST_F(TextFileTest, ADanglingLinkCreatesTheFileItPointsTo) {
    std::filesystem::create_symlink("target", scratch.file("link"));
    writeFile(scratch.file("link"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.file("link")));
    EXPECT_EQ(readBytes(scratch.file("target")), "new");
}

TEST_F(TextFileTest, APipeIsWrittenDirectly) {
    const std::string pipe = scratch.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe blocks until the other end is opened too, so the reader needs its own thread
    // and must start before the write. It sees the end of the data once the writer closes.
    std::thread reader([&] { received = readBytes(pipe); });
    writeFile(pipe, "through the pipe");
    // Joining first makes it valid to look at the string that the thread fills.
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    // Replacing by rename would have left a regular file under this name.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_THAT(scratch.entries(), ElementsAre("pipe"));
}

TEST_F(TextFileTest, TheOldFileStaysUntilClose) {
    writeBytes(scratch.file("picture"), "old");
    TextFile file;
    Assign(file, scratch.file("picture"));
    Rewrite(file);
    for (char c : std::string(5000, 'n')) {
        Write(file, c);
    }
    // Although 5000 characters have been handed over, another reader of the name must still see
    // the complete old file; the switch belongs to Close.
    EXPECT_EQ(readBytes(scratch.file("picture")), "old");
    Close(file);
    EXPECT_EQ(readBytes(scratch.file("picture")), std::string(5000, 'n'));
    EXPECT_THAT(scratch.entries(), ElementsAre("picture"));
}

// Halt ends the program between Write and Close, so the cleanup has to happen on the way out of
// the process and must not turn the half-written text into the picture.
TEST(TextFileSafeSave, AnEndBeforeCloseLeavesNoTemporaryAndTheOldFile) {
    ScratchDirectory scratch;
    writeBytes(scratch.file("picture"), "old");
    EXPECT_EXIT(
        {
            TextFile file;
            Assign(file, scratch.file("picture"));
            Rewrite(file);
            for (char c : std::string(10000, 'n')) {
                Write(file, c);
            }
            Halt(7);
        },
        ExitedWithCode(7), "");
    EXPECT_EQ(readBytes(scratch.file("picture")), "old");
    EXPECT_THAT(scratch.entries(), ElementsAre("picture"));
}

// Covers both ends of the 16-bit size. Size 0 must still give a pointer that is not null and can
// be freed, but it has no byte to write. For size 1 the two writes hit the same byte.
TEST(HeapBlocks, BlocksOfEverySizeCanBeUsedAndFreed) {
    for (std::uint16_t size : {std::uint16_t{0}, std::uint16_t{1}, std::uint16_t{65535}}) {
        auto* block = static_cast<unsigned char*>(GetMem(size));
        ASSERT_NE(block, nullptr);
        if (size > 0) {
            block[0] = 1;
            block[size - 1] = 2;
        }
        FreeMem(block, size);
    }
}

TEST(HeapBlocks, AnExhaustedHeapEndsWithError203) {
#ifdef MORV_UNDER_ASAN
    // The sanitizer reserves a huge range of addresses for its shadow memory, which the limit on
    // address space would refuse.
    GTEST_SKIP() << "the address sanitizer needs the address space";
#else
    EXPECT_EXIT(
        {
            limitResource(RLIMIT_AS, 256u << 20);
            for (;;) {
                // The limit of 256 MiB is used up after at most 4096 blocks, as none is freed. The
                // volatile write keeps the compiler from dropping the allocation.
                static_cast<volatile unsigned char*>(GetMem(65535))[0] = 1;
            }
        },
        ExitedWithCode(203), "");
#endif
}

}  // namespace
}  // namespace morv::platform
