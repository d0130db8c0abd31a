// Runs and generations of a sweep per second: one worker, every core as threads of one
// process, and every core as independent processes, side by side on the same
// runs, so that the threads' share of what the cores can give shows directly.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <variant>
#include <vector>

#include "commands/ordered_runner.hpp"
#include "commands/sweep_command.hpp"
#include "commands/sweep_options.hpp"
#include "platform/host/status_line.hpp"
#include "simulation/fate.hpp"
#include "simulation/random_field.hpp"

namespace {

using namespace morv;

// The default sweep, as `morv sweep table.csv` runs it.
const commands::SweepOptions& defaultSweep() {
    static const commands::SweepOptions options = [] {
        auto parsed = commands::parseSweepOptions({"table.csv"});
        return std::get<commands::SweepOptions>(parsed);
    }();
    return options;
}

// A spread of run numbers over the whole default space, the same every time.
std::uint64_t sampleRun(std::uint64_t i) {
    return i * 7919 % *defaultSweep().space.runCount();
}

unsigned cores() {
    return platform::usableCores();
}

constexpr std::uint64_t RunsPerCore = 16;

void countRate(benchmark::State& state, const char* name, std::uint64_t total) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

// The sweep's own runner: threads in one process, rows handed on in order;
// with one thread, the rate of a single worker.
void BM_SweepThreads(benchmark::State& state) {
    const unsigned threads = state.range(0) == 0 ? cores() : static_cast<unsigned>(state.range(0));
    const std::uint64_t runs = RunsPerCore * cores();
    std::uint64_t total = 0;
    std::atomic<std::uint64_t> generations = 0;
    for (auto _ : state) {
        commands::OrderedJobs jobs;
        jobs.count = runs;
        jobs.threads = threads;
        jobs.makeWorker = [&generations] {
            auto world = std::make_shared<simulation::World>();
            return [world, &generations](std::uint64_t job) {
                const auto row = commands::runSweepRun(defaultSweep(), sampleRun(job), *world);
                generations += row.fate.lastGeneration;
                return persistence::formatSweepRow(row);
            };
        };
        jobs.handOn = [](std::uint64_t, const std::string&) { return true; };
        total += commands::runOrderedJobs(jobs).progress.finished;
    }
    state.counters["threads"] = threads;
    countRate(state, "runs_per_second", total);
    countRate(state, "generations_per_second", generations);
}

// The same runs split over as many processes as cores, each with one world,
// as `--jobs 1 --shard K/N` processes run them.
void BM_SweepIndependentProcesses(benchmark::State& state) {
    const unsigned processes = cores();
    const std::uint64_t runs = RunsPerCore * cores();
    // Each child adds the generations it ran into its own slot of a shared page.
    void* shared = ::mmap(nullptr, processes * sizeof(std::uint64_t), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        state.SkipWithError("no shared memory for the children's counts");
        return;
    }
    auto* childGenerations = static_cast<std::uint64_t*>(shared);
    std::fill_n(childGenerations, processes, std::uint64_t{0});
    std::uint64_t total = 0;
    for (auto _ : state) {
        std::vector<pid_t> children;
        for (unsigned k = 0; k < processes; ++k) {
            const pid_t child = ::fork();
            if (child == 0) {
                auto world = std::make_unique<simulation::World>();
                for (std::uint64_t job = k; job < runs; job += processes) {
                    const auto row = commands::runSweepRun(defaultSweep(), sampleRun(job), *world);
                    childGenerations[k] += row.fate.lastGeneration;
                }
                ::_exit(0);
            }
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        total += runs;
    }
    state.counters["processes"] = processes;
    countRate(state, "runs_per_second", total);
    countRate(state, "generations_per_second",
              std::accumulate(childGenerations, childGenerations + processes, std::uint64_t{0}));
    ::munmap(shared, processes * sizeof(std::uint64_t));
}

// What following a run costs per generation on top of the step: the four
// counts and the field's hash, on a random field.
void BM_PopulationCount(benchmark::State& state) {
    simulation::Picture p;
    simulation::fillRandomField(p, 0.3, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(simulation::countPopulation(p));
        benchmark::ClobberMemory();
    }
}

void BM_CycleDetectorObserve(benchmark::State& state) {
    simulation::Picture p;
    simulation::fillRandomField(p, 0.3, 1);
    simulation::CycleDetector cycles;
    std::uint64_t generation = 0;
    for (auto _ : state) {
        // A new field each time, as in a run that has not repeated.
        auto& cell =
            p(static_cast<int>(generation % 101), static_cast<int>(generation / 101 % 101));
        cell = cell == simulation::Empty ? simulation::Good : simulation::Empty;
        benchmark::DoNotOptimize(cycles.observe(p, generation++));
        if (generation % 1000 == 0) {
            cycles.clear();
        }
    }
}

}  // namespace

BENCHMARK(BM_PopulationCount);
BENCHMARK(BM_CycleDetectorObserve);
// 0 stands for one thread per core.
BENCHMARK(BM_SweepThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SweepIndependentProcesses)->Unit(benchmark::kMillisecond)->UseRealTime();
