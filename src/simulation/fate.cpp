/*
 * Counts the units on a field, notices when a field comes back, and from both decides when a run
 * ends and which outcome it gets. followFate drives a FateTracker: start() takes generation 0,
 * then one observe() follows each step until either returns true. The Picture and Field versions
 * meet in the template record(), which updates the tallies, asks the CycleDetector for a repeat
 * and leaves all but the empty field to classify(). Generation number, last-seen generations and
 * detector carry over between calls, so start() must come first and every generation must be shown
 * in order.
 */
#include "simulation/fate.hpp"

#include <xxhash.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace morv::simulation {

namespace {

// The order must match the enumerators of Outcome: outcomeName indexes with the enum value and
// outcomeNamed casts the position back.
constexpr std::array<std::string_view, OutcomeCount> OutcomeNames{
    "extinct", "goods-only", "bads-only", "both-static", "both-oscillating", "both-at-war"};

// Takes each kind's maximum separately, so the result may mix generations: 10 goods and 3 bads
// against 4 goods and 9 bads gives 10 and 9.
Population largest(const Population& a, const Population& b) {
    return Population{std::max(a.goods, b.goods), std::max(a.bads, b.bads),
                      std::max(a.militaryGoods, b.militaryGoods),
                      std::max(a.militaryBads, b.militaryBads)};
}

struct KindCounts {
    std::int64_t goods = 0;
    std::int64_t bads = 0;
    std::int64_t militaryGoods = 0;
    std::int64_t militaryBads = 0;
};

// A block of cells is counted in byte lanes, one per cell of the block, which
// the compiler turns into vector compares with the lanes kept in registers (16,
// the width every x86-64 processor has); a lane holds 255 before it is emptied.
constexpr std::size_t Lanes = 16;
// A block adds at most 1 to a lane, so 255 blocks just fit a byte; a 256th could wrap a lane to 0.
constexpr std::size_t BlocksPerRound = 255;

// Adds to whatever `into` already holds, which lets countPopulation collect all its border pairs
// in one tally. A run of 10401 cells takes two full rounds of 255 * 16 = 4080 cells, a third round
// of 140 blocks (2240 cells), and leaves one cell to the last loop.
void addKinds(const CellState* cells, std::size_t count, KindCounts& into) {
    std::size_t i = 0;
    while (count - i >= Lanes) {
        std::array<std::uint8_t, Lanes> goods{};
        std::array<std::uint8_t, Lanes> bads{};
        std::array<std::uint8_t, Lanes> militaryGoods{};
        std::array<std::uint8_t, Lanes> militaryBads{};
        for (std::size_t block = 0; block < BlocksPerRound && count - i >= Lanes;
             ++block, i += Lanes) {
            for (std::size_t lane = 0; lane < Lanes; ++lane) {
                const CellState c = cells[i + lane];
                // The comparison is added as 0 or 1, which keeps the loop free of branches; an
                // empty cell adds nothing to any lane.
                goods[lane] += c == Good;
                bads[lane] += c == Bad;
                militaryGoods[lane] += c == MilitaryGood;
                militaryBads[lane] += c == MilitaryBad;
            }
        }
        for (std::size_t lane = 0; lane < Lanes; ++lane) {
            into.goods += goods[lane];
            into.bads += bads[lane];
            into.militaryGoods += militaryGoods[lane];
            into.militaryBads += militaryBads[lane];
        }
    }
    // Fewer than 16 cells are left here. The two-cell border runs of countPopulation are counted
    // entirely by this loop.
    for (; i < count; ++i) {
        into.goods += cells[i] == Good;
        into.bads += cells[i] == Bad;
        into.militaryGoods += cells[i] == MilitaryGood;
        into.militaryBads += cells[i] == MilitaryBad;
    }
}

}  // namespace

// The columns of the field lie one after the other in the storage, with two
// border cells between neighbours: the run from (0, 0) to (100, 100) is
// counted in one go and those border cells, whatever they hold, taken off.
Population countPopulation(const Picture& p) {
    const int first = Picture::index(0, 0);
    const int last = Picture::index(FieldMax, FieldMax);
    KindCounts all;
    addKinds(&p.cells[static_cast<std::size_t>(first)], static_cast<std::size_t>(last - first + 1),
             all);
    KindCounts between;
    // Stops before the last column, since the cells after it lie outside the run. That makes 100
    // pairs: 10401 - 200 = 10201 cells, which is 101 x 101.
    for (int x = 0; x < FieldMax; ++x) {
        addKinds(&p.cells[static_cast<std::size_t>(Picture::index(x, PictureLast))], 2, between);
    }
    return Population{static_cast<std::int32_t>(all.goods - between.goods),
                      static_cast<std::int32_t>(all.bads - between.bads),
                      static_cast<std::int32_t>(all.militaryGoods - between.militaryGoods),
                      static_cast<std::int32_t>(all.militaryBads - between.militaryBads)};
}

std::string_view outcomeName(Outcome outcome) {
    return OutcomeNames[static_cast<std::size_t>(outcome)];
}

// Wants the exact spelling, case included; any other text gives nullopt.
std::optional<Outcome> outcomeNamed(std::string_view name) {
    for (std::size_t i = 0; i < OutcomeNames.size(); ++i) {
        if (OutcomeNames[i] == name) {
            return static_cast<Outcome>(i);
        }
    }
    return std::nullopt;
}

// recent_ keeps its old hashes and its storage. They do no harm, because with observed_ back at 0
// a slot is overwritten before it is read again.
void CycleDetector::clear() {
    seen_.clear();
    observed_ = 0;
}

std::optional<std::uint64_t> CycleDetector::observe(const Field::Hash& h,
                                                    std::uint64_t generation) {
    // try_emplace leaves a known hash with the generation first stored for it, so a field stored
    // at 40 and met again at 46 gives 6.
    const auto [place, inserted] = seen_.try_emplace(Hash{h.low, h.high}, generation);
    if (inserted) {
        return std::nullopt;
    }
    return generation - place->second;
}

std::optional<std::uint64_t> CycleDetector::observe(const Picture& p, std::uint64_t generation) {
    // The border ring never changes during a run, so hashing the whole storage
    // tells the same as hashing the field alone.
    const XXH128_hash_t h = XXH3_128bits(p.cells.data(), p.cells.size());
    const Hash hash{h.low64, h.high64};
    // The lookup comes before the oldest entry is dropped, so a field exactly RepeatWindow
    // observations back is still found. A repeat returns without being recorded, which keeps each
    // hash in the ring and the map only once.
    if (const auto place = seen_.find(hash); place != seen_.end()) {
        return generation - place->second;
    }
    if (recent_.empty()) {
        recent_.resize(RepeatWindow);
        seen_.reserve(RepeatWindow);
    }
    Hash& slot = recent_[static_cast<std::size_t>(observed_ % RepeatWindow)];
    // Once the ring is full, observation 65536 lands on slot 0, the oldest. Its hash must leave
    // the map before the slot is overwritten, as the slot holds the only copy of the key to erase.
    if (observed_ >= RepeatWindow) {
        seen_.erase(slot);  // the oldest field leaves the window
    }
    slot = hash;
    seen_.emplace(hash, generation);
    ++observed_;
    return std::nullopt;
}

// Resets everything but the limit, so one tracker can follow several runs in turn.
bool FateTracker::start(const Picture& p) {
    generation_ = 0;
    lastGoodSide_.reset();
    lastBadSide_.reset();
    cycles_.clear();
    fate_ = Fate{};
    return record(p);
}

bool FateTracker::observe(const Picture& p) {
    ++generation_;
    return record(p);
}

bool FateTracker::record(const Picture& p) {
    // The hashing is passed as a callable, so record() can skip it for an empty field.
    return record(countPopulation(p), [&] { return cycles_.observe(p, generation_); });
}

// Generations are counted from this call and not taken from field.generation(), so a field that
// has already been stepped starts at 0 too.
bool FateTracker::start(const Field& field) {
    generation_ = 0;
    lastGoodSide_.reset();
    lastBadSide_.reset();
    cycles_.clear();
    fate_ = Fate{};
    return observeField(field);
}

bool FateTracker::observe(const Field& field) {
    ++generation_;
    return observeField(field);
}

bool FateTracker::observeField(const Field& field) {
    const FieldPopulation& p = field.population();
    const Population population{
        static_cast<std::int32_t>(std::min<std::int64_t>(p.goods, INT32_MAX)),
        static_cast<std::int32_t>(std::min<std::int64_t>(p.bads, INT32_MAX)),
        static_cast<std::int32_t>(std::min<std::int64_t>(p.militaryGoods, INT32_MAX)),
        static_cast<std::int32_t>(std::min<std::int64_t>(p.militaryBads, INT32_MAX))};
    return record(population, [&] { return cycles_.observe(field.hash(), generation_); });
}

// The order of the tests matters: an empty field ends the run before any hashing, and a repeat
// found in the very last generation counts as a repeat, not as running out of generations.
template <typename Repeats>
bool FateTracker::record(const Population& population, Repeats&& repeats) {
    if (generation_ == 0) {
        fate_.start = population;
    }
    fate_.peak = generation_ == 0 ? population : largest(fate_.peak, population);
    fate_.final = population;
    fate_.lastGeneration = generation_;
    // Must be up to date before classify() runs, which compares these generations with the start
    // of the repeating sequence.
    if (population.goodSide()) {
        lastGoodSide_ = generation_;
    }
    if (population.badSide()) {
        lastBadSide_ = generation_;
    }
    if (!population.goodSide() && !population.badSide()) {
        fate_.outcome = Outcome::Extinct;
        fate_.period = 0;
        fate_.outcomeGeneration = generation_;
        fate_.goodsLastPresent = lastGoodSide_;
        fate_.badsLastPresent = lastBadSide_;
        return true;
    }
    // The call also records the field in the detector, so it has to happen for every field that is
    // not empty.
    if (const auto period = repeats()) {
        classify(period);
        return true;
    }
    // With a limit of 0 this already ends the run in start().
    if (generation_ >= limit_) {
        classify(std::nullopt);
        return true;
    }
    return false;
}

// Called only for a field that is not empty, so at least one side is present now and "not good"
// can be read as "bad only".
void FateTracker::classify(std::optional<std::uint64_t> period) {
    // With a repeat, a side counts when it appears anywhere in the repeating
    // sequence; without one, the last field decides.
    const std::uint64_t from = period ? generation_ - *period : generation_;
    // With a period of 6 found at generation 46, from is 40: a side last seen at 43 still counts
    // as alive, one last seen at 39 does not.
    const bool good = lastGoodSide_ && *lastGoodSide_ >= from;
    const bool bad = lastBadSide_ && *lastBadSide_ >= from;
    fate_.period = period.value_or(0);
    fate_.goodsLastPresent = good ? std::nullopt : lastGoodSide_;
    fate_.badsLastPresent = bad ? std::nullopt : lastBadSide_;
    if (good && bad) {
        if (!period) {
            fate_.outcome = Outcome::BothAtWar;
        } else {
            fate_.outcome = *period == 1 ? Outcome::BothStatic : Outcome::BothOscillating;
        }
        fate_.outcomeGeneration = from;
        return;
    }
    fate_.outcome = good ? Outcome::GoodsOnly : Outcome::BadsOnly;
    const auto& otherSide = good ? lastBadSide_ : lastGoodSide_;
    // Bads last seen at generation 17 give 18; a side that was never on the field gives 0.
    fate_.outcomeGeneration = otherSide ? *otherSide + 1 : 0;
}

Fate followFate(Field& field, std::uint64_t generations, int threads) {
    FateTracker tracker(generations);
    if (!tracker.start(field)) {
        do {
            field.step(threads);
        } while (!tracker.observe(field));
    }
    return tracker.fate();
}

Fate followFate(const Picture& start, std::uint64_t generations,
                const std::function<const Picture&()>& step) {
    FateTracker tracker(generations);
    if (!tracker.start(start)) {
        // The tracker keeps only counts and a hash of each picture, so step() may return the same
        // buffer every time.
        while (!tracker.observe(step())) {
        }
    }
    return tracker.fate();
}

}  // namespace morv::simulation
