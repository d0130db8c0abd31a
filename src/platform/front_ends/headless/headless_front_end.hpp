#pragma once
// The front end of terminals, scripts and pipes: text to standard output as
// written (UTF-8), keys from standard input (UTF-8 and terminal sequences,
// see terminal_input.hpp).
#include <cstdint>
#include <optional>

#include "platform/front_ends/terminal/terminal.hpp"
#include "platform/front_ends/terminal/terminal_input.hpp"
#include "platform/pc/front_end.hpp"

namespace morv::platform {

class HeadlessFrontEnd final : public FrontEnd {
  public:
    // A terminal as input is put in raw mode until shutdown.
    explicit HeadlessFrontEnd(int inputFd = 0, int outputFd = 1);

    void textWritten(std::string_view text) override;
    void textCleared() override;
    void displayModeChanged() override;
    void graphicsDrawn() override {}
    void pollInput(bool wait) override;
    void sound(std::uint16_t) override {}
    void delay(std::uint16_t ms) override;
    void shutdown() override;
    void systemCallMayWait(bool waiting) override { terminal::letSignalKeysThrough(waiting); }

  private:
    // The text screen anew, after the program was continued from a stop.
    void redraw();
    void deliver(const std::vector<Key>& keys);
    void flushParser();
    // Reads what is there; false when input has ended.
    bool readAvailable();
    void clearTerminalScreen();

    terminal::Hold terminal_;
    int inputFd_;
    int outputFd_;
    bool outputIsTerminal_;
    terminal::InputParser parser_;
    std::int64_t sequenceDeadlineMs_ = 0;
};

}  // namespace morv::platform
