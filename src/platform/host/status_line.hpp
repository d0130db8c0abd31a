#pragma once
// What the batch commands need of the terminal and the machine: a status line
// redrawn in place on a terminal, plain lines otherwise, and the cores to use.
#include <string_view>

namespace morv::platform {

bool standardErrorIsTerminal();
// The width of the terminal on standard error, 80 when it cannot be asked.
int standardErrorColumns();
// The cores this process may run on (its CPU affinity), at least 1.
unsigned usableCores();

// The text exactly as given, no line end added.
void writeToStandardError(std::string_view text);
void writeToStandardOutput(std::string_view text);

}  // namespace morv::platform
