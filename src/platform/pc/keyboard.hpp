#pragma once
// The queue of PC keys between the front end and the program: a character, or 0
// followed by the PC scan code of a key without a character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morv::platform {

// One key as a front end takes it in: a character, a key without a character
// (by its scan code), or Ctrl-Break.
struct Key {
    enum class Kind { Character, Extended, CtrlBreak };
    Kind kind = Kind::Character;
    std::uint8_t code = 0;

    static constexpr Key character(std::uint8_t code) { return {Kind::Character, code}; }
    static constexpr Key extended(std::uint8_t scanCode) { return {Kind::Extended, scanCode}; }
    static constexpr Key ctrlBreak() { return {Kind::CtrlBreak, 0}; }

    friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace morv::platform

namespace morv::platform::keyboard {

// The one way a front end's keys go into the queue.
void deliver(const Key& key);

void pushKey(std::uint8_t character);
void pushExtendedKey(std::uint8_t scanCode);

// A key that goes ahead of every key already waiting.
void pushKeyFirst(std::uint8_t character);

// Ctrl-Break: the program ends with exit code 255 at the next keyboard read or
// screen output. Closing the window counts as Ctrl-Break and says so.
enum class BreakCause { CtrlBreak, WindowClosed };
void pushCtrlBreak(BreakCause cause = BreakCause::CtrlBreak);

// A request from outside to end (SIGTERM, SIGHUP): like Ctrl-Break the program
// ends at the next keyboard read or screen output, through the exit hooks, and
// then dies by that signal. Safe to call from a signal handler.
void requestTermination(int signalNumber);
bool terminationPending();

// No key will ever come again (standard input ended, the window closed): a
// program that needs one then ends as Ctrl-Break does.
void endOfInput(std::string_view why = "standard input ended while a key was needed");
// In words, for the line the program ends with.
const std::string& whyInputEnded();

bool hasKey();
std::uint8_t popKey();

// A front end takes in no more while this many keys wait, and reads on once
// they are taken: typed-ahead input waits in its pipe or terminal, not here.
constexpr std::size_t WaitingKeysWanted = 256;
std::size_t waitingKeys();
// True for a pending Ctrl-Break or termination request.
bool breakPending();
bool inputEnded();

// Ends the program with exit code 255 when Ctrl-Break is pending, or by the
// signal of a pending termination request.
void checkBreak();

}  // namespace morv::platform::keyboard
