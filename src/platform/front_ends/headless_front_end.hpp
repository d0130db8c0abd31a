#pragma once
// The front end of terminals, scripts and pipes: text to standard output as
// written, keys from standard input one byte a key, terminal sequences for the
// keys without a character.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/front_end.hpp"

namespace morv::platform {

// One PC key (a character, or a key without a character by its scan code), or
// Ctrl-Break, as decoded from the bytes of standard input.
struct DecodedKey {
    enum class Kind { Character, Extended, CtrlBreak };
    Kind kind = Kind::Character;
    std::uint8_t code = 0;

    friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

// What the decoder holds between bytes: the bytes after an ESC that may still
// become a known sequence, and whether the last byte was a carriage return
// (so that "\r\n" is one Enter).
struct KeyDecoder {
    bool inEscape = false;
    std::string escapeBytes;
    bool afterCarriageReturn = false;
};

// Feeds one byte; returns the keys it completes.
std::vector<DecodedKey> decodeByte(KeyDecoder& decoder, std::uint8_t byte);

// No more bytes are coming soon: a sequence begun stands for Esc and its bytes.
std::vector<DecodedKey> flushDecoder(KeyDecoder& decoder);

// The decoder waits for the rest of an escape sequence.
bool decoderPending(const KeyDecoder& decoder);

class HeadlessFrontEnd final : public FrontEnd {
  public:
    // A terminal as input is put in raw mode until shutdown.
    explicit HeadlessFrontEnd(int inputFd = 0, int outputFd = 1);
    ~HeadlessFrontEnd() override;

    void textWritten(std::string_view text) override;
    void textCleared() override;
    void displayModeChanged() override;
    void graphicsDrawn() override {}
    void pollInput(bool wait) override;
    void sound(std::uint16_t) override {}
    void delay(std::uint16_t ms) override;
    void shutdown() override;

  private:
    void deliver(const std::vector<DecodedKey>& keys);
    // Reads what is there; false when input has ended.
    bool readAvailable();
    void clearTerminalScreen();

    int inputFd_;
    int outputFd_;
    bool outputIsTerminal_;
    KeyDecoder decoder_;
    std::int64_t escapeDeadlineMs_ = 0;
};

}  // namespace morv::platform
