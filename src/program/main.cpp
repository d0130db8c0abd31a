#include <cstdlib>

#include "program/program.hpp"

int main(int argc, char** argv) {
    // Through exit, not a return: in the browser, main has long handed control
    // back to the page by the time the game ends, and only exit ends it there.
    std::exit(morv::program::runProgram(argc, argv));
}
