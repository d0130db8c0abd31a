// The window front end is a module of its own, loaded when a window is to open:
// SDL and the libraries it needs cost every start of the program milliseconds,
// which the batch commands and the terminal never use.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>

#include "platform/front_ends/window_front_end.hpp"

namespace morv::platform {

namespace {

constexpr const char* ModuleFile = "morv-window.so";

// The folder of the running program: a build tree, or a program moved with its module.
std::string programFolder() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return {};
    }
    std::string folder(path.data(), static_cast<std::size_t>(length));
    return folder.substr(0, folder.rfind('/') + 1);
}

// The first module found: beside the program (a build tree), then where an install puts it,
// found from the program's own folder so that any prefix and the package work alike.
void* loadModule(std::string& whyNot) {
    std::string problem;
    const std::string programAt = programFolder();
    if (programAt.empty()) {
        whyNot = "cannot find the folder of the program";
        return nullptr;
    }
    for (const std::string& folder : {programAt, programAt + MORV_MODULE_DIR_FROM_PROGRAM + "/"}) {
        const std::string path = folder + ModuleFile;
        if (access(path.c_str(), F_OK) != 0) {
            continue;
        }
        // Kept for the rest of the run: the front end's code lives in it.
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return module;
        }
        const char* error = dlerror();
        problem = error != nullptr ? error : path;
        break;
    }
    whyNot = problem.empty() ? std::string("cannot find the window module ") + ModuleFile
                             : "cannot load the window module (" + problem + ")";
    return nullptr;
}

}  // namespace

std::unique_ptr<FrontEnd> loadWindowFrontEnd(const WindowOptions& options, std::string& whyNot) {
    if (!hasDisplay(whyNot)) {
        return nullptr;  // nothing to load for
    }
    void* module = loadModule(whyNot);
    if (module == nullptr) {
        return nullptr;
    }
    auto open = reinterpret_cast<OpenWindowFrontEnd>(dlsym(module, WindowModuleEntry));
    if (open == nullptr) {
        whyNot = std::string("the window module has no ") + WindowModuleEntry;
        return nullptr;
    }
    return std::unique_ptr<FrontEnd>(open(options, whyNot));
}

}  // namespace morv::platform
