#pragma once
// morv lab: the lab on the chosen front end, with a picture opened when one is given.

namespace morv::commands {

int runLabCommand(int argc, char** argv);

}  // namespace morv::commands
