#pragma once
// The keys in the bytes a terminal sends: UTF-8 text, control bytes, and the
// ECMA-48 escape sequences (CSI "ESC [", SS3 "ESC O") of the keys without a
// character, with their modifiers. Scripts and pipes send the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/code_page.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/pointer.hpp"

namespace morv::platform::terminal {

// Takes bytes as they come, in pieces of any size, and gives PC keys:
// - text is UTF-8 and becomes code page 850 characters; a character that code
//   page 850 lacks, and broken UTF-8, give no key;
// - "\r", "\n" and "\r\n" are Enter; DEL and BS Backspace; ETX (Ctrl+C)
//   Ctrl-Break; NUL (Ctrl+Space, Ctrl+@) the PC's Ctrl+@, 0 then 3; the other
//   control bytes are their characters, Tab among them;
// - an escape sequence is taken whole: a known one gives its PC key (arrows
//   also in application-cursor mode, Ctrl/Alt/Shift forms, F1..F12, Shift+Tab),
//   an unknown one gives nothing;
// - ESC followed by anything that starts no sequence is Esc, then that;
// - a mouse report in the SGR form ("ESC [ < b ; x ; y M", "... m" for a
//   release, sent while a front end has mouse reporting on) gives no key: the
//   wheel's notches in it are counted for takeWheelNotches, a press, a motion
//   with a button held and a release are kept for takeMouseReports;
// - the terminal's answer to the question whether it knows the SGR-pixels
//   report form ("ESC [ ? 1016 ; n $ y") gives no key either, and is kept.
class InputParser {
  public:
    // One byte; the keys it completes are appended.
    void feed(std::uint8_t byte, std::vector<Key>& keys);
    // No more bytes are coming soon: an ESC alone is Esc, a sequence or a
    // character begun is dropped.
    void flush(std::vector<Key>& keys);
    // Waiting for the rest of an escape sequence or of a character.
    bool pending() const;
    // The wheel's notches since the last call: away from the user positive,
    // towards the user negative.
    int takeWheelNotches();
    // The button reports since the last call, in order. Their x and y are the
    // report's column and row counted from 0 (pixels in the SGR-pixels form).
    std::vector<pointer::PointerEvent> takeMouseReports();
    // The terminal said it knows the SGR-pixels form.
    bool pixelReportsOffered() const { return pixelReportsOffered_; }

  private:
    enum class State { Ground, Escape, Csi, LinuxFunctionKey, Ss3 };

    void ground(std::uint8_t byte, std::vector<Key>& keys);
    // Inside a sequence: false when the byte cannot belong to it.
    bool collect(std::uint8_t byte);
    void finishCsi(std::uint8_t final, std::vector<Key>& keys);
    void finishMouseReport(std::uint8_t final);
    void finishModeReport(std::uint8_t final);
    void finishSs3(std::uint8_t final, std::vector<Key>& keys) const;

    State state_ = State::Ground;
    std::string parameters_;  // parameter and intermediate bytes of the sequence
    bool afterCarriageReturn_ = false;
    int wheelNotches_ = 0;
    std::vector<pointer::PointerEvent> mouseReports_;
    bool pixelReportsOffered_ = false;
    codePage::Utf8Decoder utf8_;
};

}  // namespace morv::platform::terminal
