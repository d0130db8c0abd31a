// The browser front end: the screen model drawn on the page's canvas, keys
// from the page's keydown events, the speaker through the page's Web Audio.
#include "platform/front_ends/browser/browser_front_end.hpp"

#include <emscripten.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/front_ends/browser/browser_keys.hpp"
#include "platform/front_ends/input_waiting.hpp"
#include "platform/front_ends/pacing.hpp"
#include "platform/front_ends/run_pace.hpp"
#include "platform/front_ends/window_picture.hpp"
#include "platform/pc/code_page.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/pointer.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"

// The page's side (browser/library.js).
extern "C" {
// Draws a 640 x 480 picture of RGBA bytes on the canvas.
void morv_page_present(const std::uint8_t* rgba);
// The canvas as it is now is the last graphics screen before text mode.
void morv_page_graphics_left();
// Hands control to the page for up to ms milliseconds; a key or a pointer
// event ends the wait sooner. 0 only lets the page run its events.
void morv_page_wait(double ms);
// Asks the user for the file the program is about to read, with the browser's
// file picker, and puts it in the program's files under that name; returns
// when it is there or the user chose none.
void morv_page_fetch_file(const char* name);
void morv_page_sound(int hz);
// The page's title: the run's counts while it goes, as the window's title.
void morv_page_title(const char* title);
void morv_page_mute(int muted);
}

namespace morv::platform {

namespace {

constexpr double RefreshPeriodMs = 1000.0 / 60.0;
// A loop that only polls hands control to the page at least this often, so
// that keys come in and the page stays responsive.
constexpr double LongestBusyMs = 50;
// Shorter waits are kept by watching the clock: a timer of the page can come
// a few milliseconds late.
constexpr double ShortestTimerMs = 4;

double nowMs() {
    return emscripten_get_now();
}

class BrowserFrontEnd;
// The one front end, for the page's events of the wheel.
BrowserFrontEnd* theFrontEnd = nullptr;

class BrowserFrontEnd final : public FrontEnd {
  public:
    BrowserFrontEnd(const BrowserOptions& options, PsfFont font)
        : pace_(options.speed, nowMs),
          font_(std::move(font)),
          picture_(static_cast<std::size_t>(window::PictureWidth) * window::PictureHeight),
          rgba_(picture_.size() * 4) {
        theFrontEnd = this;
        morv_page_mute(options.mute ? 1 : 0);
        lastYieldMs_ = nowMs();
        // The page's file system starts with a mask that takes every permission
        // from a new file, so that a saved picture could be neither downloaded
        // nor loaded again: give it a desktop's usual mask.
        ::umask(022);
        setMissingFileHandler([](const std::string& name) { morv_page_fetch_file(name.c_str()); });
    }

    void textWritten(std::string_view) override { dirty_ = true; }
    void textCleared() override { dirty_ = true; }
    void displayModeChanged() override {
        if (graphicsOnCanvas_ && textMode()) {
            // Graphics mode was left: the canvas gets its last picture complete,
            // which the page keeps (as --screenshot does on the desktop).
            draw(false, false);
            morv_page_graphics_left();
        }
        if (textMode()) {
            setTitle(pace_.runLeft());
        }
        dirty_ = true;
    }
    void graphicsDrawn() override { dirty_ = true; }

    void pollInput(bool wait) override {
        if (!wait) {
            if (nowMs() - lastYieldMs_ >= LongestBusyMs) {
                present();
                yieldFor(0);
            }
            return;
        }
        while (!inputWaiting()) {
            present();
            const double now = nowMs();
            double wake = now + LongestBusyMs * 20;
            if (textMode()) {
                wake = window::nextCursorBlinkMs(now);
            }
            yieldFor(wake - now);
        }
        present();
    }

    bool watchesRun() const override { return true; }

    bool wantsCounts() const override { return pace_.countsWanted(); }

    // Keeps the pace of the speed; a key typed meanwhile neither shortens nor
    // skips the wait. Above the display's rate only some generations are
    // drawn, one a refresh, and the page gets its turn as often.
    void frameFinished(const Frame& frame) override {
        pace_.awaitGeneration(frame.info, [this](double untilMs) { waitUntil(untilMs); });
        const double now = nowMs();
        if (pacing::frameDue(frames_, now)) {
            present();
            pacing::framePresented(frames_, now);
        }
        setTitle(pace_.frameShown(frame.info));
        if (now - lastYieldMs_ >= RefreshPeriodMs) {
            yieldFor(0);
        }
    }

    // The program may take the wheel over (the lab's zoom), without a position.
    void wheel(int notches) {
        if (pointer::wheelWanted() && screen::displayMode == screen::DisplayMode::Graphics) {
            pointer::push({pointer::PointerEvent::Kind::Wheel, pointer::Button::Middle, false, -1,
                           -1, notches});
            return;
        }
        setTitle(pace_.wheel(notches));
    }

    // Pointer events go to the program only while it wants them, and only on
    // the graphics screen.
    bool pointerGoesToProgram() const { return pointer::wanted() && !textMode(); }

    void sound(std::uint16_t hz) override { morv_page_sound(hz); }

    void delay(std::uint16_t ms) override {
        present();
        waitUntil(nowMs() + ms);
    }

    void runtimeErrorReported(const std::string& line) override {
        writeStandardError(line);
        showText_ = true;  // the line is on the text screen
        dirty_ = true;
    }

    // The page keeps the last screen and offers to start again.
    void shutdown() override {
        morv_page_sound(0);
        setTitle(pace_.runLeft());
        present();
    }

  private:
    bool textMode() const { return showText_ || screen::displayMode == screen::DisplayMode::Text; }

    void setTitle(const std::optional<std::string>& text) {
        if (text) {
            morv_page_title(text->c_str());
        }
    }

    void yieldFor(double ms) {
        morv_page_wait(ms);
        lastYieldMs_ = nowMs();
    }

    // Waits until that time; a key typed meanwhile neither shortens nor skips
    // the wait (it is only taken in), Ctrl-Break or a new speed ends it.
    void waitUntil(double untilMs) {
        pace_.forgetSpeedChange();
        for (;;) {
            if (keyboard::breakPending() || pace_.speedChanged()) {
                return;
            }
            const double remaining = untilMs - nowMs();
            if (remaining <= 0) {
                return;
            }
            if (remaining >= ShortestTimerMs) {
                yieldFor(remaining - ShortestTimerMs / 2);
            } else if (nowMs() - lastYieldMs_ >= RefreshPeriodMs) {
                yieldFor(0);
            }
        }
    }

    // Draws the screen model on the canvas when it changed (or the cursor blinked).
    void present() {
        const bool cursor = textMode() && window::cursorBlinkOn(nowMs());
        if (!dirty_ && cursor == cursorWasShown_) {
            return;
        }
        draw(textMode(), cursor);
        cursorWasShown_ = cursor;
        dirty_ = false;
    }

    void draw(bool text, bool cursor) {
        if (text) {
            window::composeTextPicture(picture_, font_, cursor);
        } else {
            window::composeGraphicsPicture(picture_);
        }
        std::uint8_t* out = rgba_.data();
        for (const std::uint32_t rgb : picture_) {
            *out++ = static_cast<std::uint8_t>(rgb >> 16);
            *out++ = static_cast<std::uint8_t>(rgb >> 8);
            *out++ = static_cast<std::uint8_t>(rgb);
            *out++ = 0xFF;
        }
        morv_page_present(rgba_.data());
        graphicsOnCanvas_ = !text;
    }

    RunPace pace_;
    PsfFont font_;
    std::vector<std::uint32_t> picture_;
    std::vector<std::uint8_t> rgba_;
    pacing::FrameClock frames_{RefreshPeriodMs, 0};
    bool dirty_ = true;
    bool cursorWasShown_ = false;
    bool showText_ = false;
    bool graphicsOnCanvas_ = false;
    double lastYieldMs_ = 0;
};

}  // namespace

std::unique_ptr<FrontEnd> openBrowserFrontEnd(const BrowserOptions& options) {
    const std::string fontPath = options.fontDirectory + "/" + TextScreenFontFile;
    std::optional<PsfFont> font = readPsfFont(fontPath);
    if (!font || font->width != 8 || font->height != 16 || font->glyphCount < 256) {
        writeStandardError("morv: cannot read the 8 x 16 console font " + fontPath);
        Halt(1);
    }
    return std::make_unique<BrowserFrontEnd>(options, std::move(*font));
}

}  // namespace morv::platform

// The page's keydown events: key is KeyboardEvent.key, modifiers 1 Shift, 2
// Ctrl, 4 Alt. Answers how many PC keys it gave, so that the page leaves the
// others to the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int morv_browser_key(const char* key, int modifiers) {
    using namespace morv::platform;
    const Modifiers held{(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0};
    const std::vector<Key> keys = browser::keysForKeyDown(key, held);
    for (const Key& pcKey : keys) {
        keyboard::deliver(pcKey);
    }
    return static_cast<int>(keys.size());
}

// The page's pointer on the canvas, in graphics screen pixels: kind 0 press,
// 1 motion, 2 release; button 0 left, 1 middle, 2 right.
extern "C" EMSCRIPTEN_KEEPALIVE void morv_browser_pointer(int kind, int button, int shift, int x,
                                                          int y) {
    using namespace morv::platform;
    if (theFrontEnd == nullptr || !theFrontEnd->pointerGoesToProgram() || kind < 0 || kind > 2 ||
        button < 0 || button > 2) {
        return;
    }
    pointer::push({static_cast<pointer::PointerEvent::Kind>(kind),
                   static_cast<pointer::Button>(button), shift != 0, x, y});
}

// The page's wheel: notches away from the user are positive.
extern "C" EMSCRIPTEN_KEEPALIVE void morv_browser_wheel(int notches) {
    if (morv::platform::theFrontEnd != nullptr) {
        morv::platform::theFrontEnd->wheel(notches);
    }
}

// The text screen as UTF-8, 25 lines of 80 characters, for the page's tests
// and for copying the text out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morv_browser_text_screen() {
    using namespace morv::platform;
    static std::string text;
    text.clear();
    for (int row = 0; row < screen::TextRows; ++row) {
        std::string line;
        for (int column = 0; column < screen::TextColumns; ++column) {
            const std::uint8_t cell =
                screen::textCells[static_cast<std::size_t>(row * screen::TextColumns + column)];
            line.push_back(static_cast<char>(cell == 0 ? ' ' : cell));
        }
        text += codePage::utf8FromCp850(line) + "\n";
    }
    return text.c_str();
}
