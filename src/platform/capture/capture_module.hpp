#pragma once
// The recorders' and plots' code that needs giflib, libwebp and cairo (and through cairo
// fontconfig, freetype and the X libraries) is the module morv-capture.so, loaded only
// when an animation is recorded or a chart or an outcome map drawn: every other start of
// the program, morv step among them, loads none of those libraries.
#include <memory>
#include <string>

#include "platform/capture/animation.hpp"
#include "platform/capture/outcome_map.hpp"
#include "platform/capture/population_chart.hpp"
#include "platform/capture/stats_file.hpp"

namespace morv::platform::capture {

// What the module offers: the encoders and plots of animation.hpp, population_chart.hpp
// and outcome_map.hpp.
struct CaptureModule {
    std::unique_ptr<AnimationEncoder> (*makeGifEncoder)(int width, int height, OutputFile& out);
    std::unique_ptr<AnimationEncoder> (*makeWebpEncoder)(int width, int height, OutputFile& out);
    bool (*drawPopulationChart)(const StatsTable& table, const ChartView& view,
                                const std::string& path, std::string& why);
    bool (*drawOutcomeMap)(const OutcomeMap& map, const std::string& path, std::string& why);
    void (*releasePlotResources)();
};

// The module's one exported function, which gives its entries.
using CaptureModuleEntries = const CaptureModule* (*)();
constexpr const char* CaptureModuleEntry = "morvCaptureModule";

// The module, loaded at the first call and kept for the run (capture_loader.cpp); the
// tests and benches have its code linked in (capture_linked.cpp). Null, with whyNot
// saying why in one line, when it cannot be loaded.
const CaptureModule* captureModule(std::string& whyNot);

}  // namespace morv::platform::capture
