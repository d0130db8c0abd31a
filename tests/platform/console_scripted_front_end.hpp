#pragma once
// A front end for tests of the console: keys come from a script, one at each
// poll, and what the console shows is collected.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pc/front_end.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/line_input.hpp"

namespace morv::platform::testing {

class ScriptedFrontEnd final : public FrontEnd {
  public:
    explicit ScriptedFrontEnd(std::string keys) : keys_(std::move(keys)) {}

    void textWritten(std::string_view text) override { output += text; }
    void textCleared() override { output += "<clear>"; }
    void displayModeChanged() override {}
    void graphicsDrawn() override {}
    void pollInput(bool wait) override {
        if (next_ < keys_.size()) {
            keyboard::pushKey(static_cast<std::uint8_t>(keys_[next_++]));
        } else if (wait) {
            keyboard::endOfInput();  // a script used up ends the test program
        }
    }
    void sound(std::uint16_t) override {}
    void delay(std::uint16_t) override {}

    bool scriptUsedUp() const { return next_ == keys_.size(); }

    std::string output;

  private:
    std::string keys_;
    std::size_t next_ = 0;
};

inline void forgetKeys() {
    while (keyboard::hasKey()) {
        keyboard::popKey();
    }
    lineInput::discard();
}

// Installs a scripted front end with these keys; the test reads through it.
inline ScriptedFrontEnd& typeKeys(std::string keys) {
    forgetKeys();
    auto frontEnd = std::make_unique<ScriptedFrontEnd>(std::move(keys));
    auto& scripted = *frontEnd;
    setFrontEnd(std::move(frontEnd));
    return scripted;
}

}  // namespace morv::platform::testing
