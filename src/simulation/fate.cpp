#include "simulation/fate.hpp"

#include <xxhash.h>

#include <algorithm>
#include <array>

namespace morv::simulation {

namespace {

constexpr std::array<std::string_view, OutcomeCount> OutcomeNames{
    "extinct", "goods-only", "bads-only", "both-static", "both-oscillating", "both-at-war"};

Population largest(const Population& a, const Population& b) {
    return Population{std::max(a.goods, b.goods), std::max(a.bads, b.bads),
                      std::max(a.militaryGoods, b.militaryGoods),
                      std::max(a.militaryBads, b.militaryBads)};
}

}  // namespace

Population countPopulation(const Picture& p) {
    // Column by column, counted as bytes so that the compiler can use wide compares.
    std::int32_t goods = 0;
    std::int32_t bads = 0;
    std::int32_t militaryGoods = 0;
    std::int32_t militaryBads = 0;
    for (int x = 0; x <= FieldMax; ++x) {
        const CellState* column = &p.cells[Picture::index(x, 0)];
        for (int y = 0; y <= FieldMax; ++y) {
            const CellState c = column[y];
            goods += c == Good;
            bads += c == Bad;
            militaryGoods += c == MilitaryGood;
            militaryBads += c == MilitaryBad;
        }
    }
    return Population{goods, bads, militaryGoods, militaryBads};
}

std::string_view outcomeName(Outcome outcome) {
    return OutcomeNames[static_cast<std::size_t>(outcome)];
}

std::optional<Outcome> outcomeNamed(std::string_view name) {
    for (std::size_t i = 0; i < OutcomeNames.size(); ++i) {
        if (OutcomeNames[i] == name) {
            return static_cast<Outcome>(i);
        }
    }
    return std::nullopt;
}

void CycleDetector::clear() {
    seen_.clear();
}

std::optional<std::uint64_t> CycleDetector::observe(const Picture& p, std::uint64_t generation) {
    // The border ring never changes during a run, so hashing the whole storage
    // tells the same as hashing the field alone.
    const XXH128_hash_t h = XXH3_128bits(p.cells.data(), p.cells.size());
    const auto [place, inserted] = seen_.try_emplace(Hash{h.low64, h.high64}, generation);
    if (inserted) {
        return std::nullopt;
    }
    return generation - place->second;
}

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
    const Population population = countPopulation(p);
    fate_.peak = generation_ == 0 ? population : largest(fate_.peak, population);
    fate_.final = population;
    fate_.lastGeneration = generation_;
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
        return true;
    }
    if (const auto period = cycles_.observe(p, generation_)) {
        classify(period);
        return true;
    }
    if (generation_ >= limit_) {
        classify(std::nullopt);
        return true;
    }
    return false;
}

void FateTracker::classify(std::optional<std::uint64_t> period) {
    // With a repeat, a side counts when it appears anywhere in the repeating
    // sequence; without one, the last field decides.
    const std::uint64_t from = period ? generation_ - *period : generation_;
    const bool good = lastGoodSide_ && *lastGoodSide_ >= from;
    const bool bad = lastBadSide_ && *lastBadSide_ >= from;
    fate_.period = period.value_or(0);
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
    fate_.outcomeGeneration = otherSide ? *otherSide + 1 : 0;
}

Fate followFate(const Picture& start, std::uint64_t generations,
                const std::function<const Picture&()>& step) {
    FateTracker tracker(generations);
    if (!tracker.start(start)) {
        while (!tracker.observe(step())) {
        }
    }
    return tracker.fate();
}

}  // namespace morv::simulation
