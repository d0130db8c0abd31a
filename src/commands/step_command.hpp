#pragma once
// `morv step [--no-insurrection] --generations N IN OUT`: the simulation
// without a screen, from one picture file to another.

namespace morv::commands {

// argv[0] is "step". Returns 0 after writing OUT, 64 after a line saying what is
// wrong and the usage line on standard error; a file that cannot be read or
// written ends the program with the run-time error stop.
int runStepCommand(int argc, char** argv);

}  // namespace morv::commands
