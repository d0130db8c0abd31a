#include "platform/front_ends/start.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/capture/run_recorders.hpp"
#include "platform/capture/speaker_recording.hpp"
#if defined(__EMSCRIPTEN__)
#include "platform/front_ends/browser/browser_front_end.hpp"
#else
#include "platform/capture/screenshot.hpp"
#include "platform/front_ends/headless/headless_front_end.hpp"
#include "platform/front_ends/terminal/terminal_front_end.hpp"
#include "platform/front_ends/window/window_front_end.hpp"
#endif
#include "platform/host/descriptor_output.hpp"
#include "platform/pc/frame.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {

namespace {

#if !defined(__EMSCRIPTEN__)
bool displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}
#endif

// The one place that decides which front end a choice gets. In a browser the
// page is the screen and the keyboard, whatever was asked.
std::unique_ptr<FrontEnd> frontEndFor(const PlatformOptions& options) {
#if defined(__EMSCRIPTEN__)
    return openBrowserFrontEnd({options.speed, options.mute, options.fontDirectory});
#else
    const WindowOptions windowOptions{options.speed, options.mute, options.fontDirectory};
    std::string whyNot;
    const TerminalOptions terminal{options.speed, options.terminalGraphics};
    switch (options.frontEnd) {
        case FrontEndChoice::Window:
            if (auto window = loadWindowFrontEnd(windowOptions, whyNot)) {
                return window;
            }
            stopWithWords(1, whyNot);
        case FrontEndChoice::Terminal:
            if (standardStreamsAreTerminals()) {
                return openTerminalFrontEnd(terminal);
            }
            stopWithWords(1, "--terminal needs a terminal as standard input and output");
        case FrontEndChoice::Automatic:
            if (auto window = loadWindowFrontEnd(windowOptions, whyNot)) {
                return window;
            }
            if (standardStreamsAreTerminals()) {
                // Without a display named the terminal is the natural choice;
                // with one, the user expected a window and learns why there is none.
                if (displayNamed()) {
                    writeStandardError("morv: " + whyNot + "; running in the terminal");
                }
                return openTerminalFrontEnd(terminal);
            }
            if (displayNamed()) {
                writeStandardError("morv: " + whyNot + "; running headless");
            }
            break;
        case FrontEndChoice::Headless:
            break;
    }
    return std::make_unique<HeadlessFrontEnd>(STDIN_FILENO, STDOUT_FILENO);
#endif
}

// The recorders live as long as the program; the exit hooks end them.
std::vector<std::unique_ptr<FrameObserver>>& recorders() {
    static std::vector<std::unique_ptr<FrameObserver>> owned;
    return owned;
}

void addRecorder(std::unique_ptr<FrameObserver> recorder) {
    addObserver(*recorder);
    recorders().push_back(std::move(recorder));
}

// Answers the animation recorder, if one was asked for: its rate waits for the
// front end.
capture::AnimationFrameRecorder* startRecorders(const PlatformOptions& options) {
    if (!options.audioFile.empty()) {
        auto speaker = std::make_unique<capture::SpeakerRecorder>(options.audioFile);
        if (!speaker->recording()) {
            stopWithWords(1, "cannot create the sound recording '" + options.audioFile +
                                 "': " + std::strerror(speaker->error()));
        }
        addRecorder(std::move(speaker));
    }
#if !defined(__EMSCRIPTEN__)
    if (!options.screenshotFile.empty()) {
        addRecorder(std::make_unique<capture::ScreenshotRecorder>(options.screenshotFile));
    }
#endif
    const capture::RecordingOptions& recording = options.recording;
    std::string why;
    capture::AnimationFrameRecorder* animationRecorder = nullptr;
    if (!recording.animationFile.empty()) {
        auto animation = std::make_unique<capture::AnimationFrameRecorder>(
            capture::AnimationOptions{recording.animationFile, recording.crop, recording.scale});
        if (!animation->open(why)) {
            writeStandardError("morv: cannot create the recording " + recording.animationFile +
                               ": " + why);
            Halt(1);
        }
        animationRecorder = animation.get();
        addRecorder(std::move(animation));
    }
    if (!recording.statsFile.empty()) {
        auto stats = std::make_unique<capture::StatsFrameRecorder>(recording.statsFile);
        if (!stats->open(why)) {
            writeStandardError("morv: cannot create the statistics " + recording.statsFile + ": " +
                               why);
            Halt(1);
        }
        addRecorder(std::move(stats));
    }
    return animationRecorder;
}

void writeRuntimeErrorLine(const std::string& line) {
    screen::putText(line);
    writeAll(STDOUT_FILENO, line);
    frontEnd().runtimeErrorReported(line);
}

// The words of a stop go under the error line on the text screen as well, for
// the front ends that show it.
void writeStopWordsLine(const std::string& line) {
    screen::putText(line);
    writeAll(STDERR_FILENO, line);
}

// A return from main leaves the terminal and the recordings in order as Halt does.
void runExitHooksAtExit() {
    runExitHooks();
}

}  // namespace

void startPlatform(const PlatformOptions& given) {
    PlatformOptions options = given;
    if (const char* fontDirectory = std::getenv("MORV_FONT_DIR")) {
        options.fontDirectory = fontDirectory;
    }
    setFontDirectory(options.fontDirectory);
    setRuntimeErrorWriter(writeRuntimeErrorLine);
    setStopWordsWriter(writeStopWordsLine);
    capture::AnimationFrameRecorder* animation = startRecorders(options);
    setFrontEnd(frontEndFor(options));
    // A front end that watches the run paces it at --speed, which the
    // animation then keeps; an unpaced run is shown at the default rate.
    if (animation != nullptr) {
        animation->setFramesPerSecond(capture::animationRate(options.recording.framesPerSecond,
                                                             runIsWatched() ? options.speed : 0));
    }
    // The recordings are complete before the window waits for its last key.
    addExitHook([] {
        observers::programEnding();
        frontEnd().shutdown();
    });
    // Registered after the hooks exist, so that it runs before they are destroyed.
    std::atexit(runExitHooksAtExit);
}

}  // namespace morv::platform
