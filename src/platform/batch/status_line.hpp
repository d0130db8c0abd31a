#pragma once
// Standard error as the batch commands use it: a status line redrawn in place
// on a terminal, plain lines otherwise.
#include <string_view>

namespace morv::platform {

bool standardErrorIsTerminal();
// The width of the terminal on standard error, 80 when it cannot be asked.
int standardErrorColumns();
// The text exactly as given, no line end added.
void writeToStandardError(std::string_view text);
void writeToStandardOutput(std::string_view text);

}  // namespace morv::platform
