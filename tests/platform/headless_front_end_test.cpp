/*
 * Runs a headless front end on two pipes and checks the bytes that pass through it in both
 * directions. What press sends travels through the front end into the key queue, where ReadKey and
 * Read take it, while written text and echo come back through screen. The queue and the line input
 * outlive a test, so the fixture empties them. The death tests install the front end in a child
 * process, whose exit code tells how the program ended.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/front_ends/headless/headless_front_end.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/line_input.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {
namespace {

// Standard input and output of a headless front end as two pipes held by the test.
class HeadlessFrontEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int in[2];
        int out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        keysIn_ = in[1];
        inputFd_ = in[0];
        outputFd_ = out[1];
        screenOut_ = out[0];
        // screen reads until the pipe is empty; on a blocking descriptor that last read would wait
        // for ever, as the write end stays open.
        ASSERT_EQ(fcntl(screenOut_, F_SETFL, O_NONBLOCK), 0);
        lineInput::discard();
    }
    void TearDown() override {
        // The front end works on two of these descriptors, so it goes before they are closed.
        setFrontEnd(nullptr);
        while (keyboard::hasKey()) {
            keyboard::popKey();
        }
        lineInput::discard();
        for (int fd : {keysIn_, inputFd_, outputFd_, screenOut_}) {
            // A test that closes an end itself sets it to -1, since a second close could hit a
            // descriptor that has reused the number.
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    void useHeadless() { setFrontEnd(std::make_unique<HeadlessFrontEnd>(inputFd_, outputFd_)); }

    void press(const std::string& bytes) {
        ASSERT_EQ(write(keysIn_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // With the last write end closed, a reader first gets the bytes still in the pipe and then the
    // end of input.
    void endInput() {
        close(keysIn_);
        keysIn_ = -1;
    }

    std::string screen() {
        std::string text;
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(screenOut_, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

    std::vector<int> queuedKeys() {
        std::vector<int> keys;
        while (keyboard::hasKey()) {
            keys.push_back(keyboard::popKey());
        }
        return keys;
    }

    int keysIn_ = -1;
    int inputFd_ = -1;
    int outputFd_ = -1;
    int screenOut_ = -1;
};

TEST_F(HeadlessFrontEndTest, TextGoesOutExactlyAsWrittenInUtf8) {
    useHeadless();
    Write("Give the interval");
    WriteLn(" ( Between 1 and 8 ) :");
    // Code page 850 inside: 0xE9 is U+00DA, 0x82 U+00E9, 0xC9 U+2554.
    Write("\xe9\t\x82\xc9");
    EXPECT_EQ(screen(), "Give the interval ( Between 1 and 8 ) :\n\xc3\x9a\t\xc3\xa9\xe2\x95\x94");
}

TEST_F(HeadlessFrontEndTest, ClearingWritesNothingWhenOutputIsNoTerminal) {
    useHeadless();
    Write("a");
    ClrScr();
    frontEnd().displayModeChanged();
    Write("b");
    EXPECT_EQ(screen(), "ab");
}

TEST_F(HeadlessFrontEndTest, ClearingATerminalUsesTheUsualEscapeSequence) {
    // A pseudo-terminal gives the front end an output that really is a terminal; the test reads
    // what it shows from the master side.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    setFrontEnd(std::make_unique<HeadlessFrontEnd>(inputFd_, terminal));
    ClrScr();
    pollfd shown{master, POLLIN, 0};
    ASSERT_EQ(poll(&shown, 1, 1000), 1);
    char buffer[64];
    const ssize_t count = read(master, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0))),
              "\x1b[H\x1b[2J");
    setFrontEnd(nullptr);
    close(terminal);
    close(master);
}

TEST_F(HeadlessFrontEndTest, BytesBecomeQueuedKeys) {
    useHeadless();
    // In order: a; CR LF as a single 13; DEL as 8; the Up sequence as 0 and 72; F10 as 0 and 68;
    // then z, which shows that the sequence ended at the tilde.
    press("a\r\n\x7f\x1b[A\x1b[21~z");
    frontEnd().pollInput(true);
    EXPECT_EQ(queuedKeys(), (std::vector<int>{'a', 13, 8, 0, 72, 0, 68, 'z'}));
}

TEST_F(HeadlessFrontEndTest, KeyPressedDoesNotWaitAndKeepsTheKey) {
    useHeadless();
    EXPECT_FALSE(KeyPressed());
    press("k");
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'k');
    EXPECT_FALSE(KeyPressed());
}

TEST_F(HeadlessFrontEndTest, ALoneEscIsDeliveredWhenNoSequenceFollows) {
    useHeadless();
    press("\x1b");
    EXPECT_EQ(ReadKey(), 27);
    EXPECT_FALSE(keyboard::hasKey());
}

TEST_F(HeadlessFrontEndTest, ASequenceSplitAcrossWritesIsOneKey) {
    useHeadless();
    press("\x1b[");
    // The two bytes so far are no key yet; 3~ completes Delete, delivered as 0 and 83.
    EXPECT_FALSE(KeyPressed());
    press("3~");
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), 83);
}

TEST_F(HeadlessFrontEndTest, ACharacterSplitAcrossWritesIsOneKey) {
    useHeadless();
    press("\xe2\x95");  // the first two bytes of U+2554, code page 850 0xC9
    EXPECT_FALSE(KeyPressed());
    press(std::string("\x94\0", 2));
    EXPECT_EQ(static_cast<std::uint8_t>(ReadKey()), 0xC9);
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), 3) << "NUL is Ctrl+@";
}

TEST_F(HeadlessFrontEndTest, AnUnknownSequenceTypesNothing) {
    useHeadless();
    press("\x1b[1;5y\x1bOzk");
    EXPECT_EQ(ReadKey(), 'k');
    EXPECT_FALSE(keyboard::hasKey());
}

TEST_F(HeadlessFrontEndTest, ATypedDialogueReadsLikeTheScreen) {
    useHeadless();
    press("yes\n\n2 3\nx\b4\r\n");
    Write("Do you want it?(y,n)");
    char answer = 0;
    Read(answer);
    ReadLn();
    WriteLn("Numbers:");
    std::int16_t first = 0;
    std::int16_t second = 0;
    Read(first);
    Read(second);
    ReadLn();
    std::int16_t third = 0;
    Read(third);
    ReadLn();
    EXPECT_EQ(answer, 'y');
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(third, 4);
    EXPECT_EQ(screen(), "Do you want it?(y,n)yes\nNumbers:\n\n2 3\nx\b \b4\n");
}

TEST_F(HeadlessFrontEndTest, DelayReallyWaits) {
    useHeadless();
    timespec before{};
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    Delay(30);
    clock_gettime(CLOCK_MONOTONIC, &after);
    // The nanosecond part may be negative: from 1.990 s to 2.020 s gives 1000 - 970 = 30.
    const long elapsedMs =
        (after.tv_sec - before.tv_sec) * 1000 + (after.tv_nsec - before.tv_nsec) / 1000000;
    EXPECT_GE(elapsedMs, 30);
}

using HeadlessFrontEndDeathTest = HeadlessFrontEndTest;

// An interrupt a tenth of a second from now, while the program waits.
void interruptSoon() {
    signal(SIGALRM, [](int) { raise(SIGINT); });
    const itimerval soon{{0, 0}, {0, 100000}};
    setitimer(ITIMER_REAL, &soon, nullptr);
}

TEST_F(HeadlessFrontEndDeathTest, KeysBeforeTheEndOfInputAreReadThenItEndsAsCtrlBreak) {
    press("a");
    // Closed before the child starts, since a write end inherited by the child would keep its own
    // input open.
    endInput();
    EXPECT_EXIT(
        {
            useHeadless();
            if (ReadKey() != 'a') {
                Halt(1);
            }
            ReadKey();
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

TEST_F(HeadlessFrontEndDeathTest, KeyPressedAtTheEndOfInputEndsAsCtrlBreak) {
    endInput();
    EXPECT_EXIT(
        {
            useHeadless();
            for (int i = 0; i < 1000; ++i) {
                // KeyPressed does not wait, so the end may show only after some calls; the bound
                // keeps a miss from looping for ever.
                KeyPressed();
            }
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

TEST_F(HeadlessFrontEndDeathTest, AnUnfinishedLineAtTheEndOfInputEndsAsCtrlBreak) {
    press("12");
    endInput();
    EXPECT_EXIT(
        {
            useHeadless();
            std::int16_t value = 0;
            Read(value);
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

TEST_F(HeadlessFrontEndDeathTest, CtrlCByteIsCtrlBreak) {
    press("\x03z");
    EXPECT_EXIT(
        {
            useHeadless();
            ReadKey();
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

// ExitedWithCode accepts only a normal exit, so a process killed by the signal itself would fail
// here.
TEST_F(HeadlessFrontEndDeathTest, AnInterruptSignalIsCtrlBreak) {
    EXPECT_EXIT(
        {
            useHeadless();
            raise(SIGINT);
            Write("next output");
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

// The write end stays open and nothing is typed, so ReadKey has only the signal to end its wait.
TEST_F(HeadlessFrontEndDeathTest, AnInterruptEndsAWaitForAKey) {
    EXPECT_EXIT(
        {
            useHeadless();
            interruptSoon();
            ReadKey();
            Halt(0);
        },
        ::testing::ExitedWithCode(CtrlBreakExitCode), "");
}

TEST_F(HeadlessFrontEndDeathTest, AReaderThatWentAwayEndsTheProgramInOrder) {
    // Without a reader a write raises SIGPIPE, which by default kills the process; the expected
    // exit code needs the write error to be reported instead.
    close(screenOut_);
    screenOut_ = -1;
    EXPECT_EXIT(
        {
            useHeadless();
            Write("nobody reads this");
            Halt(0);
        },
        ::testing::ExitedWithCode(RuntimeErrors::DiskFull), "");
}

}  // namespace
}  // namespace morv::platform
