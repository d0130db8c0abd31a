// The entry of the capture module (see capture_module.hpp).
#include "platform/capture/capture_module.hpp"

#include <type_traits>

#include "platform/capture/plot_surface.hpp"
#include "platform/capture/population_chart.hpp"

// C linkage keeps the name unmangled, so that the loader can look it up by the string
// CaptureModuleEntry.
extern "C" __attribute__((visibility("default"))) const morv::platform::capture::CaptureModule*
morvCaptureModule() {
    namespace capture = morv::platform::capture;
    // The loader asks for the symbol as this type, so a signature changed on one side only stops
    // the build here.
    static_assert(std::is_same_v<decltype(&morvCaptureModule), capture::CaptureModuleEntries>);
    // Static, because callers keep the pointer after the return.
    static constexpr capture::CaptureModule entries{
        .makeGifEncoder = capture::makeGifEncoder,
        .makeWebpEncoder = capture::makeWebpEncoder,
        .drawPopulationChart = capture::drawPopulationChart,
        .drawOutcomeMap = capture::drawOutcomeMap,
        .releasePlotResources = capture::releasePlotResources,
    };
    return &entries;
}
