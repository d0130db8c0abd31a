#pragma once
// The program in a terminal of its own: a detached tmux session on a private
// server, keys sent into it, and its screen read back with the colours of
// every cell decoded from the SGR sequences of `capture-pane -e`.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/front_ends/terminal/terminal_picture.hpp"

namespace morv::testing {

inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Runs a shell command line; its standard output.
inline std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            output.append(buffer.data(), n);
        }
        ::pclose(pipe);
    }
    return output;
}

// One cell of the terminal as tmux holds it: its character (UTF-8) and its
// colours as PC colour numbers, -1 for the terminal's default.
struct TerminalCell {
    std::string glyph = " ";
    int foreground = -1;
    int background = -1;
};

using TerminalScreen = std::vector<std::vector<TerminalCell>>;

// The PC colour that an SGR colour stands for at any depth; -2 when none does.
inline int pcColourOfAnsi(int ansi) {
    for (int pc = 0; pc < 16; ++pc) {
        if (platform::terminal_picture::ansiColourFor(static_cast<std::uint8_t>(pc)) == ansi) {
            return pc;
        }
    }
    return -2;
}
inline int pcColourOf256(int index) {
    if (index < 16) {
        return pcColourOfAnsi(index);
    }
    for (int pc = 0; pc < 16; ++pc) {
        if (platform::terminal_picture::nearest256For(static_cast<std::uint8_t>(pc)) == index) {
            return pc;
        }
    }
    return -2;
}
inline int pcColourOfRgb(int r, int g, int b) {
    for (int pc = 0; pc < 16; ++pc) {
        const auto& c = platform::screen::Palette[static_cast<std::size_t>(pc)];
        if (c.r == r && c.g == g && c.b == b) {
            return pc;
        }
    }
    return -2;
}

inline void applySgr(const std::string& parameters, TerminalCell& pen) {
    std::vector<int> p;
    std::size_t start = 0;
    while (start <= parameters.size()) {
        const std::size_t end = parameters.find_first_of(";:", start);
        const std::string part =
            parameters.substr(start, end == std::string::npos ? end : end - start);
        p.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) {
            pen.foreground = pen.background = -1;
        } else if (v >= 30 && v <= 37) {
            pen.foreground = pcColourOfAnsi(v - 30);
        } else if (v >= 90 && v <= 97) {
            pen.foreground = pcColourOfAnsi(v - 90 + 8);
        } else if (v >= 40 && v <= 47) {
            pen.background = pcColourOfAnsi(v - 40);
        } else if (v >= 100 && v <= 107) {
            pen.background = pcColourOfAnsi(v - 100 + 8);
        } else if (v == 39) {
            pen.foreground = -1;
        } else if (v == 49) {
            pen.background = -1;
        } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
            int colour = -2;
            if (p[i + 1] == 5 && i + 2 < p.size()) {
                colour = pcColourOf256(p[i + 2]);
                i += 2;
            } else if (p[i + 1] == 2 && i + 4 < p.size()) {
                colour = pcColourOfRgb(p[i + 2], p[i + 3], p[i + 4]);
                i += 4;
            }
            (v == 38 ? pen.foreground : pen.background) = colour;
        }
    }
}

// The screen of `capture-pane -e -p`: one row per line, SGR colours decoded.
inline TerminalScreen decodeCapture(const std::string& capture) {
    TerminalScreen screen(1);
    TerminalCell pen;
    for (std::size_t i = 0; i < capture.size();) {
        const unsigned char c = static_cast<unsigned char>(capture[i]);
        if (c == '\n') {
            screen.emplace_back();
            ++i;
        } else if (c == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7e)) {
                ++end;
            }
            if (end < capture.size() && capture[end] == 'm') {
                applySgr(capture.substr(i + 2, end - i - 2), pen);
            }
            i = end + 1;
        } else {
            std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            TerminalCell cell = pen;
            cell.glyph = capture.substr(i, length);
            screen.back().push_back(cell);
            i += length;
        }
    }
    if (screen.back().empty()) {
        screen.pop_back();
    }
    return screen;
}

// The characters of a row, without the blanks at its end.
inline std::string rowText(const TerminalScreen& screen, std::size_t row) {
    std::string text;
    if (row < screen.size()) {
        for (const TerminalCell& cell : screen[row]) {
            text += cell.glyph;
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// The colour that the half-block screen shows for field cell (x, y), with its
// one-block margin: column x + 1, half row y + 1.
inline int fieldCellColour(const TerminalScreen& screen, int x, int y) {
    const std::size_t row = static_cast<std::size_t>((y + 1) / 2);
    const std::size_t column = static_cast<std::size_t>(x + 1);
    if (row >= screen.size() || column >= screen[row].size()) {
        return -3;
    }
    const TerminalCell& cell = screen[row][column];
    const bool top = (y + 1) % 2 == 0;
    if (cell.glyph == "\xe2\x96\x80") {
        return top ? cell.foreground : cell.background;
    }
    if (cell.glyph == "\xe2\x96\x84") {
        return top ? cell.background : cell.foreground;
    }
    if (cell.glyph == " ") {
        return cell.background;
    }
    return -4;
}

class TmuxSession {
  public:
    TmuxSession(int columns, int rows, const std::string& command)
        : socket_("morv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++)) {
        run("new-session -d -s main -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
            " " + shellQuoted(command));
        run("set-option -t main remain-on-exit on");
    }
    ~TmuxSession() { run("kill-server"); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Key names as tmux knows them (Enter, Down, IC for Insert...).
    void keys(const std::vector<std::string>& names) {
        std::string arguments;
        for (const std::string& name : names) {
            arguments += " " + shellQuoted(name);
        }
        run("send-keys -t main" + arguments);
    }
    // The terminal takes a new size, as when its window is resized.
    void resize(int columns, int rows) {
        run("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }
    // Everything the program writes to the terminal from now on goes to the file too.
    void recordOutput(const std::string& path) {
        run("pipe-pane -o -t main " + shellQuoted("cat >" + shellQuoted(path)));
    }
    // Text typed as it is.
    void type(const std::string& text) { run("send-keys -t main -l " + shellQuoted(text)); }

    std::string capture() { return run("capture-pane -p -t main"); }
    TerminalScreen screen() { return decodeCapture(run("capture-pane -e -p -t main")); }
    std::string format(const std::string& what) {
        std::string value = run("display-message -p -t main " + shellQuoted(what));
        while (!value.empty() && value.back() == '\n') {
            value.pop_back();
        }
        return value;
    }

    // Waits until the screen passes the test; the last screen read either way.
    std::optional<TerminalScreen> waitFor(const std::function<bool(const TerminalScreen&)>& test,
                                          int timeoutMs = 10000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            TerminalScreen now = screen();
            if (test(now)) {
                return now;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                last_ = now;
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    // Waits for a row that reads exactly so (blanks at the end aside).
    bool waitForRow(std::size_t row, const std::string& text, int timeoutMs = 10000) {
        return waitFor([&](const TerminalScreen& s) { return rowText(s, row) == text; }, timeoutMs)
            .has_value();
    }
    bool waitForText(const std::string& text, int timeoutMs = 10000) {
        return waitFor(
                   [&](const TerminalScreen& s) {
                       for (std::size_t row = 0; row < s.size(); ++row) {
                           if (rowText(s, row).find(text) != std::string::npos) {
                               return true;
                           }
                       }
                       return false;
                   },
                   timeoutMs)
            .has_value();
    }
    const TerminalScreen& lastScreen() const { return last_; }

    bool paneDead() { return format("#{pane_dead}") == "1"; }
    bool waitForEnd(int timeoutMs = 10000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!paneDead()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return true;
    }

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::string run(const std::string& arguments) {
        return commandOutput("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>/dev/null");
    }

    std::string socket_;
    TerminalScreen last_;
};

}  // namespace morv::testing
