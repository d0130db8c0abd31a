#pragma once
// What the batch commands need of the terminal and the machine: a status line
// redrawn in place on a terminal, plain lines otherwise, and the cores to use.
#include <cstdint>
#include <string>
#include <string_view>

namespace morv::platform {

bool standardErrorIsTerminal();
// The width of the terminal on standard error, 80 when it cannot be asked.
int standardErrorColumns();
// The cores this process may run on (its CPU affinity), at least 1.
unsigned usableCores();
// The machine's memory in bytes, 0 when it cannot be asked.
std::uint64_t physicalMemoryBytes();

// Text for a terminal that may come from a file or a table (a name, a line):
// control characters (C0, DEL, C1) and bytes that are no UTF-8 shown as \xNN
// or \u00NN, a backslash as \\, so that nothing in it reaches the terminal as
// a command.
std::string printable(std::string_view text);

// The text exactly as given, no line end added.
void writeToStandardError(std::string_view text);
void writeToStandardOutput(std::string_view text);

}  // namespace morv::platform
