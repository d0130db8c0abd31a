#include "simulation/fate.hpp"

#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cstring>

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

namespace {

// The low three bits of the states '0'..'4' are 000, 001, 010, 011 and 100, so
// bit 0 is set in '1' and '3', bit 1 in '2' and '3', bit 2 in '4' only, and
// bits 0 and 1 together in '3' only. Eight cells at a time, each bit kept in
// its own byte lane of a 64-bit sum (a lane takes 255 words before it is
// emptied), the four counts come out of four sums.
struct BitCounts {
    std::int64_t bit0 = 0;
    std::int64_t bit1 = 0;
    std::int64_t bit2 = 0;
    std::int64_t bits01 = 0;
};

constexpr std::uint64_t LowBitOfEachByte = 0x0101010101010101u;
constexpr std::size_t WordsPerLaneRound = 255;

std::int64_t sumOfByteLanes(std::uint64_t lanes) {
    const std::uint64_t pairs =
        (lanes & 0x00FF00FF00FF00FFu) + ((lanes >> 8) & 0x00FF00FF00FF00FFu);
    return static_cast<std::int64_t>((pairs * 0x0001000100010001u) >> 48);
}

BitCounts bitCountsOf(const CellState* cells, std::size_t count) {
    BitCounts counts;
    std::size_t i = 0;
    while (count - i >= sizeof(std::uint64_t)) {
        std::uint64_t lane0 = 0;
        std::uint64_t lane1 = 0;
        std::uint64_t lane2 = 0;
        std::uint64_t lane01 = 0;
        for (std::size_t w = 0; w < WordsPerLaneRound && count - i >= sizeof(std::uint64_t);
             ++w, i += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, cells + i, sizeof word);
            lane0 += word & LowBitOfEachByte;
            lane1 += (word >> 1) & LowBitOfEachByte;
            lane2 += (word >> 2) & LowBitOfEachByte;
            lane01 += word & (word >> 1) & LowBitOfEachByte;
        }
        counts.bit0 += sumOfByteLanes(lane0);
        counts.bit1 += sumOfByteLanes(lane1);
        counts.bit2 += sumOfByteLanes(lane2);
        counts.bits01 += sumOfByteLanes(lane01);
    }
    for (; i < count; ++i) {
        const auto c = static_cast<unsigned char>(cells[i]);
        counts.bit0 += c & 1;
        counts.bit1 += (c >> 1) & 1;
        counts.bit2 += (c >> 2) & 1;
        counts.bits01 += c & (c >> 1) & 1;
    }
    return counts;
}

void subtract(BitCounts& from, const BitCounts& part) {
    from.bit0 -= part.bit0;
    from.bit1 -= part.bit1;
    from.bit2 -= part.bit2;
    from.bits01 -= part.bits01;
}

}  // namespace

// The whole storage is counted in one sweep and the border ring, whatever it
// holds, taken off again.
Population countPopulation(const Picture& p) {
    BitCounts counts = bitCountsOf(p.cells.data(), p.cells.size());
    const auto takeOff = [&](int x, int y) {
        subtract(counts, bitCountsOf(&p.cells[Picture::index(x, y)], 1));
    };
    for (int y = PictureFirst; y <= PictureLast; ++y) {
        takeOff(PictureFirst, y);
        takeOff(PictureLast, y);
    }
    for (int x = 0; x <= FieldMax; ++x) {
        takeOff(x, PictureFirst);
        takeOff(x, PictureLast);
    }
    return Population{static_cast<std::int32_t>(counts.bit0 - counts.bits01),
                      static_cast<std::int32_t>(counts.bit1 - counts.bits01),
                      static_cast<std::int32_t>(counts.bits01),
                      static_cast<std::int32_t>(counts.bit2)};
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
