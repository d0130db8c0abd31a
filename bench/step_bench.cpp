// Generations per second of the literal cell-by-cell step and of the program's
// step, side by side in one run, on five kinds of field. The two steps take
// turns in rounds, so that both see the same machine; each figure is the best
// round.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <thread>
#include "reference_step.hpp"
#include "simulation/field.hpp"
#include "simulation/field_state.hpp"
#include "simulation/random_field.hpp"
#include "simulation/world.hpp"

namespace {

using namespace morv::simulation;
using Clock = std::chrono::steady_clock;

RuleSet typed(int gMin, int gMax, int gbMin, int gbMax, int gNeed, int bMin, int bMax, int bbMin,
              int bbMax, int bNeed) {
    auto v = [](int value) { return static_cast<std::int16_t>(value); };
    return RuleSet{v(gMin),  v(gMax),  v(gbMin),  v(gbMax),  v(gNeed),
                   v(-bMin), v(-bMax), v(-bbMin), v(-bbMax), v(-bNeed)};
}

// Existence 2 3, birth 3 3, military 3 for both sides.
const RuleSet Classic = typed(2, 3, 3, 3, 3, 2, 3, 3, 3, 3);
// Existence 2 3, birth 3 3 and no military units: on a field of goods alone,
// the game of life.
const RuleSet Life = typed(2, 3, 3, 3, 9, 2, 3, 3, 3, 9);
// Populated fields under these rules stop changing within a few hundred generations.
const RuleSet Settling = typed(2, 6, 1, 3, 1, 7, 8, 5, 5, 3);
// Under these, with insurrection, some 300 to 1,000 cells fight in every
// generation, for as long as anyone has watched (tens of thousands of them).
const RuleSet Warring = typed(1, 4, 1, 6, 8, 0, 3, 3, 7, 5);

enum class Units { Goods, Plain, All };

// percentUnits of the field, states drawn from '1' alone, '1'..'2' or '1'..'4'.
void fillRandom(Picture& p, unsigned seed, int percentUnits, Units units) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> state(1, units == Units::Goods   ? 1
                                                : units == Units::Plain ? 2
                                                                        : 4);
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            p(x, y) = percent(random) < percentUnits ? static_cast<CellState>('0' + state(random))
                                                     : Empty;
        }
    }
}

struct Sample {
    std::string name;
    std::unique_ptr<World> start;
    // One generation from the start every time (a field as drawn), or one
    // generation after the other (a field that stays as it is measured).
    bool fromStart;
};

Sample makeField(const std::string& name, const RuleSet& rules, bool insurrection, int percentUnits,
                 Units units, int warmUp, bool fromStart, unsigned seed) {
    Sample field{name, std::make_unique<World>(), fromStart};
    World& w = *field.start;
    w.ruleSet = rules;
    w.insurrectionOff = !insurrection;
    fillRandom(w.currentPicture, seed, percentUnits, units);
    w.nextPicture = w.currentPicture;
    for (int g = 0; g < warmUp; ++g) {
        runGeneration(w);
    }
    return field;
}

struct Population {
    int goods = 0, bads = 0, militaryGoods = 0, militaryBads = 0;
    int units() const { return goods + bads + militaryGoods + militaryBads; }
};

Population populationOf(const Picture& p) {
    Population n;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            switch (p(x, y)) {
                case Good:
                    ++n.goods;
                    break;
                case Bad:
                    ++n.bads;
                    break;
                case MilitaryGood:
                    ++n.militaryGoods;
                    break;
                case MilitaryBad:
                    ++n.militaryBads;
                    break;
                default:
                    break;
            }
        }
    }
    return n;
}

using Step = void (*)(World&);

void fastGeneration(World& w) {
    runGeneration(w);
}

void literalGeneration(World& w) {
    reference::computeGeneration(w);
    reference::commitGeneration(w);
}

// Seconds per generation over a round of `generations`. A field measured from
// its start gets its two pictures back before each generation, outside the clock.
double timeRound(const Sample& field, World& w, Step step, int generations) {
    w = *field.start;
    if (!field.fromStart) {
        const auto begin = Clock::now();
        for (int g = 0; g < generations; ++g) {
            step(w);
        }
        return std::chrono::duration<double>(Clock::now() - begin).count() / generations;
    }
    Clock::duration total{};
    for (int g = 0; g < generations; ++g) {
        w.currentPicture = field.start->currentPicture;
        w.nextPicture = field.start->nextPicture;
        const auto begin = Clock::now();
        step(w);
        total += Clock::now() - begin;
    }
    return std::chrono::duration<double>(total).count() / generations;
}

struct Figures {
    double literal = 1e9;
    double fast = 1e9;
    std::vector<double> field;  // a 101 x 101 Field, one figure for each instruction set
    double sites = 0;           // battle sites per generation, over the fast rounds
    double changed = 0;         // changed cells per generation
};

// The same as a Field of 101 x 101 with the fold edges, one thread.
double timeFieldRound(const Sample& sample, const FieldKernel& kernel, int generations) {
    const World& w = *sample.start;
    const Field start = Field::fromPicture(w.currentPicture, w.ruleSet, w.insurrectionOff);
    Field field = start;
    if (!sample.fromStart) {
        const auto begin = Clock::now();
        for (int g = 0; g < generations; ++g) {
            FieldAccess::step(field, 1, kernel);
        }
        return std::chrono::duration<double>(Clock::now() - begin).count() / generations;
    }
    Clock::duration total{};
    for (int g = 0; g < generations; ++g) {
        field = start;
        const auto begin = Clock::now();
        FieldAccess::step(field, 1, kernel);
        total += Clock::now() - begin;
    }
    return std::chrono::duration<double>(total).count() / generations;
}

Figures measure(const Sample& field, int rounds, int literalGenerations, int fastGenerations) {
    auto w = std::make_unique<World>();
    Figures f;
    f.field.assign(fieldKernels().size(), 1e9);
    for (int r = 0; r < rounds; ++r) {
        f.literal =
            std::min(f.literal, timeRound(field, *w, literalGeneration, literalGenerations));
        f.fast = std::min(f.fast, timeRound(field, *w, fastGeneration, fastGenerations));
        for (std::size_t k = 0; k < fieldKernels().size(); ++k) {
            f.field[k] =
                std::min(f.field[k], timeFieldRound(field, fieldKernels()[k], fastGenerations));
        }
    }
    // What the measured generations do, from the start the rounds used.
    *w = *field.start;
    long sites = 0;
    long changed = 0;
    constexpr int Watched = 200;
    for (int g = 0; g < Watched; ++g) {
        if (field.fromStart) {
            w->currentPicture = field.start->currentPicture;
            w->nextPicture = field.start->nextPicture;
        }
        changed += runGeneration(*w);
        sites += w->battleSiteCount;
    }
    f.sites = static_cast<double>(sites) / Watched;
    f.changed = static_cast<double>(changed) / Watched;
    return f;
}

// Large tori: as drawn at random, 80 % units of all four kinds under rules that
// keep them fighting, and a third of the field goods under the game of life's
// rules; 20 generations in. Cell updates a second on one thread and on many,
// side by side.
void largeWorlds(bool quick, bool large) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<int> sides{1024, 4096};
    if (large) {
        sides.push_back(8192);
    }
    if (quick) {
        sides = {512};
    }
    std::printf("\n%-12s %8s %14s %14s %9s %8s\n", "torus", "threads", "generations/s", "cells/s",
                "ns/cell", "vs one");
    for (const int side : sides) {
        for (const bool fighting : {true, false}) {
            Field start(side, side, Edges::Torus);
            start.ruleSet = fighting ? Warring : Life;
            start.insurrectionOff = !fighting;  // the game of life, goods only
            SplitMix64 random(static_cast<std::uint64_t>(side));
            std::vector<CellState> row(static_cast<std::size_t>(side));
            for (int y = 0; y < side; ++y) {
                for (CellState& c : row) {
                    const std::uint64_t u = random.next() % 100;
                    if (!fighting) {
                        c = u < 33 ? Good : Empty;
                    } else {
                        c = u < 20   ? Good
                            : u < 40 ? Bad
                            : u < 60 ? MilitaryGood
                            : u < 80 ? MilitaryBad
                                     : Empty;
                    }
                }
                start.writeRow(y, row);
            }
            for (int g = 0; g < 20; ++g) {
                start.step(cores);
            }
            const double cells = static_cast<double>(side) * side;
            const int generations = quick ? 3 : std::max(4, static_cast<int>(2e9 / cells));
            double one = 0;
            for (const int threads : {1, 4, 8, cores}) {
                double best = 1e9;
                for (int round = 0; round < (quick ? 1 : 3); ++round) {
                    Field field = start;
                    const auto begin = Clock::now();
                    for (int g = 0; g < generations; ++g) {
                        field.step(threads);
                    }
                    best =
                        std::min(best, std::chrono::duration<double>(Clock::now() - begin).count() /
                                           generations);
                }
                if (threads == 1) {
                    one = best;
                }
                std::printf("%5d x %-5d %-8s %5.0f%% %8d %14.1f %14.3g %9.3f %7.1fx\n", side, side,
                            fighting ? "fighting" : "life",
                            100.0 * static_cast<double>(start.population().units()) / cells,
                            threads, 1.0 / best, cells / best, best / cells * 1e9, one / best);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // --quick: a few rounds only, to see that the bench runs.
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    const int rounds = quick ? 1 : 5;

    std::vector<Sample> fields;
    fields.push_back(makeField("empty", Classic, true, 0, Units::Plain, 0, false, 1));
    fields.push_back(
        makeField("sparse (5 %, as drawn)", Classic, true, 5, Units::Plain, 0, true, 1989));
    // What a third of the field, drawn at random, leaves after 1,000 generations:
    // scattered blocks and blinkers that stay.
    fields.push_back(makeField("sparse (settled)", Life, true, 33, Units::Goods, 1000, false, 5));
    fields.push_back(
        makeField("dense mixed (as drawn)", Classic, true, 100, Units::All, 0, true, 2024));
    fields.push_back(
        makeField("settled populated", Settling, true, 80, Units::All, 3000, false, 7));
    fields.push_back(
        makeField("constantly fighting", Warring, true, 80, Units::All, 2000, false, 1));

    std::printf("Instruction set chosen for the step: %s\n\n", stepInstructionSet());
    std::printf("%-24s %7s %6s %7s %7s %12s %12s %7s", "field", "units", "(mil.)", "sites/g",
                "chg/g", "literal g/s", "step g/s", "ratio");
    for (const FieldKernel& kernel : fieldKernels()) {
        std::printf(" %9s", (std::string("F ") + kernel.instructionSet).c_str());
    }
    std::printf("\n");
    for (const Sample& field : fields) {
        const Population n = populationOf(field.start->currentPicture);
        const Figures f = measure(field, rounds, quick ? 5 : 60, quick ? 200 : 4000);
        std::printf("%-24s %7d %6d %7.0f %7.0f %12.0f %12.0f %6.1fx", field.name.c_str(), n.units(),
                    n.militaryGoods + n.militaryBads, f.sites, f.changed, 1.0 / f.literal,
                    1.0 / f.fast, f.literal / f.fast);
        for (const double t : f.field) {
            std::printf(" %8.1fx", f.literal / t);
        }
        std::printf("\n");
    }
    std::printf(
        "\nF <set>: the same field as a 101 x 101 Field (fold edges, one thread) on each\n"
        "instruction set, as a ratio to the literal step of the same run.\n");
    largeWorlds(quick, argc > 1 && std::string(argv[argc - 1]) == "--large");
    std::printf(
        "\nunits: occupied cells at the start of the measured generations (mil.: of them "
        "military);\nsites/g, chg/g: battle sites and changed cells per measured generation.\n");
    return 0;
}
