#pragma once
// The program entry behind main.
#include "dialogue/command_line.hpp"

namespace morv::program {

// Runs what the command line asks for; returns the exit code when that does not
// end the program itself.
int runProgram(int argc, char** argv);

// The game: the title screen with its tune, playGame, the closing line, exit code 0.
[[noreturn]] void playMorv(const dialogue::CommandLine& commandLine);

}  // namespace morv::program
