#include "platform/front_ends/start.hpp"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/capture/screenshot.hpp"
#include "platform/capture/speaker_recording.hpp"
#include "platform/front_ends/headless_front_end.hpp"
#include "platform/front_ends/window_front_end.hpp"
#include "platform/pc/descriptor_output.hpp"
#include "platform/pc/frame.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {

namespace {

bool displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

// The one place that decides which front end a choice gets.
std::unique_ptr<FrontEnd> frontEndFor(const PlatformOptions& options) {
    const WindowOptions windowOptions{options.speed, options.mute, options.fontDirectory};
    std::string whyNot;
    switch (options.frontEnd) {
        case FrontEndChoice::Window:
            if (auto window = loadWindowFrontEnd(windowOptions, whyNot)) {
                return window;
            }
            writeStandardError("morv: " + whyNot);
            Halt(1);
        case FrontEndChoice::Automatic:
            if (auto window = loadWindowFrontEnd(windowOptions, whyNot)) {
                return window;
            }
            // Without a display named the terminal is the natural choice; with
            // one, the user expected a window and learns why there is none.
            if (displayNamed()) {
                writeStandardError("morv: " + whyNot + "; running headless");
            }
            break;
        case FrontEndChoice::Headless:
            break;
    }
    return std::make_unique<HeadlessFrontEnd>(STDIN_FILENO, STDOUT_FILENO);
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

void startRecorders(const PlatformOptions& options) {
    if (!options.audioFile.empty()) {
        auto speaker = std::make_unique<capture::SpeakerRecorder>(options.audioFile);
        if (!speaker->recording()) {
            writeStandardError("morv: cannot create the sound recording " + options.audioFile);
            Halt(1);
        }
        addRecorder(std::move(speaker));
    }
    if (!options.screenshotFile.empty()) {
        addRecorder(std::make_unique<capture::ScreenshotRecorder>(options.screenshotFile));
    }
}

void writeRuntimeErrorLine(const std::string& line) {
    screen::putText(line);
    writeAll(STDOUT_FILENO, line);
    frontEnd().runtimeErrorReported(line);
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
    startRecorders(options);
    setFrontEnd(frontEndFor(options));
    // The recordings are complete before the window waits for its last key.
    addExitHook([] {
        observers::programEnding();
        frontEnd().shutdown();
    });
    // Registered after the hooks exist, so that it runs before they are destroyed.
    std::atexit(runExitHooksAtExit);
}

}  // namespace morv::platform
