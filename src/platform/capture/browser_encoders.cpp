// The browser build has neither giflib, libwebp nor cairo, and no capture module. The page
// never asks for an animation, but should one be asked for, it fails with a reason instead
// of leaving an empty file.
#include "platform/capture/capture_module.hpp"

namespace morv::platform::capture {

const CaptureModule* captureModule(std::string& whyNot) {
    whyNot = "animations cannot be recorded in the browser build";
    return nullptr;
}

}  // namespace morv::platform::capture
