// The browser build has no cairo to draw charts with; the page never runs
// `morv chart`, but should it, the command says why it cannot.
#include "commands/chart_command.hpp"
#include "platform/pc/system.hpp"

namespace morv::commands {

int runChartCommand(int, char**) {
    platform::writeStandardError("morv: charts cannot be drawn in the browser build");
    return 1;
}

}  // namespace morv::commands
