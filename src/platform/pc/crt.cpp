/*
 * Carries out the program's screen clearing, key reading, sound and delays through the current
 * front end. Key functions check for Ctrl-Break, then look in the queue, and poll the front end
 * when it is empty, without blocking in KeyPressed. Tones and delays are also reported to the
 * observers.
 */
#include "platform/pc/crt.hpp"

#include "platform/pc/frame.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/pointer.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform {

namespace {

// No key will come any more: a program waiting for one would wait forever, so
// it ends as Ctrl-Break does and a scripted run never hangs.
void endWhenInputEnded() {
    if (keyboard::inputEnded()) {
        writeStopWords(keyboard::whyInputEnded());
        runRescueHook();
        Halt(CtrlBreakExitCode);
    }
}

constexpr std::uint16_t LowestAudibleHz = 19;

}  // namespace

void ClrScr() {
    keyboard::checkBreak();
    screen::clearText();
    frontEnd().textCleared();
}

bool KeyPressed() {
    keyboard::checkBreak();
    frontEnd().pollInput(false);
    // Polling can itself bring in a Ctrl-Break, which must win over a waiting key.
    keyboard::checkBreak();
    if (keyboard::hasKey()) {
        return true;
    }
    endWhenInputEnded();
    return false;
}

void waitForInput() {
    for (;;) {
        keyboard::checkBreak();
        if (keyboard::hasKey() || pointer::hasEvent()) {
            return;
        }
        endWhenInputEnded();
        frontEnd().pollInput(true);
    }
}

char ReadKey() {
    for (;;) {
        keyboard::checkBreak();
        if (keyboard::hasKey()) {
            return static_cast<char>(keyboard::popKey());
        }
        // Tested after the queue, so keys that arrived before the input ended are still delivered.
        endWhenInputEnded();
        frontEnd().pollInput(true);
    }
}

void Sound(std::uint16_t hz) {
    if (hz < LowestAudibleHz) {
        return;
    }
    frontEnd().sound(hz);
    observers::toneChanged(hz);
}

void NoSound() {
    frontEnd().sound(0);
    observers::toneChanged(0);
}

void Delay(std::uint16_t ms) {
    // Observers hear of the delay before it is carried out.
    observers::timePassed(ms);
    frontEnd().delay(ms);
}

}  // namespace morv::platform
