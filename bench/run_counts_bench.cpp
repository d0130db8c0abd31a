// What a watching front end's counts cost a generation: the count of the
// picture a step made, beside one generation of the step itself.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "display/run_counts.hpp"
#include "simulation/world.hpp"

namespace {

using namespace morv::simulation;

// Percent of the field drawn with units of every kind, from a fixed seed.
World makeWorld(int percentUnits) {
    World world;
    world.ruleSet = RuleSet{2, 3, 3, 3, 3, -2, -3, -3, -3, -3};
    std::mt19937 random(2024u);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> unit(1, 4);
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            if (percent(random) < percentUnits) {
                world.currentPicture(x, y) = static_cast<CellState>('0' + unit(random));
            }
        }
    }
    world.nextPicture = world.currentPicture;
    return world;
}

void BM_Generation(benchmark::State& state) {
    const auto start = std::make_unique<World>(makeWorld(static_cast<int>(state.range(0))));
    auto world = std::make_unique<World>();
    for (auto _ : state) {
        world->currentPicture = start->currentPicture;
        world->nextPicture = start->nextPicture;
        runGeneration(*world);
        benchmark::ClobberMemory();
    }
}

void BM_CountGeneration(benchmark::State& state) {
    auto world = std::make_unique<World>(makeWorld(static_cast<int>(state.range(0))));
    computeGeneration(*world);
    for (auto _ : state) {
        benchmark::DoNotOptimize(morv::display::countGeneration(*world));
    }
}

void fields(benchmark::internal::Benchmark* b) {
    b->ArgName("percent_units")->Arg(0)->Arg(5)->Arg(100);
}

}  // namespace

BENCHMARK(BM_Generation)->Apply(fields);
BENCHMARK(BM_CountGeneration)->Apply(fields);
