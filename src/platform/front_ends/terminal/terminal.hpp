#pragma once
// The process's terminal and signals, shared by every front end that runs on a
// terminal: raw mode for the keyboard, Ctrl+C as Ctrl-Break, SIGTERM and
// SIGHUP as an orderly end, and the terminal put back on every way out: a
// fatal signal puts it back before its own action (a core where one would be
// written), and Ctrl+Z suspends as full-screen terminal programs do.
#include <string_view>

namespace morv::platform::terminal {

// A front end's hold on the terminal and the signals. The first hold takes
// them over (raw mode only when inputFd is a terminal); the last one released
// gives them back as they were found.
class Hold {
  public:
    explicit Hold(int inputFd);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

// The front ends holding the terminal now.
int holds();

// Puts the terminal back as it was found, now; raw mode is not taken again.
// Safe to call from a signal handler.
void restore();

// The terminal is in raw mode now.
bool raw();

// Ctrl+Z typed in raw mode: the whole job stops as on SIGTSTP.
void suspend();

// True once after the program was continued from a stop: raw mode is back and
// the front ends draw their screen anew.
bool takeRedraw();

// While a system call may wait for long (opening a FIFO that has no other
// end), Ctrl+C and the other signal keys of the terminal work as signals.
void letSignalKeysThrough(bool through);

// The bytes that put a front end's screen back as it was found (the main
// screen, the cursor, the colours): restore() writes them to fd, once, before
// it puts the modes back. An fd of -1 takes them away. At most 255 bytes.
void setLeaveSequence(int fd, std::string_view bytes);

}  // namespace morv::platform::terminal
