/*
 * Finds a shared object relative to the running executable, opens it, and looks up functions in it
 * by name. openProgramModule has to succeed first, since its handle is what programModuleEntry
 * searches; both report failure as null with a reason in whyNot.
 */
#include "platform/host/program_module.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <array>

namespace morv::platform {

namespace {

// The folder of the running program: a build tree, or a program moved with its modules.
std::string programFolder() {
    std::array<char, 4096> path{};
    // readlink writes no terminating zero, so the length it returns marks the end of the path.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return {};
    }
    std::string folder(path.data(), static_cast<std::size_t>(length));
    // The slash is kept, so a file name can be appended directly.
    return folder.substr(0, folder.rfind('/') + 1);
}

}  // namespace

void* openProgramModule(std::string_view file, std::string_view what, std::string& whyNot) {
    const std::string programAt = programFolder();
    if (programAt.empty()) {
        whyNot = "cannot find the folder of the program";
        return nullptr;
    }
    std::string problem;
    for (const std::string& folder : {programAt, programAt + MORV_MODULE_DIR_FROM_PROGRAM + "/"}) {
        const std::string path = folder + std::string(file);
        // Only a missing file moves the search on. One that exists but fails to load ends it, so
        // that its own error is what gets reported.
        if (access(path.c_str(), F_OK) != 0) {
            continue;
        }
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return module;
        }
        const char* error = dlerror();
        problem = error != nullptr ? error : path;
        break;
    }
    const std::string named = "the " + std::string(what) + " module";
    whyNot = problem.empty() ? "cannot find " + named + " " + std::string(file)
                             : "cannot load " + named + " (" + problem + ")";
    return nullptr;
}

void* programModuleEntry(void* module, const char* entry, std::string_view what,
                         std::string& whyNot) {
    void* found = dlsym(module, entry);
    if (found == nullptr) {
        whyNot = "the " + std::string(what) + " module has no " + entry;
    }
    return found;
}

}  // namespace morv::platform
