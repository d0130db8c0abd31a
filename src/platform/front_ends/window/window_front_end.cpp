// The window front end: the screen model shown in an SDL window, keys from it,
// the speaker through SDL audio.
#include "platform/front_ends/window/window_front_end.hpp"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/front_ends/input_waiting.hpp"
#include "platform/front_ends/pacing.hpp"
#include "platform/front_ends/run_pace.hpp"
#include "platform/front_ends/run_status.hpp"
#include "platform/front_ends/window/square_wave.hpp"
#include "platform/front_ends/window/window_keys.hpp"
#include "platform/front_ends/window_picture.hpp"
#include "platform/pc/code_page.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/pointer.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {

namespace {

constexpr double DefaultRefreshHz = 60;
constexpr int AudioSampleRate = 48000;
constexpr int AudioBufferSamples = 256;  // about 5 ms: a note starts well within 30 ms
constexpr double Never = std::numeric_limits<double>::infinity();
constexpr double LongestWaitMs = 1000;
// Below this a wait sleeps on its own instead of waiting for events, whose
// timeout comes in whole milliseconds.
constexpr double FineWaitMs = 2;
// How long after the window appears its frame may still become known.
constexpr double FrameFitMs = 2000;
// Taking the window's events in costs more than a fast generation: a run that
// polls between generations takes them at most this often.
constexpr double PollIntervalMs = 1;

double nowMs() {
    return steadyNowMs();
}

std::optional<pointer::Button> pointerButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return pointer::Button::Left;
        case SDL_BUTTON_MIDDLE:
            return pointer::Button::Middle;
        case SDL_BUTTON_RIGHT:
            return pointer::Button::Right;
        default:
            return std::nullopt;
    }
}

void audioCallback(void* userData, Uint8* stream, int length) {
    auto* wave = static_cast<window::SquareWave*>(userData);
    window::renderSquareWave(*wave,
                             std::span<float>(reinterpret_cast<float*>(stream),
                                              static_cast<std::size_t>(length) / sizeof(float)));
}

// ALSA's own library prints its failures to standard error, some eight lines
// when there is no sound card at all, before SDL can say it in one. Its
// handler is set to keep quiet where SDL will find the library (which it too
// loads at run time); the one line is the program's, "no sound: ...".
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsaErrors() {
    static void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (alsa == nullptr) {
        alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    }
    if (alsa == nullptr) {
        return;  // no ALSA: SDL does not use it either
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (const auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(ignoreAlsaError);
    }
}

// Where a window of that size goes along one axis of the usable area so that
// it sits in the middle, its frame included.
int windowPosition(int areaStart, int areaLength, int length, int frameBefore, int frameAfter) {
    return areaStart + frameBefore +
           std::max(0, (areaLength - length - frameBefore - frameAfter) / 2);
}

// Once the window manager has framed the window, its real frame decides: a
// window that with it does not fit the usable area is made smaller. False
// while the frame is not known (no window manager, or not yet).
bool fitFrame(SDL_Window* window, const SDL_Rect& usable, window::Size size) {
    window::FrameExtents frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
            0 ||
        (frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0)) {
        return false;
    }
    const window::Size fitting = window::firstWindowSize({usable.w, usable.h}, frame);
    if (fitting == size) {
        return true;
    }
    SDL_SetWindowSize(window, fitting.width, fitting.height);
    SDL_SetWindowPosition(
        window, windowPosition(usable.x, usable.w, fitting.width, frame.left, frame.right),
        windowPosition(usable.y, usable.h, fitting.height, frame.top, frame.bottom));
    return true;
}

class WindowFrontEnd final : public FrontEnd {
  public:
    WindowFrontEnd(const WindowOptions& options, SDL_Window* window, SDL_Renderer* renderer,
                   SDL_Texture* texture, PsfFont font, SDL_Rect usable, window::Size firstSize)
        : pace_(options.speed, nowMs),
          usable_(usable),
          firstSize_(firstSize),
          fitUntilMs_(nowMs() + FrameFitMs),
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
        SDL_StartTextInput();
        if (!options.mute) {
            openAudio();
        }
    }

    ~WindowFrontEnd() override { closeAudio(); }

    void textWritten(std::string_view) override { dirty_ = true; }
    void textCleared() override { dirty_ = true; }
    void displayModeChanged() override {
        dirty_ = true;
        if (screen::displayMode == screen::DisplayMode::Text) {
            leaveRun();
        }
    }
    void graphicsDrawn() override { dirty_ = true; }

    void pollInput(bool wait) override {
        const double now = nowMs();
        if (!wait && now < nextPollMs_) {
            return;
        }
        nextPollMs_ = now + PollIntervalMs;
        takeEvents();
        if (wait) {
            while (!inputWaiting()) {
                refresh();
                waitForEvents(nextWakeMs());
            }
            refresh();
        }
    }

    // At full speed a few frames a second are counted.
    bool wantsCounts() const override { return pace_.countsWanted(); }

    bool watchesRun() const override { return true; }

    // Shows the frame and keeps the pace the command line asked for; a key
    // typed meanwhile neither shortens nor skips the wait. The title follows
    // the frame once it is shown.
    void frameFinished(const Frame& frame) override {
        pace_.awaitGeneration(frame.info, [this](double untilMs) { waitUntil(untilMs); });
        refresh();
        setTitle(pace_.frameShown(frame.info));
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
        leaveRun();
        if (shutDown_) {
            return;
        }
        shutDown_ = true;
        if (keyboard::breakPending() || keyboard::inputEnded() || !keepScreenAtEnd) {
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
        quietAlsaErrors();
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
        // The window manager tells its frame a moment after the window appears.
        if (fitUntilMs_ > 0 && (fitFrame(window_, usable_, firstSize_) || nowMs() > fitUntilMs_)) {
            fitUntilMs_ = 0;
        }
    }

    // Waits until that time exactly, taking the events in meanwhile; only
    // Ctrl-Break, a closed window or a new speed ends it sooner.
    void waitUntil(double untilMs) {
        for (;;) {
            takeEvents();
            if (keyboard::breakPending() || pace_.speedChanged()) {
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
                keyboard::pushCtrlBreak(keyboard::BreakCause::WindowClosed);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    keyboard::pushCtrlBreak(keyboard::BreakCause::WindowClosed);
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
            case SDL_MOUSEWHEEL:
                wheel(event.wheel);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                mouseButton(event.button);
                break;
            case SDL_MOUSEMOTION:
                mouseMotion(event.motion);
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

    // Notches away from the user are positive, however the system turns the wheel.
    // The program may take it over (the lab zooms with it about the pointer).
    void wheel(const SDL_MouseWheelEvent& event) {
        const int notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
        if (pointer::wheelWanted() && !textMode()) {
            const window::PicturePoint at = picturePoint(event.mouseX, event.mouseY);
            pointer::push({pointer::PointerEvent::Kind::Wheel, pointer::Button::Middle, false, at.x,
                           at.y, notches});
            return;
        }
        setTitle(pace_.wheel(notches));
    }

    // Pointer events go to the program only while it wants them, and only on
    // the graphics screen, in its pixels.
    bool pointerGoesToProgram() const { return pointer::wanted() && !textMode(); }

    window::PicturePoint picturePoint(int x, int y) const {
        window::Size windowSize;
        SDL_GetWindowSize(window_, &windowSize.width, &windowSize.height);
        window::Size drawable;
        SDL_GetRendererOutputSize(renderer_, &drawable.width, &drawable.height);
        return window::picturePointAt(window::placePicture(drawable.width, drawable.height),
                                      windowSize, drawable, x, y);
    }

    void mouseButton(const SDL_MouseButtonEvent& event) {
        const std::optional<pointer::Button> button = pointerButton(event.button);
        if (!button || !pointerGoesToProgram()) {
            return;
        }
        const window::PicturePoint at = picturePoint(event.x, event.y);
        const bool press = event.type == SDL_MOUSEBUTTONDOWN;
        pointer::push(
            {press ? pointer::PointerEvent::Kind::Press : pointer::PointerEvent::Kind::Release,
             *button, press && (SDL_GetModState() & KMOD_SHIFT) != 0, at.x, at.y});
    }

    void mouseMotion(const SDL_MouseMotionEvent& event) {
        if (event.state == 0 || !pointerGoesToProgram()) {
            return;
        }
        const window::PicturePoint at = picturePoint(event.x, event.y);
        const std::pair<Uint32, pointer::Button> held[] = {
            {SDL_BUTTON_LMASK, pointer::Button::Left},
            {SDL_BUTTON_MMASK, pointer::Button::Middle},
            {SDL_BUTTON_RMASK, pointer::Button::Right}};
        for (const auto& [mask, button] : held) {
            if ((event.state & mask) != 0) {
                pointer::push({pointer::PointerEvent::Kind::Motion, button, false, at.x, at.y});
            }
        }
    }

    void setTitle(const std::optional<std::string>& text) {
        if (text) {
            SDL_SetWindowTitle(window_, text->c_str());
        }
    }

    void leaveRun() { setTitle(pace_.runLeft()); }

    void toggleFullscreen() {
        const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        dirty_ = true;
    }

    bool textMode() const { return showText_ || screen::displayMode == screen::DisplayMode::Text; }

    bool cursorShown(double now) const { return textMode() && window::cursorBlinkOn(now); }

    // When the picture next needs attention: the next frame when something is
    // to be shown, the cursor's next blink in text mode.
    double nextWakeMs() const {
        double wake = dirty_ ? frames_.nextFrameMs : Never;
        if (textMode()) {
            const double now = nowMs();
            wake = std::min(wake, window::nextCursorBlinkMs(now));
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
        // Scaled down, every source pixel counts towards the pixel it falls in;
        // scaled up by a whole factor, each stays a sharp square.
        SDL_SetTextureScaleMode(texture_,
                                placement.scale == 0 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
        pacing::framePresented(frames_, now);
    }

    RunPace pace_;
    SDL_Rect usable_;
    window::Size firstSize_;
    double fitUntilMs_;  // 0 once the window fits its frame, or the frame stayed unknown
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    PsfFont font_;
    std::vector<std::uint32_t> picture_;
    pacing::FrameClock frames_;
    bool dirty_ = true;
    int redrawsAfterWindowChange_ = 0;
    bool cursorWasShown_ = false;
    double nextPollMs_ = 0;
    bool showText_ = false;
    bool shutDown_ = false;
    SDL_AudioDeviceID audio_ = 0;
    window::SquareWave wave_;
};

}  // namespace

std::unique_ptr<FrontEnd> openWindowFrontEnd(const WindowOptions& options, std::string& whyNot) {
    // SDL_VIDEODRIVER, when set, still chooses: the environment overrides the hint.
    const std::string drivers = desktopVideoDrivers();
    if (!hasDisplay(whyNot)) {
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    const std::string fontPath = options.fontDirectory + "/" + TextScreenFontFile;
    std::optional<PsfFont> font = readPsfFont(fontPath);
    if (!font || font->width != 8 || font->height != 16 || font->glyphCount < 256) {
        whyNot = "cannot read the 8 x 16 console font " + fontPath;
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A click that gives the window the focus draws as well.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        whyNot = std::string("cannot open a window on display ") +
                 (display != nullptr ? display : "") + " (" + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_Rect usable{0, 0, window::PictureWidth, window::PictureHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    const window::Size size = window::firstWindowSize({usable.w, usable.h}, window::AssumedFrame);
    SDL_Window* window = SDL_CreateWindow(
        std::string(PlainTitle).c_str(), windowPosition(usable.x, usable.w, size.width, 0, 0),
        windowPosition(usable.y, usable.h, size.height, window::AssumedFrame.top,
                       window::AssumedFrame.bottom),
        size.width, size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    if (window != nullptr) {
        SDL_SetWindowMinimumSize(window, window::SmallestWindow.width,
                                 window::SmallestWindow.height);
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
    return std::make_unique<WindowFrontEnd>(options, window, renderer, texture, std::move(*font),
                                            usable, size);
}

}  // namespace morv::platform
