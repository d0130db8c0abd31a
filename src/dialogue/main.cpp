/*
 * Hands the command line to runProgram, whose result becomes the exit code.
 */
#include "dialogue/program.hpp"

int main(int argc, char** argv) {
    return morv::dialogue::runProgram(argc, argv);
}
