#pragma once
// morv lab [--window | --terminal | --headless] [--palette pc|contrast] [--speed N] [PICTURE]

namespace morv::commands {

int runLabCommand(int argc, char** argv);

}  // namespace morv::commands
