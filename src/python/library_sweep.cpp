/*
 * Plays a range of a sweep's runs on several threads and gathers their rows in memory, column by
 * column. The SweepPlan constructor settles the options and throws BadValue on what it cannot use;
 * afterwards they are only read, so the workers share them without a lock. SweepPlan::run sizes
 * the columns, then each worker draws row numbers from a shared counter and writes only the rows
 * it drew. The calling thread plays no runs itself: it waits, asks whether to stop, and joins the
 * workers before it returns or rethrows their failure.
 */
#include "python/library_sweep.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "commands/sweep_command.hpp"
#include "persistence/picture_file.hpp"
#include "platform/host/status_line.hpp"
#include "platform/pc/run_time.hpp"
#include "python/library_world.hpp"
#include "simulation/field.hpp"
#include "simulation/rule_notation.hpp"

namespace morv::library {

namespace {

// The table's name is never used: the rows stay in memory.
constexpr std::string_view NoTable = "-";

}  // namespace

// Every column has to be sized here, because set writes by index without a bounds check. Columns
// used before keep their old values up to n, so a row that a stopped sweep never reached may still
// hold earlier data.
void SweepColumns::resize(std::size_t n) {
    for (auto* column : {&run, &seed, &generations, &period, &outcomeGeneration, &lastGeneration}) {
        column->resize(n);
    }
    insurrectionOff.resize(n);
    outcome.resize(n);
    density.resize(n);
    goodsShare.resize(n);
    for (auto& column : rules) {
        column.resize(n);
    }
    for (auto& column : final) {
        column.resize(n);
    }
    for (auto& column : peak) {
        column.resize(n);
    }
    for (auto& column : start) {
        column.resize(n);
    }
    startIndex.resize(n);
    notation.resize(n);
    size.resize(n);
    edges.resize(n);
    goodsLastPresent.resize(n);
    badsLastPresent.resize(n);
}

// Fills row i of each column except startIndex, which the caller sets. Different threads may call
// it at once for different rows; the switch is kept as a byte because a std::vector<bool> packs
// neighbouring rows into shared storage, where such writes would collide.
void SweepColumns::set(std::size_t i, const persistence::SweepRow& row) {
    const persistence::RunDescription& d = row.description;
    const simulation::Fate& f = row.fate;
    run[i] = d.run;
    insurrectionOff[i] = d.insurrectionOff ? 1 : 0;
    for (std::size_t r = 0; r < rules.size(); ++r) {
        rules[r][i] = d.rules[r];
    }
    seed[i] = d.seed;
    density[i] = d.density;
    goodsShare[i] = d.goodsShare;
    generations[i] = d.generations;
    outcome[i] = static_cast<std::uint8_t>(f.outcome);
    period[i] = f.period;
    outcomeGeneration[i] = f.outcomeGeneration;
    lastGeneration[i] = f.lastGeneration;
    const auto put = [i](std::array<std::vector<std::int32_t>, 4>& into,
                         const simulation::Population& p) {
        into[0][i] = p.goods;
        into[1][i] = p.bads;
        into[2][i] = p.militaryGoods;
        into[3][i] = p.militaryBads;
    };
    put(final, f.final);
    put(peak, f.peak);
    put(start, f.start);
    // A side last seen in generation 0 gives 0, so the mark for "did not die out" has to be
    // negative and the column signed.
    goodsLastPresent[i] = f.goodsLastPresent ? static_cast<std::int64_t>(*f.goodsLastPresent) : -1;
    badsLastPresent[i] = f.badsLastPresent ? static_cast<std::int64_t>(*f.badsLastPresent) : -1;
    notation[i] = simulation::ruleNotation(simulation::Rules{d.rules, d.insurrectionOff});
    size[i] = std::to_string(d.width) + "x" + std::to_string(d.height);
    edges[i] = std::string(simulation::edgesName(d.edges));
}

SweepPlan::SweepPlan(const std::vector<std::string>& arguments,
                     const std::optional<std::string>& rulesText,
                     const std::vector<Start>& starts) {
    std::vector<std::string_view> all(arguments.begin(), arguments.end());
    all.push_back(NoTable);
    auto parsed = commands::parseSweepOptions(all);
    if (const auto* problem = std::get_if<commands::SweepProblem>(&parsed)) {
        throw BadValue(problem->message);
    }
    options_ = std::move(std::get<commands::SweepOptions>(parsed));
    if (rulesText) {
        auto sets = commands::parseRulesFile(*rulesText);
        if (const auto* why = std::get_if<std::string>(&sets)) {
            throw BadValue("rules: " + *why);
        }
        // As `morv sweep` takes a rules file: a line without a switch is tried with
        // every insurrection choice.
        options_.space.listed.clear();
        for (const commands::RulesLine& line : std::get<0>(sets)) {
            // With two insurrection choices, three lines of which one names its switch give 1 + 2
            // * 2 = 5 rule sets, in the order of the lines.
            if (line.insurrectionOff) {
                options_.space.listed.push_back(
                    simulation::Rules{line.typed, *line.insurrectionOff});
                continue;
            }
            for (const bool off : options_.space.insurrectionOffChoices) {
                options_.space.listed.push_back(simulation::Rules{line.typed, off});
            }
        }
    }
    if (!starts.empty()) {
        options_.randomFields = false;
        for (const Start& start : starts) {
            if (!persistence::storableStartName(start.name)) {
                throw BadValue("start needs picture file names without a line end");
            }
            if (std::find(options_.startFiles.begin(), options_.startFiles.end(), start.name) !=
                options_.startFiles.end()) {
                throw BadValue("start names " + start.name + " twice");
            }
            // The picture is read straight into its place in the list, and its name is added only
            // after that succeeds, so both lists keep the same index for one start. The rule set
            // that comes with the picture is dropped.
            simulation::Picture& picture = options_.startPictures.emplace_back();
            simulation::RuleSet unused;
            std::string why;
            if (!persistence::pictureFromBytes(start.name, start.bytes, picture, unused, why)) {
                throw BadValue(why);
            }
            options_.startFiles.push_back(start.name);
        }
        // Each picture takes the place of a seed in the numbering of the runs.
        options_.space.seeds = starts.size();
    }
    // Checked last, since the rule sets and the number of seeds set above both enter the count.
    // runCount and run later dereference this optional without asking again.
    if (!options_.space.runCount()) {
        throw BadValue("the sweep has more runs than a 64-bit number counts");
    }
}

std::uint64_t SweepPlan::runCount() const {
    return options_.shard.runsIn(*options_.space.runCount());
}

bool SweepPlan::run(std::uint64_t first, std::uint64_t count, unsigned threads, SweepColumns& into,
                    const std::function<bool()>& stopRequested) const {
    const std::uint64_t runs = runCount();
    // Comparing with runs - first avoids the sum first + count, which could wrap around. Of 10
    // runs, first 8 and count 3 are refused because 3 > 2; first 10 with count 0 passes as an
    // empty range.
    if (first > runs || count > runs - first) {
        throw BadValue("runs " + std::to_string(first) + " to " + std::to_string(first + count) +
                       " are not all in the sweep's " + std::to_string(runs));
    }
    // Must come before any worker starts: a vector that moved its storage later would pull it away
    // from threads writing to it.
    into.resize(count);
    if (threads == 0) {
        threads = platform::usableCores();
    }
    // No more threads than rows: 8 cores and 3 runs give 3 threads. The inner max keeps the limit
    // at 1 for an empty range.
    threads =
        static_cast<unsigned>(std::min<std::uint64_t>(threads, std::max<std::uint64_t>(count, 1)));
    std::atomic<std::uint64_t> next{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex lock;
    std::condition_variable done;
    unsigned running = threads;
    const auto work = [&]() {
        // Has to be reached on every way out of a worker, or the calling thread would wait
        // forever. The catch below swallows the exception for that reason too, as one that escaped
        // a thread would end the program.
        const auto leave = [&] {
            const std::lock_guard held(lock);
            if (--running == 0) {
                done.notify_one();
            }
        };
        try {
            const platform::RuntimeErrorsThrown thrown;
            // The classic field in the game's world, any other size in a field.
            const bool classic = commands::describeRun(options_, 0).classicField();
            // Each worker has its own world and field and reuses them from run to run, so no
            // simulation state is shared between threads. The choice between the two was made from
            // run 0 alone and holds for the whole range.
            auto world = std::make_unique<simulation::World>();
            std::optional<simulation::Field> field;
            for (;;) {
                const std::uint64_t i = next.fetch_add(1);
                if (i >= count || stop.load()) {
                    break;
                }
                // Three numberings meet here: with first 100 and i 5, the row is 5, the place in
                // the part is 105, and runAt turns that place into the run's number in the whole
                // sweep.
                const std::uint64_t run = options_.shard.runAt(first + i);
                into.set(i, classic ? commands::runSweepRun(options_, run, *world)
                                    : commands::runFieldSweepRun(options_, run, field));
                into.startIndex[i] =
                    options_.randomFields ? 0 : options_.space.runAt(run).seedIndex;
            }
        } catch (...) {
            {
                const std::lock_guard held(lock);
                // If several workers fail, the last one to get here is the failure reported.
                // Setting stop then keeps the others from beginning further runs.
                failure = std::current_exception();
            }
            stop = true;
        }
        leave();
    };
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back(work);
    }
    bool stopped = false;
    {
        std::unique_lock held(lock);
        // Wakes when the last worker leaves, or every 50 ms to ask stopRequested. The lock is
        // released for that call so that a slow answer does not hold up workers that want to
        // leave. After a stop it goes on waiting for the runs under way.
        while (!done.wait_for(held, std::chrono::milliseconds(50), [&] { return running == 0; })) {
            held.unlock();
            if (!stopped && stopRequested()) {
                stop = true;
                stopped = true;
            }
            held.lock();
        }
    }
    for (auto& worker : workers) {
        worker.join();
    }
    // A failure outranks a stop. The joins above make it fit to read without the lock.
    if (failure) {
        std::rethrow_exception(failure);
    }
    // False means that a stop was asked for, even if it came during the last runs and all rows are
    // filled.
    return !stopped;
}

}  // namespace morv::library
