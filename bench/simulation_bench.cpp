// Generations per second of the simulation on three kinds of field.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include <memory>

#include "simulation/world.hpp"

namespace {

using namespace morv::simulation;

enum class Field { Empty, Sparse, Dense };

// Fixed seeds, so that every run measures the same fields.
Picture makeField(Field kind) {
    Picture p;
    p.cells.fill(Empty);
    std::mt19937 random(kind == Field::Sparse ? 1989u : 2024u);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> side(0, 1);
    std::uniform_int_distribution<int> state(0, 4);
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            switch (kind) {
                case Field::Empty:
                    break;
                case Field::Sparse:
                    if (percent(random) < 5) {
                        p(x, y) = side(random) == 0 ? Good : Bad;
                    }
                    break;
                case Field::Dense:
                    p(x, y) = static_cast<CellState>('0' + state(random));
                    break;
            }
        }
    }
    return p;
}

// Existence 2 3, birth 3 3, military 3 for both sides, stored as the set-up stores them.
void useBenchmarkRules(World& world) {
    world.ruleSet = RuleSet{2, 3, 3, 3, 3, -2, -3, -3, -3, -3};
    world.insurrectionOff = false;
}

std::int64_t unitsOn(const Picture& p) {
    std::int64_t units = 0;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            units += p(x, y) != Empty ? 1 : 0;
        }
    }
    return units;
}

// One step from the same starting field every time: the cost of the field as drawn.
void BM_GenerationFromStart(benchmark::State& state) {
    const Picture start = makeField(static_cast<Field>(state.range(0)));
    auto world = std::make_unique<World>();
    useBenchmarkRules(*world);
    for (auto _ : state) {
        world->currentPicture = start;
        computeGeneration(*world);
        benchmark::DoNotOptimize(world->nextPicture.cells.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["units"] = static_cast<double>(unitsOn(start));
}

// The run loop without the screen: step and commit, the field evolving. Random
// fields settle or die out within a few hundred generations, so every run
// starts again from the same field and measures its first generations.
constexpr int RunLength = 10;

void BM_RunLoop(benchmark::State& state) {
    const Picture start = makeField(static_cast<Field>(state.range(0)));
    auto world = std::make_unique<World>();
    useBenchmarkRules(*world);
    std::int64_t unitsAtEnd = 0;
    for (auto _ : state) {
        world->currentPicture = start;
        world->nextPicture = start;
        for (int generation = 0; generation < RunLength; ++generation) {
            runGeneration(*world);
        }
        benchmark::ClobberMemory();
    }
    unitsAtEnd = unitsOn(world->currentPicture);
    state.SetItemsProcessed(state.iterations() * RunLength);
    state.counters["units_after_run"] = static_cast<double>(unitsAtEnd);
}

void fields(benchmark::internal::Benchmark* b) {
    b->ArgName("field");
    b->Arg(static_cast<int>(Field::Empty));
    b->Arg(static_cast<int>(Field::Sparse));
    b->Arg(static_cast<int>(Field::Dense));
}

}  // namespace

BENCHMARK(BM_GenerationFromStart)->Apply(fields);
BENCHMARK(BM_RunLoop)->Apply(fields);
