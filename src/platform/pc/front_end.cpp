#include "platform/pc/front_end.hpp"

#include "platform/pc/keyboard.hpp"

namespace morv::platform {

namespace {

// Stands in until startPlatform chooses a front end, so that the facilities can
// be used (and tested) without one: it shows nothing and delivers no key.
class NoFrontEnd final : public FrontEnd {
  public:
    void textWritten(std::string_view) override {}
    void textCleared() override {}
    void displayModeChanged() override {}
    void graphicsDrawn() override {}
    // Nothing will ever deliver a key, so a wait ends as an ended input does.
    void pollInput(bool wait) override {
        if (wait) {
            keyboard::endOfInput();
        }
    }
    void sound(std::uint16_t) override {}
    void delay(std::uint16_t) override {}
};

std::unique_ptr<FrontEnd>& current() {
    static std::unique_ptr<FrontEnd> frontEnd = std::make_unique<NoFrontEnd>();
    return frontEnd;
}

}  // namespace

FrontEnd& frontEnd() {
    return *current();
}

void setFrontEnd(std::unique_ptr<FrontEnd> frontEnd) {
    current() = frontEnd ? std::move(frontEnd) : std::make_unique<NoFrontEnd>();
}

}  // namespace morv::platform
