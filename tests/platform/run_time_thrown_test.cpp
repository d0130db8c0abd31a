// The run-time error stop as an exception, for a library's caller: only on the
// thread that asked, only while it asks; everywhere else it ends the process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/pc/run_time.hpp"

namespace morv::platform {
namespace {

// The exit code of a child process that runs `body`, or -1 when it was not a normal exit.
template <typename Body>
int exitCodeOf(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        setRuntimeErrorWriter([](const std::string&) {});
        setStopWordsWriter([](const std::string&) {});
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RuntimeErrorsThrown, TurnTheStopIntoAnExceptionWithItsNumberAndWords) {
    const RuntimeErrorsThrown thrown;
    try {
        runtimeError(RuntimeErrors::RangeError, "a cell that is no cell");
        FAIL() << "runtimeError returned";
    } catch (const RuntimeErrorStop& stop) {
        EXPECT_EQ(stop.code(), RuntimeErrors::RangeError);
        EXPECT_STREQ(stop.what(), "a cell that is no cell");
    }
    try {
        runtimeError(RuntimeErrors::FileNotFound);
        FAIL() << "runtimeError returned";
    } catch (const RuntimeErrorStop& stop) {
        EXPECT_EQ(stop.code(), RuntimeErrors::FileNotFound);
        EXPECT_STREQ(stop.what(), "stopped by run-time error 2: file not found");
    }
}

TEST(RuntimeErrorsThrown, EndWithTheirScopeAndHoldOnlyTheirThread) {
    // Nested: the inner one ending leaves the outer in force.
    EXPECT_EQ(exitCodeOf([] {
                  const RuntimeErrorsThrown outer;
                  { const RuntimeErrorsThrown inner; }
                  try {
                      runtimeError(RuntimeErrors::DiskFull);
                  } catch (const RuntimeErrorStop&) {
                      _exit(7);
                  }
              }),
              7);
    // Ended: the stop ends the process with its number, as in the program.
    EXPECT_EQ(exitCodeOf([] {
                  { const RuntimeErrorsThrown thrown; }
                  runtimeError(RuntimeErrors::RangeError);
              }),
              RuntimeErrors::RangeError);
    // Another thread has none of its own.
    EXPECT_EQ(exitCodeOf([] {
                  const RuntimeErrorsThrown thrown;
                  std::thread other([] { runtimeError(RuntimeErrors::AccessDenied); });
                  other.join();
              }),
              RuntimeErrors::AccessDenied);
}

}  // namespace
}  // namespace morv::platform
