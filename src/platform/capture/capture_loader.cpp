// The program's way to the capture module: opened with dlopen at the first recording,
// chart or map (see capture_module.hpp).
#include <string>

#include "platform/capture/capture_module.hpp"
#include "platform/host/program_module.hpp"

namespace morv::platform::capture {

const CaptureModule* captureModule(std::string& whyNot) {
    // Loaded once: a second recorder or plot of the run finds it, or the same reason.
    static std::string problem;
    static const CaptureModule* const loaded = []() -> const CaptureModule* {
        void* module = openProgramModule("morv-capture.so", "capture", problem);
        if (module == nullptr) {
            return nullptr;
        }
        const auto entries = programModuleEntryAs<CaptureModuleEntries>(module, CaptureModuleEntry,
                                                                        "capture", problem);
        return entries != nullptr ? entries() : nullptr;
    }();
    if (loaded == nullptr) {
        whyNot = problem;
    }
    return loaded;
}

}  // namespace morv::platform::capture
