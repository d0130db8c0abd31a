// The browser build runs one field in a page, with no cores to spread runs over
// and no files to keep tables in; should the sweep commands be asked for, they
// say why they cannot run.
#include "commands/sweep_command.hpp"
#include "commands/sweep_table_commands.hpp"
#include "platform/pc/system.hpp"

namespace morv::commands {

namespace {

int notInTheBrowser() {
    platform::writeStandardError("morv: sweeps cannot run in the browser build");
    return 1;
}

}  // namespace

int runSweepCommand(int, char**) {
    return notInTheBrowser();
}

int runSweepMergeCommand(int, char**) {
    return notInTheBrowser();
}

int runSweepStartCommand(int, char**) {
    return notInTheBrowser();
}

int runSweepMapCommand(int, char**) {
    return notInTheBrowser();
}

}  // namespace morv::commands
