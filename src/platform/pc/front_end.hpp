#pragma once
// What shows the screen model, delivers keys and plays the speaker. The rest of
// the system never knows which front end runs.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pc/frame.hpp"

namespace morv::platform {

// A front end observes the frames of the run (see frame.hpp): it presents each
// one that changed the screen and keeps the pace the user asked for.
class FrontEnd : public FrameObserver {
  public:
    // The text screen model has just received this text.
    virtual void textWritten(std::string_view text) = 0;
    // The text screen has just been blanked.
    virtual void textCleared() = 0;
    // screen::displayMode has just changed, or graphics mode was entered again.
    virtual void displayModeChanged() = 0;
    // Pixels of the graphics screen have changed; cheap, called for every drawing.
    virtual void graphicsDrawn() = 0;

    // Takes in what the user did: keys go into the keyboard queue, pointer
    // events into theirs. Without wait it only polls and never blocks; with
    // wait set, it returns only once a key or a pointer event is queued,
    // Ctrl-Break is pending or input has ended.
    virtual void pollInput(bool wait) = 0;

    // The speaker's tone, 0 for silence.
    virtual void sound(std::uint16_t hz) = 0;
    // Waits that many milliseconds, staying responsive.
    virtual void delay(std::uint16_t ms) = 0;

    // Someone watches the run here, so a key pauses even a counted run.
    virtual bool watchesRun() const { return false; }

    // The run-time error line, after it went to standard output.
    virtual void runtimeErrorReported(const std::string& line) { (void)line; }

    // A system call may wait for long now (a FIFO opened without its other
    // end), or has stopped waiting: Ctrl-C must still end the program then.
    virtual void systemCallMayWait(bool waiting) { (void)waiting; }

    // The program is about to end; leave the terminal or the window as found.
    virtual void shutdown() {}
};

// At the end of the program a window keeps its last screen until a key is
// pressed, so that the closing line can be read; a program that ends because
// the user asked it to (the lab's quit) closes at once.
inline bool keepScreenAtEnd = true;

// The front end in use; set by startPlatform.
FrontEnd& frontEnd();
void setFrontEnd(std::unique_ptr<FrontEnd> frontEnd);

}  // namespace morv::platform
