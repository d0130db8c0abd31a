// The program's way to the sixel module (see sixel_module.hpp).
#include <string>

#include "platform/front_ends/terminal/sixel_module.hpp"
#include "platform/host/program_module.hpp"

namespace morv::platform {

EncodeSixel sixelEncoder(std::string& whyNot) {
    // Loaded once: every later image finds the encoder, or the same reason.
    static std::string problem;
    static const EncodeSixel loaded = []() -> EncodeSixel {
        void* module = openProgramModule("morv-sixel.so", "sixel", problem);
        return module != nullptr
                   ? programModuleEntryAs<EncodeSixel>(module, SixelModuleEntry, "sixel", problem)
                   : nullptr;
    }();
    if (loaded == nullptr) {
        whyNot = problem;
    }
    return loaded;
}

}  // namespace morv::platform
