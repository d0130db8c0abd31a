// What a terminal says about itself cannot make the program take memory without
// bound or stop answering: cell sizes, pixel sizes and window sizes past their
// limits, answered in a pseudo-terminal, end in half blocks, and Ctrl-C ends
// the game at once whatever is being drawn.
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_fixtures.hpp"
#include "support/pty_session.hpp"
#include "support/sanitizer.hpp"

#ifdef MORV_BINARY

namespace morv::dialogue {
namespace {

// From the title to the editor's graphics screen.
const std::string ToEditor = "\ry\rn\r2 3\r3 3\r8\r2 3\r3 3\r8\r";
constexpr std::string_view SixelStart = "\x1bP";
constexpr std::string_view HalfBlock = "\xe2\x96";

struct AnswerCase {
    const char* what;
    winsize window;
    std::string answer;  // to the cell-size and device-attributes queries; "" when none is asked
    bool sixel;          // the screen shown as a sixel image, else in half blocks
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.what;
}

class TerminalAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(TerminalAnswers, AreBoundedAndCtrlCEndsTheGameAtOnce) {
    const AnswerCase& c = GetParam();
    testing::ScratchDirectory directory;
    testing::PtySession session(
        MORV_BINARY, {"--terminal", "--terminal-graphics", "sixel", "--mute"},
        directory.path().string(),
        {{"TERM", "xterm-256color"}, {"XDG_STATE_HOME", directory.file("state")}}, c.window);
    ASSERT_TRUE(session.started());
#ifndef MORV_UNDER_ASAN
    // Far more than the program needs, far less than an unbounded answer takes.
    const rlimit memory{2UL << 30, 2UL << 30};
    ASSERT_EQ(::prlimit(session.program(), RLIMIT_AS, &memory, nullptr), 0);
#endif
    if (!c.answer.empty()) {
        ASSERT_TRUE(session.waitFor("\x1b[16t")) << "the cell size was not asked";
        session.type(c.answer);
    }
    ASSERT_TRUE(session.waitFor("HAVE A GOOD FUN!", 20000)) << session.takeScreen().size();
    session.takeScreen();
    session.type(ToEditor);
    ASSERT_TRUE(session.waitFor(std::string(c.sixel ? SixelStart : HalfBlock), 20000))
        << "the editor was not drawn as expected";
    const std::string shown = session.takeScreen();
    if (!c.sixel) {
        EXPECT_EQ(shown.find(SixelStart), std::string::npos) << "an image was made";
    }
    // Ctrl-C while the editor is drawn again after a key.
    session.type(" \x03");
    const auto typed = std::chrono::steady_clock::now();
    const auto code = session.waitForExit(20000);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - typed)
                          .count();
    ASSERT_TRUE(code.has_value()) << "Ctrl-C not answered";
    EXPECT_EQ(*code, 255) << "not the Ctrl-Break stop";
    // A generous bound, far from a slow machine and far below what an unbounded
    // image took (tens of seconds).
    EXPECT_LT(took, 3000) << "Ctrl-C answered after " << took << " ms";
    RecordProperty("ctrl_c_ms", std::to_string(took));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TerminalAnswers,
    ::testing::Values(AnswerCase{"a plausible cell size", winsize{60, 200, 0, 0},
                                 "\x1b[6;16;8t\x1b[?62;4c", true},
                      AnswerCase{"the largest image within the budget", winsize{184, 480, 0, 0},
                                 "\x1b[6;16;8t\x1b[?62;4c", true},
                      AnswerCase{"cells of 100000 pixels", winsize{25, 80, 0, 0},
                                 "\x1b[6;100000;100000t\x1b[?62;4c", false},
                      AnswerCase{"cells of 2000 x 1000 pixels", winsize{25, 80, 0, 0},
                                 "\x1b[6;2000;1000t\x1b[?62;4c", false},
                      AnswerCase{"cells past any number", winsize{25, 80, 0, 0},
                                 "\x1b[6;2147483647;2147483647t\x1b[?62;4c", false},
                      AnswerCase{"cells past 64 bits", winsize{25, 80, 0, 0},
                                 "\x1b[6;99999999999999999999;99999999999999999999t\x1b[?62;4c",
                                 false},
                      AnswerCase{"an image above the memory budget", winsize{25, 80, 0, 0},
                                 "\x1b[6;512;512t\x1b[?62;4c", false},
                      AnswerCase{"a window of 65535 x 65535 cells", winsize{65535, 65535, 0, 0},
                                 "\x1b[6;16;8t\x1b[?62;4c", false},
                      AnswerCase{"a window of 65535 x 65535 pixels", winsize{25, 80, 65535, 65535},
                                 "\x1b[6;16;8t\x1b[?62;4c", false}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p != 0; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
        }
        return name;
    });

}  // namespace
}  // namespace morv::dialogue

#endif
