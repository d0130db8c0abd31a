#pragma once
// The program entry behind main.
#include <string>

#include "dialogue/command_line.hpp"

namespace morv::program {

// The program's usage: every command's synopsis, from its option table.
std::string programUsage();

// What `morv --help` prints: the usage, every option of every command, the keys.
std::string programHelp();

// Runs what the command line asks for; returns the exit code when that does not
// end the program itself.
int runProgram(int argc, char** argv);

// The game: the title screen with its tune, playGame, the closing line, exit code 0.
[[noreturn]] void playMorv(const dialogue::CommandLine& commandLine);

}  // namespace morv::program
