// The cost of recording a run, per generation: the same dense fighting run
// drawn on the screen, with no recorder, with each animation format, with the
// statistics, and with the field cropped and enlarged. Every variant runs the
// same generations from the same field, so their times compare side by side.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "display/board.hpp"
#include "display/run_counts.hpp"
#include "platform/capture/animation.hpp"
#include "platform/capture/stats_file.hpp"
#include "platform/pc/screen.hpp"
#include "simulation/world.hpp"

namespace {

using namespace morv;

constexpr int Generations = 400;

// Goods left, bads right, existence 2..3 and birth 3..6 for both: thousands
// of cells change in every generation and the battle never ends.
std::unique_ptr<simulation::World> fightingWorld() {
    auto world = std::make_unique<simulation::World>();
    world->ruleSet = simulation::RuleSet{2, 3, 3, 6, 4, -2, -3, -3, -6, -4};
    std::mt19937 random(3);
    std::bernoulli_distribution unit(0.4);
    simulation::clearPicture(world->currentPicture);
    for (int x = 20; x <= 80; ++x) {
        for (int y = 20; y <= 80; ++y) {
            if (unit(random)) {
                world->currentPicture(x, y) = x < 50 ? simulation::Good : simulation::Bad;
            }
        }
    }
    world->nextPicture = world->currentPicture;
    return world;
}

void startScreen(const simulation::World& world) {
    static bool started = false;
    if (!started) {
        display::openGraphicsScreen();
        display::createCellSprites();
        started = true;
    }
    display::drawFieldBackground();
    display::redrawWholePicture(world.nextPicture);
    display::drawRunLegend();
}

std::string scratchName(const char* extension) {
    const char* base = std::getenv("TMPDIR");
    return std::string(base != nullptr ? base : "/tmp") + "/morv-bench-" +
           std::to_string(::getpid()) + extension;
}

enum class Recorder { None, Gif, Webp, GifFieldScaled, Stats };

void BM_RunDrawn(benchmark::State& state) {
    const auto kind = static_cast<Recorder>(state.range(0));
    auto world = fightingWorld();
    startScreen(*world);
    std::unique_ptr<platform::capture::AnimationRecorder> animation;
    std::unique_ptr<platform::capture::StatsRecorder> stats;
    std::string file;
    if (kind == Recorder::Gif || kind == Recorder::Webp || kind == Recorder::GifFieldScaled) {
        file = scratchName(kind == Recorder::Webp ? ".webp" : ".gif");
        const bool field = kind == Recorder::GifFieldScaled;
        animation = std::make_unique<platform::capture::AnimationRecorder>(
            platform::capture::AnimationOptions{
                file, field ? platform::capture::Crop::Field : platform::capture::Crop::Screen,
                field ? 2 : 1, 30});
        animation->open();
        animation->addScreen(platform::screen::framebuffer.data());
    } else if (kind == Recorder::Stats) {
        file = scratchName(".csv");
        stats = std::make_unique<platform::capture::StatsRecorder>(file);
        stats->open();
        stats->begin(display::describeRules(*world));
    }
    std::int64_t generation = 0;
    for (auto _ : state) {
        platform::GenerationCounts counts;
        simulation::runGeneration(*world, [&](const simulation::World& w) {
            display::redrawChangedCells(w);
            if (stats) {
                counts = display::countGeneration(w);
            }
        });
        ++generation;
        if (animation) {
            animation->addScreen(platform::screen::framebuffer.data());
        }
        if (stats) {
            stats->add(platform::capture::statsOf(generation, counts));
        }
    }
    // Completing the file belongs to the cost: the WebP encoder assembles it there.
    if (animation) {
        animation->finish();
    }
    if (stats) {
        stats->finish();
    }
    if (!file.empty()) {
        state.counters["file_kB"] =
            static_cast<double>(::access(file.c_str(), F_OK) == 0 ? std::filesystem::file_size(file)
                                                                  : 0) /
            1000.0;
        ::unlink(file.c_str());
    }
}

BENCHMARK(BM_RunDrawn)
    ->ArgName("recorder")
    ->Arg(static_cast<int>(Recorder::None))
    ->Arg(static_cast<int>(Recorder::Gif))
    ->Arg(static_cast<int>(Recorder::Webp))
    ->Arg(static_cast<int>(Recorder::GifFieldScaled))
    ->Arg(static_cast<int>(Recorder::Stats))
    ->Iterations(Generations)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
