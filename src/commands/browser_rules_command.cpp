// The browser build has no standard output to list rule sets on; the page never
// runs `morv rules`, but should it, the command says why it cannot.
#include "commands/rules_command.hpp"
#include "platform/pc/system.hpp"

namespace morv::commands {

int runRulesCommand(int, char**) {
    platform::writeStandardError("morv: the rule sets are listed by the desktop program");
    return 1;
}

}  // namespace morv::commands
