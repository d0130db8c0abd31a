// The window front end: the screen model shown in an SDL window, keys from it,
// the speaker through SDL audio.
#include "platform/front_ends/window_front_end.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#include "platform/front_ends/pacing.hpp"
#include "platform/front_ends/square_wave.hpp"
#include "platform/front_ends/window_keys.hpp"
#include "platform/front_ends/window_picture.hpp"
#include "platform/pc/code_page.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {

namespace {

constexpr const char* WindowTitle = "MORV";
constexpr const char* FontFile = "cp850-8x16.psf.gz";
constexpr double CursorPhaseMs = 266;  // on, then off, as a PC's text cursor blinks
constexpr double DefaultRefreshHz = 60;
constexpr int AudioSampleRate = 48000;
constexpr int AudioBufferSamples = 256;  // about 5 ms: a note starts well within 30 ms
constexpr double Never = std::numeric_limits<double>::infinity();
constexpr double LongestWaitMs = 1000;
// Below this a wait sleeps on its own instead of waiting for events, whose
// timeout comes in whole milliseconds.
constexpr double FineWaitMs = 2;
// Taking the window's events in costs more than a fast generation: a run that
// polls between generations takes them at most this often.
constexpr double PollIntervalMs = 1;

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool keyboardWaiting() {
    return keyboard::hasKey() || keyboard::breakPending() || keyboard::inputEnded();
}

void audioCallback(void* userData, Uint8* stream, int length) {
    auto* wave = static_cast<window::SquareWave*>(userData);
    window::renderSquareWave(*wave,
                             std::span<float>(reinterpret_cast<float*>(stream),
                                              static_cast<std::size_t>(length) / sizeof(float)));
}

class WindowFrontEnd final : public FrontEnd {
  public:
    WindowFrontEnd(const WindowOptions& options, SDL_Window* window, SDL_Renderer* renderer,
                   SDL_Texture* texture, PsfFont font)
        : speed_(options.speed),
          window_(window),
          renderer_(renderer),
          texture_(texture),
          font_(std::move(font)),
          picture_(static_cast<std::size_t>(window::PictureWidth) * window::PictureHeight) {
        int displayIndex = SDL_GetWindowDisplayIndex(window_);
        SDL_DisplayMode mode{};
        const bool known = displayIndex >= 0 &&
                           SDL_GetCurrentDisplayMode(displayIndex, &mode) == 0 &&
                           mode.refresh_rate > 0;
        frames_.periodMs = 1000.0 / (known ? mode.refresh_rate : DefaultRefreshHz);
        if (speed_ > 0) {
            generations_.periodMs = 1000.0 / speed_;
        }
        SDL_StartTextInput();
        if (!options.mute) {
            openAudio();
        }
    }

    ~WindowFrontEnd() override { closeAudio(); }

    void textWritten(std::string_view) override { dirty_ = true; }
    void textCleared() override { dirty_ = true; }
    void displayModeChanged() override { dirty_ = true; }
    void graphicsDrawn() override { dirty_ = true; }

    void pollInput(bool wait) override {
        const double now = nowMs();
        if (!wait && now < nextPollMs_) {
            return;
        }
        nextPollMs_ = now + PollIntervalMs;
        takeEvents();
        if (wait) {
            while (!keyboardWaiting()) {
                refresh();
                waitForEvents(nextWakeMs());
            }
            refresh();
        }
    }

    bool watchesRun() const override { return true; }

    // Shows the frame and keeps the pace the command line asked for; a key
    // typed meanwhile neither shortens nor skips the wait.
    void frameFinished(const Frame& frame) override {
        if (speed_ > 0) {
            if (frame.info.runStarts) {
                pacing::startGenerations(generations_, nowMs());
            } else {
                waitUntil(pacing::nextGenerationDue(generations_));
                pacing::generationShown(generations_, nowMs());
            }
            refresh();
        } else if (speed_ == 0) {
            waitUntil(frames_.nextFrameMs);
            refresh();
            // A generation that changed nothing takes its refresh all the same.
            const double now = nowMs();
            if (pacing::frameDue(frames_, now)) {
                pacing::framePresented(frames_, now);
            }
        } else {
            refresh();
        }
    }

    void sound(std::uint16_t hz) override {
        if (audio_ == 0) {
            return;
        }
        SDL_LockAudioDevice(audio_);
        window::setTone(wave_, hz);
        SDL_UnlockAudioDevice(audio_);
    }

    void delay(std::uint16_t ms) override {
        const double deadline = nowMs() + ms;
        for (;;) {
            takeEvents();
            if (keyboard::breakPending()) {
                return;
            }
            const double now = nowMs();
            if (now >= deadline) {
                return;
            }
            // A present can wait for the display's refresh: only start one that
            // ends before the delay does.
            if (deadline - now > frames_.periodMs) {
                refresh();
                waitForEvents(std::min(deadline, nextWakeMs()));
            } else {
                waitForEvents(deadline);
            }
        }
    }

    void runtimeErrorReported(const std::string& line) override {
        writeStandardError(line);
        // The line is on the text screen, which the window shows from now on.
        showText_ = true;
        dirty_ = true;
    }

    // The window stays with the final screen (the closing line, an error line)
    // until a key is pressed or the window is closed; after Ctrl-Break or a
    // close it goes at once. The window itself goes with the program's
    // connection to the display: tearing it down here would talk to a display
    // that may be gone (an exit because the X server went away hangs in the X
    // library).
    void shutdown() override {
        closeAudio();
        if (shutDown_) {
            return;
        }
        shutDown_ = true;
        if (keyboard::breakPending() || keyboard::inputEnded()) {
            return;
        }
        while (keyboard::hasKey()) {
            keyboard::popKey();  // typed ahead: only a key pressed from now on ends it
        }
        dirty_ = true;
        while (!keyboardWaiting()) {
            refresh();
            waitForEvents(nextWakeMs());
        }
    }

  private:
    void closeAudio() {
        if (audio_ != 0) {
            SDL_CloseAudioDevice(audio_);
            audio_ = 0;
        }
    }

    void openAudio() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            writeStandardError(std::string("morv: no sound: ") + SDL_GetError());
            return;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = AudioSampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = AudioBufferSamples;
        wanted.callback = audioCallback;
        wanted.userdata = &wave_;
        SDL_AudioSpec obtained{};
        audio_ =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (audio_ == 0) {
            writeStandardError(std::string("morv: no sound: ") + SDL_GetError());
            return;
        }
        wave_.sampleRate = obtained.freq;
        SDL_PauseAudioDevice(audio_, 0);
    }

    void takeEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            handle(event);
        }
    }

    // Waits until that time exactly, taking the events in meanwhile; only
    // Ctrl-Break or a closed window ends it sooner.
    void waitUntil(double untilMs) {
        for (;;) {
            takeEvents();
            if (keyboard::breakPending()) {
                return;
            }
            const double remaining = untilMs - nowMs();
            if (remaining <= 0) {
                return;
            }
            if (remaining > FineWaitMs) {
                SDL_Event event;
                if (SDL_WaitEventTimeout(&event, static_cast<int>(remaining - 1)) != 0) {
                    handle(event);
                }
            } else {
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(remaining));
            }
        }
    }

    // Sleeps until an event comes or the time is reached, then takes the events in.
    void waitForEvents(double untilMs) {
        const double remaining = std::min(untilMs - nowMs(), LongestWaitMs);
        if (remaining > 0) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(remaining))) != 0) {
                handle(event);
            }
        }
        takeEvents();
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                keyboard::pushCtrlBreak();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    keyboard::pushCtrlBreak();
                } else {
                    // Exposed, resized, shown again: draw it anew, twice, so that a
                    // frame the display had not yet taken back is drawn again.
                    dirty_ = true;
                    redrawsAfterWindowChange_ = 2;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                dirty_ = true;
                break;
            case SDL_KEYDOWN:
                keyDown(event.key);
                break;
            case SDL_TEXTINPUT:
                for (std::uint8_t character : codePage::cp850FromUtf8(event.text.text)) {
                    keyboard::deliver(Key::character(character));
                }
                break;
            default:
                break;
        }
    }

    void keyDown(const SDL_KeyboardEvent& event) {
        const window::KeyPress press =
            window::keyForKeyDown(event.keysym.sym, event.keysym.scancode, event.keysym.mod);
        switch (press.meaning) {
            case window::KeyPress::Meaning::None:
                break;
            case window::KeyPress::Meaning::PcKey:
                keyboard::deliver(press.key);
                break;
            case window::KeyPress::Meaning::ToggleFullscreen:
                if (event.repeat == 0) {
                    toggleFullscreen();
                }
                break;
        }
    }

    void toggleFullscreen() {
        const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        dirty_ = true;
    }

    bool textMode() const { return showText_ || screen::displayMode == screen::DisplayMode::Text; }

    bool cursorShown(double now) const {
        return textMode() && static_cast<long long>(now / CursorPhaseMs) % 2 == 0;
    }

    // When the picture next needs attention: the next frame when something is
    // to be shown, the cursor's next blink in text mode.
    double nextWakeMs() const {
        double wake = dirty_ ? frames_.nextFrameMs : Never;
        if (textMode()) {
            const double now = nowMs();
            wake = std::min(wake, (std::floor(now / CursorPhaseMs) + 1) * CursorPhaseMs);
        }
        return wake;
    }

    // Presents what changed when a frame is due.
    void refresh() {
        const double now = nowMs();
        if (cursorShown(now) != cursorWasShown_) {
            dirty_ = true;
        }
        if (dirty_ && pacing::frameDue(frames_, now)) {
            present(now);
        }
    }

    void present(double now) {
        const bool cursor = cursorShown(now);
        if (textMode()) {
            window::composeTextPicture(picture_, font_, cursor);
        } else {
            window::composeGraphicsPicture(picture_);
        }
        cursorWasShown_ = cursor;
        if (redrawsAfterWindowChange_ > 0) {
            --redrawsAfterWindowChange_;
        }
        dirty_ = redrawsAfterWindowChange_ > 0;
        SDL_UpdateTexture(texture_, nullptr, picture_.data(),
                          window::PictureWidth * static_cast<int>(sizeof(std::uint32_t)));
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        const window::Placement placement = window::placePicture(width, height);
        const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
        pacing::framePresented(frames_, now);
    }

    int speed_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    PsfFont font_;
    std::vector<std::uint32_t> picture_;
    pacing::FrameClock frames_;
    pacing::GenerationClock generations_;
    bool dirty_ = true;
    int redrawsAfterWindowChange_ = 0;
    bool cursorWasShown_ = false;
    double nextPollMs_ = 0;
    bool showText_ = false;
    bool shutDown_ = false;
    SDL_AudioDeviceID audio_ = 0;
    window::SquareWave wave_;
};

// The desktop displays named in the environment, as SDL calls their drivers.
// Others are never tried: SDL would fall back to drawing off screen, or take
// over the console's screen.
std::string desktopVideoDrivers() {
    std::string drivers;
    if (std::getenv("WAYLAND_DISPLAY") != nullptr) {
        drivers = "wayland";
    }
    if (std::getenv("DISPLAY") != nullptr) {
        drivers += drivers.empty() ? "x11" : ",x11";
    }
    return drivers;
}

}  // namespace

std::unique_ptr<FrontEnd> openWindowFrontEnd(const WindowOptions& options, std::string& whyNot) {
    // SDL_VIDEODRIVER, when set, still chooses: the environment overrides the hint.
    const std::string drivers = desktopVideoDrivers();
    if (drivers.empty() && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        whyNot = "no display to open a window on (DISPLAY is not set)";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    const std::string fontPath = options.fontDirectory + "/" + FontFile;
    std::optional<PsfFont> font = readPsfFont(fontPath);
    if (!font || font->width != 8 || font->height != 16 || font->glyphCount < 256) {
        whyNot = "cannot read the 8 x 16 console font " + fontPath;
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        whyNot = std::string("cannot open a window on display ") +
                 (display != nullptr ? display : "") + " (" + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_Rect usable{0, 0, window::PictureWidth, window::PictureHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale = window::largestScale(usable.w, usable.h);
    SDL_Window* window = SDL_CreateWindow(
        WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window::PictureWidth * scale,
        window::PictureHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    if (window != nullptr) {
        SDL_SetWindowMinimumSize(window, window::PictureWidth, window::PictureHeight);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer == nullptr) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (renderer != nullptr) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    window::PictureWidth, window::PictureHeight);
    }
    if (texture == nullptr) {
        whyNot = std::string("cannot open a window: ") + SDL_GetError();
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<WindowFrontEnd>(options, window, renderer, texture, std::move(*font));
}

}  // namespace morv::platform
