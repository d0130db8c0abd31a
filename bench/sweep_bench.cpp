// Runs of a sweep per second: one worker, every core as threads of one
// process, and every core as independent processes, side by side on the same
// runs, so that the threads' share of what the cores can give shows directly.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <variant>
#include <vector>

#include "dialogue/ordered_runner.hpp"
#include "dialogue/sweep_command.hpp"
#include "dialogue/sweep_options.hpp"
#include "platform/batch/status_line.hpp"

namespace {

using namespace morv;

// The default sweep, as `morv sweep table.csv` runs it.
const dialogue::SweepOptions& defaultSweep() {
    static const dialogue::SweepOptions options = [] {
        auto parsed = dialogue::parseSweepOptions({"table.csv"});
        return std::get<dialogue::SweepOptions>(parsed);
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

constexpr std::uint64_t RunsPerCore = 4;

// The sweep's own runner: threads in one process, rows handed on in order;
// with one thread, the rate of a single worker.
void BM_SweepThreads(benchmark::State& state) {
    const unsigned threads = state.range(0) == 0 ? cores() : static_cast<unsigned>(state.range(0));
    const std::uint64_t runs = RunsPerCore * cores();
    std::uint64_t total = 0;
    for (auto _ : state) {
        dialogue::OrderedJobs jobs;
        jobs.count = runs;
        jobs.threads = threads;
        jobs.makeWorker = [] {
            auto world = std::make_shared<simulation::World>();
            return [world](std::uint64_t job) {
                return persistence::formatSweepRow(
                    dialogue::runSweepRun(defaultSweep(), sampleRun(job), *world));
            };
        };
        jobs.handOn = [](std::uint64_t, const std::string&) { return true; };
        total += dialogue::runOrderedJobs(jobs).progress.finished;
    }
    state.counters["threads"] = threads;
    state.counters["runs_per_second"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

// The same runs split over as many processes as cores, each with one world,
// as `--jobs 1 --shard K/N` processes run them.
void BM_SweepIndependentProcesses(benchmark::State& state) {
    const unsigned processes = cores();
    const std::uint64_t runs = RunsPerCore * cores();
    std::uint64_t total = 0;
    for (auto _ : state) {
        std::vector<pid_t> children;
        for (unsigned k = 0; k < processes; ++k) {
            const pid_t child = ::fork();
            if (child == 0) {
                auto world = std::make_unique<simulation::World>();
                for (std::uint64_t job = k; job < runs; job += processes) {
                    const auto row = dialogue::runSweepRun(defaultSweep(), sampleRun(job), *world);
                    benchmark::DoNotOptimize(row.fate.lastGeneration);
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
    state.counters["runs_per_second"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

}  // namespace

// 0 stands for one thread per core.
BENCHMARK(BM_SweepThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SweepIndependentProcesses)->Unit(benchmark::kMillisecond)->UseRealTime();
