#pragma once
// Ctrl-C and SIGTERM as a request to stop a batch command in order: the first
// one is only noted, so that the command can finish what it holds; a second one
// ends the process at once.
namespace morv::platform {

void catchStopSignals();
// The number of the first stop signal received, 0 while there was none.
int stopSignal();
// Forgets a signal received (for tests).
void clearStopSignal();

}  // namespace morv::platform
