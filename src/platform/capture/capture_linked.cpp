// The capture module's code linked into the program that uses it, as the tests and
// benches have it: no dlopen, the same entries.
#include <string>

#include "platform/capture/capture_module.hpp"

extern "C" const morv::platform::capture::CaptureModule* morvCaptureModule();

namespace morv::platform::capture {

const CaptureModule* captureModule(std::string&) {
    return morvCaptureModule();
}

}  // namespace morv::platform::capture
