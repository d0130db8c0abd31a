#pragma once
// A front end for tests: keeps every text written to the screen and delivers
// only the keys a test pushed beforehand; waiting for one more ends the program
// as an ended input does.
#include <memory>
#include <string>
#include <string_view>

#include "platform/pc/front_end.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"

namespace morv::testing {

class RecordingFrontEnd final : public platform::FrontEnd {
  public:
    explicit RecordingFrontEnd(std::string& transcript) : transcript_(transcript) {}

    void textWritten(std::string_view text) override { transcript_ += text; }
    void textCleared() override {}
    void displayModeChanged() override {}
    void graphicsDrawn() override {}
    void pollInput(bool wait) override {
        if (wait && !platform::keyboard::hasKey()) {
            platform::Halt(platform::CtrlBreakExitCode);
        }
    }
    void sound(std::uint16_t) override {}
    void delay(std::uint16_t) override {}

  private:
    std::string& transcript_;
};

// Installs a recording front end for one test and the silent stand-in after it.
class RecordedConsole {
  public:
    RecordedConsole() { platform::setFrontEnd(std::make_unique<RecordingFrontEnd>(transcript)); }
    ~RecordedConsole() { platform::setFrontEnd(nullptr); }
    RecordedConsole(const RecordedConsole&) = delete;
    RecordedConsole& operator=(const RecordedConsole&) = delete;

    // Each character becomes one key; '\r' is Enter.
    static void type(std::string_view keys) {
        for (char c : keys) {
            platform::keyboard::pushKey(static_cast<std::uint8_t>(c));
        }
    }

    std::string transcript;
};

}  // namespace morv::testing
