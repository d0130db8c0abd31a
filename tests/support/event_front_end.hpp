#pragma once
// A front end for the dialogue tests: keeps the text written, the speaker's
// tones and delays in order, and can type a key once a number of delays have
// passed (a key pressed while the tune plays).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/front_end.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"

namespace morv::testing {

struct SpeakerEvent {
    enum class Kind { Tone, Delay } kind;
    std::uint16_t value;
    friend bool operator==(const SpeakerEvent&, const SpeakerEvent&) = default;
};

inline SpeakerEvent tone(std::uint16_t hz) {
    return {SpeakerEvent::Kind::Tone, hz};
}
inline SpeakerEvent wait(std::uint16_t ms) {
    return {SpeakerEvent::Kind::Delay, ms};
}

class EventFrontEnd final : public platform::FrontEnd {
  public:
    std::string transcript;
    std::vector<SpeakerEvent> events;
    int delays = 0;
    // Typed after this many delays; -1 types nothing.
    int typeAfterDelays = -1;
    std::string keysToType;

    void textWritten(std::string_view text) override { transcript += text; }
    void textCleared() override {}
    void displayModeChanged() override {}
    void graphicsDrawn() override {}
    void pollInput(bool wait) override {
        if (wait && !platform::keyboard::hasKey()) {
            platform::Halt(platform::CtrlBreakExitCode);  // the test gave too few keys
        }
    }
    void sound(std::uint16_t hz) override { events.push_back(tone(hz)); }
    void delay(std::uint16_t ms) override {
        events.push_back(wait(ms));
        if (++delays == typeAfterDelays) {
            for (char c : keysToType) {
                platform::keyboard::pushKey(static_cast<std::uint8_t>(c));
            }
        }
    }
};

// Installs an event front end for one test, with an empty keyboard queue.
class EventConsole {
  public:
    EventConsole() {
        while (platform::keyboard::hasKey()) {
            platform::keyboard::popKey();
        }
        auto owned = std::make_unique<EventFrontEnd>();
        frontEnd = owned.get();
        platform::setFrontEnd(std::move(owned));
    }
    ~EventConsole() { platform::setFrontEnd(nullptr); }
    EventConsole(const EventConsole&) = delete;
    EventConsole& operator=(const EventConsole&) = delete;

    // Each character becomes one key; '\r' is Enter.
    static void type(std::string_view keys) {
        for (char c : keys) {
            platform::keyboard::pushKey(static_cast<std::uint8_t>(c));
        }
    }

    EventFrontEnd* frontEnd;
};

}  // namespace morv::testing
