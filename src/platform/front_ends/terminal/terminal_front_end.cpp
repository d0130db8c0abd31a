// The terminal front end: the screen model drawn into the terminal's alternate
// screen, sending only what changed, at most once per refresh period.
#include "platform/front_ends/terminal/terminal_front_end.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/front_ends/input_waiting.hpp"
#include "platform/front_ends/pacing.hpp"
#include "platform/front_ends/run_pace.hpp"
#include "platform/front_ends/terminal/sixel_module.hpp"
#include "platform/front_ends/terminal/terminal.hpp"
#include "platform/front_ends/terminal/terminal_input.hpp"
#include "platform/front_ends/terminal/terminal_picture.hpp"
#include "platform/front_ends/terminal/terminal_pointer.hpp"
#include "platform/host/descriptor_output.hpp"
#include "platform/pc/frame.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/pointer.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform {

namespace {

using terminal_graphics::Protocol;
using terminal_picture::Cell;
using terminal_picture::CellGrid;

constexpr double RefreshPeriodMs = 1000.0 / 60.0;
constexpr double Never = std::numeric_limits<double>::infinity();
constexpr double LongestWaitMs = 1000;
// How long the terminal may take to answer the queries at the start.
constexpr int AnswerWaitMs = 250;
// How long the rest of an escape sequence or of a character may take to
// arrive after its first byte.
constexpr double SequenceWaitMs = 50;
// The lines of the final screen left on the terminal's main screen.
constexpr int FinalLines = 3;

// A cell that no terminal shows: what the screen is taken to hold after it was
// cleared (in the terminal's own colours, which may be any).
constexpr Cell UnknownCell{U'\0', 255, 255};

volatile std::sig_atomic_t resized = 0;

void onResize(int) {
    resized = 1;
}

double nowMs() {
    return steadyNowMs();
}

// The window in cells, at most MaxColumns x MaxRows, and its cells' size in
// pixels where the window tells it (0 when it does not, or not plausibly).
struct TerminalSize {
    int columns = 80;
    int rows = 24;
    int cellWidth = 0;
    int cellHeight = 0;

    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

TerminalSize sizeOf(int fd) {
    TerminalSize size;
    winsize window{};
    if (::ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
        size.columns = std::min<int>(window.ws_col, terminal_graphics::MaxColumns);
        size.rows = std::min<int>(window.ws_row, terminal_graphics::MaxRows);
        size.cellWidth = terminal_graphics::plausibleCellSize(window.ws_xpixel / window.ws_col);
        size.cellHeight = terminal_graphics::plausibleCellSize(window.ws_ypixel / window.ws_row);
        if (size.cellWidth == 0 || size.cellHeight == 0) {
            size.cellWidth = 0;
            size.cellHeight = 0;
        }
    }
    return size;
}

void installResizeHandler(struct sigaction& previous) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a resize wakes a waiting poll at once.
    action.sa_handler = onResize;
    ::sigaction(SIGWINCH, &action, &previous);
}

// Takes the terminal over: its alternate screen, no line wrap, the title kept
// aside; the cursor shows as the PC's, a blinking underline.
constexpr std::string_view EnterSequence =
    "\x1b[22;0t\x1b]2;MORV\a\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[3 q\x1b[0;40m\x1b[2J";
// Blanks the screen black, as the PC's screen is around the picture.
constexpr std::string_view ClearBlack = "\x1b[0;40m\x1b[2J";
// A picture cut off halfway is ended first: the string terminator closes a
// sixel or an image sequence, and its synchronized update is let go.
constexpr std::string_view EndCutPicture = "\x1b\\\x1b[?2026l";
// Button presses and releases, motion while a button is held, and the wheel,
// reported in the SGR form; off again.
constexpr std::string_view MouseReportingOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view MouseReportingOff = "\x1b[?1016l\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// The SGR form with pixels instead of cells, asked for where the terminal says
// it knows it; leaving it sets the form back to the oldest one, so SGR is
// asked for again.
constexpr std::string_view AskPixelReports = "\x1b[?1016$p";
constexpr std::string_view PixelReportsOn = "\x1b[?1016h";
constexpr std::string_view PixelReportsOff = "\x1b[?1016l\x1b[?1006h";
constexpr std::string_view LeaveSequence =
    "\x1b[?1016l\x1b[?1006l\x1b[?1002l\x1b[?1000l"
    "\x1b[0m\x1b[?7h\x1b[0 q\x1b[?1049l\x1b[?25h\x1b[23;0t";
// Around each picture: terminals that know synchronized updates show it whole
// at once, the others ignore the mode.
// Ctrl+Z as a terminal in raw mode sends it.
constexpr std::uint8_t CtrlZ = 0x1A;
constexpr std::string_view BeginPicture = "\x1b[?2026h";
constexpr std::string_view EndPicture = "\x1b[?2026l";

class TerminalFrontEnd final : public FrontEnd {
  public:
    TerminalFrontEnd(const TerminalOptions& options, int inputFd, int outputFd)
        : terminal_(inputFd), inputFd_(inputFd), outputFd_(outputFd), pace_(options.speed, nowMs) {
        installResizeHandler(previousResizeHandler_);
        depth_ = terminal_picture::colourDepthFrom(std::getenv("COLORTERM"), std::getenv("TERM"));
        size_ = sizeOf(outputFd_);
        frames_.periodMs = RefreshPeriodMs;
        write(EnterSequence);
        // The answer comes with the keys, long before the graphics screen does.
        // The Linux console knows no such question and would show part of it.
        if (const char* term = std::getenv("TERM"); term != nullptr &&
                                                    std::string_view(term) != "linux" &&
                                                    std::string_view(term) != "dumb") {
            write(AskPixelReports);
        }
        // Whatever ends the program from now on takes the screen back first.
        terminal::setLeaveSequence(outputFd_, LeaveSequence);
        findProtocol(options.graphics);
        // Without its module a terminal that shows sixel images gets half blocks.
        if (std::string whyNot; protocol_ == Protocol::Sixel && sixelEncoder(whyNot) == nullptr) {
            protocol_ = Protocol::Symbols;
        }
        terminal::setLeaveSequence(outputFd_, leaveSequence());
        forgetScreen();
    }

    ~TerminalFrontEnd() override { shutdown(); }

    void textWritten(std::string_view) override { dirty_ = true; }
    void textCleared() override { dirty_ = true; }
    void displayModeChanged() override {
        dirty_ = true;
        modeChanged_ = true;
        if (textMode()) {
            setTitle(pace_.runLeft());
        }
    }
    void graphicsDrawn() override { dirty_ = true; }

    void pollInput(bool wait) override {
        takeInput(0);
        if (wait) {
            while (!inputWaiting()) {
                refresh();
                takeInput(nextWakeMs());
            }
        }
        refresh();
    }

    bool watchesRun() const override { return true; }

    bool wantsCounts() const override { return pace_.countsWanted(); }

    // Shows the frame and keeps the pace of the speed of the moment: at a
    // counted speed each generation waits for its time and, up to one a
    // refresh period, is shown however soon the next comes; faster, the
    // pictures are coalesced to one a refresh period. The title follows the
    // frame once it is shown.
    void frameFinished(const Frame& frame) override {
        if (pace_.awaitGeneration(frame.info, [this](double untilMs) { waitUntil(untilMs); })) {
            if (pace_.generationPeriodMs() >= frames_.periodMs) {
                waitUntil(frames_.nextFrameMs);
            }
        } else {
            takeInput(0);
        }
        refresh();
        setTitle(pace_.frameShown(frame.info));
    }

    void sound(std::uint16_t) override {}

    void delay(std::uint16_t ms) override {
        const double deadline = nowMs() + ms;
        for (;;) {
            takeInput(0);
            if (keyboard::breakPending()) {
                return;
            }
            if (nowMs() >= deadline) {
                return;
            }
            refresh();
            takeInput(std::min(deadline, nextWakeMs()));
        }
    }

    // The terminal as found, and the last lines of the final screen below what
    // the terminal showed before.
    void shutdown() override {
        if (shutDown_) {
            return;
        }
        shutDown_ = true;
        std::string out = leaveSequence() + finalLines();
        write(out);
        terminal::setLeaveSequence(-1, {});
        terminal::restore();
        ::sigaction(SIGWINCH, &previousResizeHandler_, nullptr);
    }

  private:
    std::string leaveSequence() const {
        std::string out(EndCutPicture);
        if (protocol_ == Protocol::Kitty) {
            out += terminal_graphics::KittyDeleteAll;
        }
        return out + std::string(LeaveSequence);
    }

    bool textMode() const { return screen::displayMode == screen::DisplayMode::Text; }

    void write(std::string_view bytes) { writeAll(outputFd_, bytes); }

    // The protocol asked for, else the one the environment names, else what the
    // terminal's answer to the device-attributes query tells.
    void findProtocol(std::optional<Protocol> asked) {
        const auto fromEnvironment =
            terminal_graphics::protocolFromEnvironment(terminal_graphics::environmentNow());
        protocol_ = asked.value_or(fromEnvironment.value_or(Protocol::Symbols));
        const bool askTerminal = !asked && !fromEnvironment;
        const bool needCellSize = protocol_ != Protocol::Symbols || askTerminal;
        if (!askTerminal && !(needCellSize && size_.cellWidth == 0)) {
            return;
        }
        write(terminal_graphics::Queries);
        std::string answers;
        const double deadline = nowMs() + AnswerWaitMs;
        terminal_graphics::Replies replies;
        for (;;) {
            const double remaining = deadline - nowMs();
            if (remaining <= 0) {
                break;
            }
            pollfd input{inputFd_, POLLIN, 0};
            const int ready = ::poll(&input, 1, static_cast<int>(std::ceil(remaining)));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                break;
            }
            std::array<char, 256> bytes{};
            const ssize_t count = ::read(inputFd_, bytes.data(), bytes.size());
            if (count <= 0) {
                break;
            }
            answers.append(bytes.data(), static_cast<std::size_t>(count));
            replies = terminal_graphics::parseReplies(answers);
            if (replies.attributes) {
                break;
            }
        }
        replies = terminal_graphics::parseReplies(answers);
        if (askTerminal && replies.sixel) {
            protocol_ = Protocol::Sixel;
        }
        if (replies.cellWidth > 0 && replies.cellHeight > 0) {
            cellWidth_ = replies.cellWidth;
            cellHeight_ = replies.cellHeight;
        }
        // Keys typed while the terminal answered are keys all the same.
        feed(replies.rest.data(), replies.rest.size());
    }

    void feed(const char* bytes, std::size_t count) {
        std::vector<Key> keys;
        for (std::size_t i = 0; i < count; ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes[i]);
            if (byte == CtrlZ && terminal::raw()) {
                // The keys before it are taken; the job stops here until continued.
                for (const Key& key : keys) {
                    keyboard::deliver(key);
                }
                keys.clear();
                terminal::suspend();
                continue;
            }
            parser_.feed(byte, keys);
        }
        for (const Key& key : keys) {
            keyboard::deliver(key);
        }
        // The program may take the wheel over (the lab's zoom); a terminal's wheel
        // report comes without a position the program could use, so it has none.
        if (const int notches = parser_.takeWheelNotches();
            notches != 0 && pointer::wheelWanted() && !textMode()) {
            pointer::push({pointer::PointerEvent::Kind::Wheel, pointer::Button::Middle, false, -1,
                           -1, notches});
        } else {
            setTitle(pace_.wheel(notches));
        }
        // Button reports go to the program while it wants them, on the
        // graphics screen, as the pixels under them of the screen shown now.
        for (const pointer::PointerEvent& report : parser_.takeMouseReports()) {
            if (pointer::wanted() && mouseReporting_ && !textMode()) {
                pointer::push(terminal_pointer::onScreen(view(), report, pixelReporting_));
            }
        }
        if (parser_.pending()) {
            sequenceDeadlineMs_ = nowMs() + SequenceWaitMs;
        }
    }

    void flushParser() {
        std::vector<Key> keys;
        parser_.flush(keys);
        for (const Key& key : keys) {
            keyboard::deliver(key);
        }
    }

    // Reads what the terminal sent, waiting for it until the time given (0:
    // not at all); a resize ends the wait.
    void takeInput(double untilMs) {
        for (;;) {
            if (terminal::takeRedraw()) {
                // Continued after a stop: the screen as found was put back.
                write(EnterSequence);
                mouseReporting_ = false;
                pixelReporting_ = false;
                size_ = sizeOf(outputFd_);
                forgetScreen();
            }
            double remaining = std::min(untilMs - nowMs(), LongestWaitMs);
            if (parser_.pending()) {
                remaining = std::min(remaining, sequenceDeadlineMs_ - nowMs());
            }
            pollfd input{inputFd_, POLLIN, 0};
            const int ready =
                ::poll(&input, 1, remaining > 0 ? static_cast<int>(std::ceil(remaining)) : 0);
            if (ready < 0) {
                if (errno == EINTR) {
                    return;  // a resize or a signal: look again
                }
                endInput();
                return;
            }
            if (ready == 0) {
                if (parser_.pending() && nowMs() >= sequenceDeadlineMs_) {
                    flushParser();
                }
                return;
            }
            std::array<char, 256> bytes{};
            const ssize_t count = ::read(inputFd_, bytes.data(), bytes.size());
            if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
                return;
            }
            if (count <= 0) {
                endInput();
                return;
            }
            feed(bytes.data(), static_cast<std::size_t>(count));
            return;
        }
    }

    void endInput() {
        flushParser();
        keyboard::endOfInput();
    }

    double nextWakeMs() const {
        if (resized != 0) {
            return 0;
        }
        return dirty_ ? frames_.nextFrameMs : Never;
    }

    // The screen is taken to hold nothing known: the next present draws it all.
    void forgetScreen() {
        shown_ = CellGrid(size_.columns, size_.rows);
        std::fill(shown_.cells.begin(), shown_.cells.end(), UnknownCell);
        pen_ = terminal_picture::Pen{};
        imageShown_ = false;
        dirty_ = true;
    }

    void setTitle(const std::optional<std::string>& text) {
        if (text) {
            write("\x1b]2;" + *text + "\a");
        }
    }

    // Waits until then, taking keys in and redrawing on a resize meanwhile; a
    // new speed ends it sooner.
    void waitUntil(double untilMs) {
        while (nowMs() < untilMs && !keyboard::breakPending() && !pace_.speedChanged()) {
            refresh();
            takeInput(std::min(untilMs, nextWakeMs()));
        }
    }

    void refresh() {
        if (resized != 0) {
            resized = 0;
            const TerminalSize size = sizeOf(outputFd_);
            if (size != size_) {
                size_ = size;
                write(ClearBlack);
                forgetScreen();
            }
        }
        const double now = nowMs();
        if (!dirty_ || !pacing::frameDue(frames_, now)) {
            return;
        }
        // A terminal that has not taken the last picture yet gets the next one later.
        pollfd output{outputFd_, POLLOUT, 0};
        if (::poll(&output, 1, 0) == 0) {
            return;
        }
        present();
        pacing::framePresented(frames_, now);
    }

    int pixelScale() const {
        if (protocol_ == Protocol::Symbols) {
            return 0;
        }
        return terminal_graphics::pixelScale(size_.columns, size_.rows, cellWidth(), cellHeight());
    }
    int cellWidth() const { return size_.cellWidth > 0 ? size_.cellWidth : cellWidth_; }
    int cellHeight() const { return size_.cellHeight > 0 ? size_.cellHeight : cellHeight_; }

    void present() {
        dirty_ = false;
        std::string out;
        if (modeChanged_) {
            modeChanged_ = false;
            if (protocol_ == Protocol::Kitty && imageShown_) {
                out += terminal_graphics::KittyDeleteAll;
            }
            out += ClearBlack;
            forgetScreen();
            dirty_ = false;
        }
        setMouseReporting(out);
        if (textMode()) {
            presentText(out);
        } else if (const int scale = pixelScale(); scale > 0) {
            hideCursor(out);
            presentImage(out, scale);
        } else {
            hideCursor(out);
            const CellGrid wanted =
                screen::graphicsLayout == screen::GraphicsLayout::WholeScreen
                    ? terminal_picture::composeWholeScreen(size_.columns, size_.rows,
                                                           screen::framebuffer, screen::graphTexts)
                    : terminal_picture::composeGraphics(size_.columns, size_.rows,
                                                        screen::framebuffer, screen::graphTexts);
            out += terminal_picture::updateCells(shown_, wanted, depth_, pen_);
            shown_ = wanted;
        }
        if (!out.empty()) {
            write(std::string(BeginPicture) + out + std::string(EndPicture));
        }
    }

    // On the graphics screen the wheel steps the speed and the buttons draw in
    // the editor; on the text screen the mouse stays the terminal's, to select
    // text with.
    void setMouseReporting(std::string& out) {
        if (mouseReporting_ == textMode()) {
            mouseReporting_ = !textMode();
            pixelReporting_ = false;
            out += mouseReporting_ ? MouseReportingOn : MouseReportingOff;
        }
        const bool pixels =
            mouseReporting_ && parser_.pixelReportsOffered() && cellWidth() > 0 && cellHeight() > 0;
        if (mouseReporting_ && pixels != pixelReporting_) {
            pixelReporting_ = pixels;
            out += pixels ? PixelReportsOn : PixelReportsOff;
        }
    }

    // How the graphics screen is shown now.
    terminal_pointer::View view() const {
        return {size_.columns, size_.rows, pixelScale(), cellWidth(), cellHeight()};
    }

    void hideCursor(std::string& out) {
        if (cursorVisible_) {
            out += "\x1b[?25l";
            cursorVisible_ = false;
        }
    }

    void presentText(std::string& out) {
        int firstRow = 0;
        const CellGrid wanted = terminal_picture::composeText(
            size_.columns, size_.rows, screen::textCells, screen::cursorRow, firstRow);
        out += terminal_picture::updateCells(shown_, wanted, depth_, pen_);
        shown_ = wanted;
        const int row = screen::cursorRow - firstRow;
        const int column = std::min(screen::cursorColumn, size_.columns - 1);
        if (row >= 0 && row < size_.rows && (pen_.row != row || pen_.column != column)) {
            out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
            pen_.row = row;
            pen_.column = column;
        }
        if (!cursorVisible_) {
            out += "\x1b[?25h";
            cursorVisible_ = true;
        }
    }

    void presentImage(std::string& out, int scale) {
        const int width = cellWidth();
        const int height = cellHeight();
        std::optional<terminal_graphics::CellRegion> region;
        if (!imageShown_ || protocol_ == Protocol::Kitty) {
            if (!imageShown_ || terminal_graphics::changedRegion(shownPixels_, screen::framebuffer,
                                                                 scale, width, height)) {
                region = terminal_graphics::screenRegion(scale, width, height);
            }
        } else {
            region = terminal_graphics::changedRegion(shownPixels_, screen::framebuffer, scale,
                                                      width, height);
        }
        if (!region) {
            return;
        }
        const terminal_graphics::Image image =
            terminal_graphics::regionImage(screen::framebuffer, *region, scale, width, height,
                                           protocol_ == Protocol::Sixel ? 6 : 1);
        out += "\x1b[" + std::to_string(region->row + 1) + ";" +
               std::to_string(region->column + 1) + "H";
        switch (protocol_) {
            case Protocol::Sixel:
                out += terminal_graphics::encodeSixel(image);
                break;
            case Protocol::Kitty:
                out += terminal_graphics::encodeKitty(image, *region);
                break;
            case Protocol::Iterm:
                out += terminal_graphics::encodeIterm(image);
                break;
            case Protocol::Symbols:
                break;
        }
        pen_ = terminal_picture::Pen{};
        std::copy(screen::framebuffer.begin(), screen::framebuffer.end(), shownPixels_.begin());
        imageShown_ = true;
    }

    // The last lines of the text screen up to the last one written, UTF-8.
    std::string finalLines() const {
        int last = screen::TextRows - 1;
        const auto blank = [](int row) {
            for (int column = 0; column < screen::TextColumns; ++column) {
                if (screen::textCells[static_cast<std::size_t>(row * screen::TextColumns +
                                                               column)] != ' ') {
                    return false;
                }
            }
            return true;
        };
        while (last >= 0 && blank(last)) {
            --last;
        }
        std::string out;
        for (int row = std::max(0, last - FinalLines + 1); row <= last; ++row) {
            std::string line;
            for (int column = 0; column < screen::TextColumns; ++column) {
                terminal_picture::appendUtf8(line, terminal_picture::codePointFromCp850(
                                                       screen::textCells[static_cast<std::size_t>(
                                                           row * screen::TextColumns + column)]));
            }
            while (!line.empty() && line.back() == ' ') {
                line.pop_back();
            }
            if (!line.empty() || !out.empty()) {
                out += line + "\r\n";
            }
        }
        return out;
    }

    terminal::Hold terminal_;
    int inputFd_;
    int outputFd_;
    RunPace pace_;
    bool mouseReporting_ = false;
    bool pixelReporting_ = false;  // the reports give pixels
    pacing::FrameClock frames_;
    terminal_picture::ColourDepth depth_ = terminal_picture::ColourDepth::Colours16;
    Protocol protocol_ = Protocol::Symbols;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    TerminalSize size_;
    CellGrid shown_;
    terminal_picture::Pen pen_;
    std::vector<std::uint8_t> shownPixels_ = std::vector<std::uint8_t>(screen::framebuffer.size());
    bool imageShown_ = false;
    bool cursorVisible_ = false;
    bool dirty_ = true;
    bool modeChanged_ = false;
    bool shutDown_ = false;
    terminal::InputParser parser_;
    double sequenceDeadlineMs_ = 0;
    struct sigaction previousResizeHandler_ {};
};

}  // namespace

bool standardStreamsAreTerminals() {
    return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0;
}

std::unique_ptr<FrontEnd> openTerminalFrontEnd(const TerminalOptions& options) {
    return std::make_unique<TerminalFrontEnd>(options, STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace morv::platform
