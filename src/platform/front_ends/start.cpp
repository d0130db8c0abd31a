#include "platform/front_ends/start.hpp"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/capture/speaker_recording.hpp"
#include "platform/front_ends/headless_front_end.hpp"
#include "platform/front_ends/window_front_end.hpp"
#include "platform/pc/descriptor_output.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"

namespace morv::platform {

namespace {

// The one place that decides which front end a choice gets.
std::unique_ptr<FrontEnd> frontEndFor(FrontEndChoice choice) {
    std::string whyNot;
    switch (choice) {
        case FrontEndChoice::Window:
            if (auto window = openWindowFrontEnd(whyNot)) {
                return window;
            }
            writeStandardError("morv: " + whyNot);
            Halt(1);
        case FrontEndChoice::Automatic:
            if (auto window = openWindowFrontEnd(whyNot)) {
                return window;
            }
            break;
        case FrontEndChoice::Headless:
            break;
    }
    return std::make_unique<HeadlessFrontEnd>(STDIN_FILENO, STDOUT_FILENO);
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

void startPlatform(const PlatformOptions& options) {
    platformOptions = options;
    if (const char* fontDirectory = std::getenv("MORV_FONT_DIR")) {
        platformOptions.fontDirectory = fontDirectory;
    }
    setRuntimeErrorWriter(writeRuntimeErrorLine);
    if (!platformOptions.audioFile.empty() && !speakerRecording::start(platformOptions.audioFile)) {
        writeStandardError("morv: cannot create the sound recording " + platformOptions.audioFile);
        Halt(1);
    }
    setFrontEnd(frontEndFor(platformOptions.frontEnd));
    addExitHook([] { frontEnd().shutdown(); });
    // Registered after the hooks exist, so that it runs before they are destroyed.
    std::atexit(runExitHooksAtExit);
}

}  // namespace morv::platform
