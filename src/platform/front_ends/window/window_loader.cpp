// The window front end is a module of its own, loaded when a window is to open:
// SDL and the libraries it needs cost every start of the program milliseconds,
// which the batch commands and the terminal never use.
#include <memory>
#include <string>

#include "platform/front_ends/window/window_front_end.hpp"
#include "platform/host/program_module.hpp"

namespace morv::platform {

std::unique_ptr<FrontEnd> loadWindowFrontEnd(const WindowOptions& options, std::string& whyNot) {
    if (!hasDisplay(whyNot)) {
        return nullptr;  // nothing to load for
    }
    void* module = openProgramModule("morv-window.so", "window", whyNot);
    if (module == nullptr) {
        return nullptr;
    }
    const auto open =
        programModuleEntryAs<OpenWindowFrontEnd>(module, WindowModuleEntry, "window", whyNot);
    if (open == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<FrontEnd>(open(options, whyNot));
}

}  // namespace morv::platform
