// The bytes that put a front end's screen back go out once, with the modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>

#include "platform/front_ends/terminal/terminal.hpp"

namespace morv::platform::terminal {
namespace {

std::string readWaiting(int fd) {
    std::string text;
    std::array<char, 512> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0) {
            return text;
        }
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

TEST(LeaveSequenceTest, RestoreWritesItOnceAndNotAfterItIsTakenAway) {
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);
    setLeaveSequence(pipe[1], "\x1b[?1049l\x1b[?25h");
    restore();
    restore();
    EXPECT_EQ(readWaiting(pipe[0]), "\x1b[?1049l\x1b[?25h");

    setLeaveSequence(pipe[1], "first");
    setLeaveSequence(pipe[1], "second");
    restore();
    EXPECT_EQ(readWaiting(pipe[0]), "second");

    setLeaveSequence(pipe[1], "never");
    setLeaveSequence(-1, {});
    restore();
    EXPECT_EQ(readWaiting(pipe[0]), "");

    // A longer sequence is cut to what the buffer holds, never past it.
    setLeaveSequence(pipe[1], std::string(300, 'x'));
    restore();
    EXPECT_EQ(readWaiting(pipe[0]), std::string(255, 'x'));
    ::close(pipe[0]);
    ::close(pipe[1]);
}

}  // namespace
}  // namespace morv::platform::terminal
