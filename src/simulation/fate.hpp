#pragma once
// What becomes of a field: followed generation by generation until it is empty,
// repeats itself or the generations run out, then classified.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "simulation/field.hpp"
#include "simulation/picture.hpp"

namespace morv::simulation {

struct Population {
    std::int32_t goods = 0;
    std::int32_t bads = 0;
    std::int32_t militaryGoods = 0;
    std::int32_t militaryBads = 0;

    bool goodSide() const { return goods + militaryGoods > 0; }
    bool badSide() const { return bads + militaryBads > 0; }
    bool operator==(const Population&) const = default;
};

// The units of each kind on the field.
Population countPopulation(const Picture& p);

enum class Outcome {
    Extinct,          // the field is empty
    GoodsOnly,        // only the good side is left
    BadsOnly,         // only the bad side is left
    BothStatic,       // both sides, the field no longer changes
    BothOscillating,  // both sides, the field repeats with a period above 1
    BothAtWar,        // both sides, and the field had not repeated when the run ended
};

// "extinct", "goods-only", "bads-only", "both-static", "both-oscillating", "both-at-war".
std::string_view outcomeName(Outcome outcome);
std::optional<Outcome> outcomeNamed(std::string_view name);
constexpr int OutcomeCount = 6;

struct Fate {
    Outcome outcome = Outcome::Extinct;
    // The period when the field repeated (1: it stands still), 0 when it did not.
    std::uint64_t period = 0;
    // Extinct: the generation that emptied the field. One side left: the first
    // generation from which the other side was absent for good. Both sides and a
    // repeat: the first generation of the repeating sequence. At war: the last one.
    std::uint64_t outcomeGeneration = 0;
    std::uint64_t lastGeneration = 0;  // the generation the run stopped at
    Population start;                  // the starting field's
    Population final;
    Population peak;  // the largest count of each kind, the start included
    // The last generation that held a unit of each side, when that side died
    // out; none while it lives on (in the last field, or anywhere in the
    // repeating sequence) and none for a side that was never on the field.
    std::optional<std::uint64_t> goodsLastPresent;
    std::optional<std::uint64_t> badsLastPresent;
    bool operator==(const Fate&) const = default;
};

// Remembers a 128-bit hash of each of the last RepeatWindow fields it is shown
// and finds the first one that comes back: every repeat with a period up to
// RepeatWindow is found at its first generation, so that a worker's memory
// stays the same however many generations a run goes (about 4 MB). A false
// repeat needs two different fields with the same 128-bit hash: with at most
// millions of fields per run, far less likely than a hardware fault.
class CycleDetector {
  public:
    static constexpr std::size_t RepeatWindow = std::size_t{1} << 16;

    void clear();
    // Records the field of generation g (given in increasing order); returns
    // the period when one of the last RepeatWindow fields recorded was the same.
    std::optional<std::uint64_t> observe(const Picture& p, std::uint64_t generation);
    // The same for a field of any size, by its cells' hash.
    std::optional<std::uint64_t> observe(const Field::Hash& h, std::uint64_t generation);

  private:
    struct Hash {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool operator==(const Hash&) const = default;
    };
    struct HashOfHash {
        std::size_t operator()(const Hash& h) const { return static_cast<std::size_t>(h.low); }
    };
    std::unordered_map<Hash, std::uint64_t, HashOfHash> seen_;
    std::vector<Hash> recent_;  // by the number of the observation, modulo the window
    std::uint64_t observed_ = 0;
};

// Follows one run: shown the start and then each new generation, it says when
// the run may stop and what became of it.
class FateTracker {
  public:
    explicit FateTracker(std::uint64_t generationLimit) : limit_(generationLimit) {}

    // The field before the first generation; true when there is nothing to run
    // (an empty field or no generations asked for).
    bool start(const Picture& p);
    // The field after one more generation; true when the run is decided.
    bool observe(const Picture& p);
    // The same for a field of any size, from the counts its step keeps.
    bool start(const Field& field);
    bool observe(const Field& field);
    Fate fate() const { return fate_; }

  private:
    bool record(const Picture& p);
    bool observeField(const Field& field);
    template <typename Repeats>
    bool record(const Population& population, Repeats&& repeats);
    void classify(std::optional<std::uint64_t> period);

    std::uint64_t limit_;
    std::uint64_t generation_ = 0;
    // The last generation that held a unit of each side; none before the start.
    std::optional<std::uint64_t> lastGoodSide_;
    std::optional<std::uint64_t> lastBadSide_;
    CycleDetector cycles_;
    Fate fate_;
};

// Runs `step` (one generation, returning the new field) from `start` until the
// fate is decided or `generations` have run.
Fate followFate(const Picture& start, std::uint64_t generations,
                const std::function<const Picture&()>& step);

// Steps the field itself on that many threads until its fate is decided or
// `generations` have run.
Fate followFate(Field& field, std::uint64_t generations, int threads = 1);

}  // namespace morv::simulation
