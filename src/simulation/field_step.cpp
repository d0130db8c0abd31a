// The step of a Field, many cells at a time, in one pass over the field for the
// decisions and one, where there were battle sites, for the mobilisation.
//
// The decision pass walks a band's columns in order and keeps the tallies of
// three columns (the number of each kind of unit in three cells one above the
// other) in a rolling window: each column's tallies are made once, from the
// cells, and the 3 x 3 sums of a column are the sums of its window. The
// decisions are the classic step's, as selections between the possible
// outcomes; the 7 x 7 support search runs only for a vector that holds a rebel,
// and the new generation is counted on the way. The mobilisation gathers, for
// every cell, whether a site lies in its 5 x 5 block, from the marks along the
// columns and then across them, and counts what it promotes.
//
// This file is compiled once per instruction set (Highway's targets), as the
// classic step is; the best one the processor offers is taken.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS HWY_SSSE3
#endif
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "simulation/field_step.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "simulation/field_state.hpp"
#include "simulation/processor_features.hpp"

#ifndef MORV_SIMULATION_FIELD_STEP_ONCE
#define MORV_SIMULATION_FIELD_STEP_ONCE
namespace morv::simulation::detail {

// A rule value as an 8-bit lane. Scores lie in -18..18, so any value beyond
// +-64 compares with every score as +-64 does.
constexpr std::int8_t fieldLaneValue(int value) {
    return static_cast<std::int8_t>(std::clamp(value, -64, 64));
}

// Where the scratch of a band keeps what: the tallies of the three columns of
// the window, then the reach of the sites of up to eight columns.
constexpr int PlainTallySlot = 0;
constexpr int MilitaryTallySlot = 3;
constexpr int ReachSlot = 6;
constexpr int ReachSlots = 8;
// Then, for the columns x - 3 .. x + 3, the military units of seven cells one
// above the other: bit 1 a '3', bit 2 a '4'.
constexpr int SupportSlot = ReachSlot + ReachSlots;
constexpr int SupportSlots = 7;
static_assert(SupportSlot + SupportSlots == BandScratchColumns,
              "the band's working space holds every slot");

}  // namespace morv::simulation::detail
#endif

HWY_BEFORE_NAMESPACE();
namespace morv::simulation::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<std::uint8_t>;
using DI = hn::ScalableTag<std::int8_t>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;
using State = Field::State;

static_assert(State::LargestVector >= 64, "the planes leave room for vectors of 64 bytes");

HWY_INLINE int lanes() {
    return static_cast<int>(hn::Lanes(D()));
}

// The rows of a column the vector loops cover: the field's, rounded up to whole vectors.
HWY_INLINE int rowsCovered(const State& s) {
    return (s.height + lanes() - 1) / lanes() * lanes();
}

HWY_INLINE V loadAt(const std::uint8_t* p) {
    return hn::LoadU(D(), p);
}

// What a cell state is worth in a tally, through a table of 16 bytes: the state
// less '0' is the index, and a byte below '0' gets index 0, one above '4' at most 15.
HWY_INLINE V stateIndex(V c) {
    const D d;
    return hn::Min(hn::SaturatedSub(c, hn::Set(d, Empty)), hn::Set(d, 15));
}

alignas(16) constexpr std::uint8_t PlainTallies[16] = {0, 1, 16};
alignas(16) constexpr std::uint8_t MilitaryTallies[16] = {0, 0, 0, 1, 16};

HWY_INLINE V lookUp(const std::uint8_t (&table)[16], V index) {
#if HWY_TARGET == HWY_SCALAR
    return hn::Set(D(), table[hn::GetLane(index)]);
#elif HWY_TARGET == HWY_WASM
    // Highway 1.0.3 compiles its byte look-up for WebAssembly as a loop over the
    // lanes; the swizzle is one instruction (the indices here stay below 16).
    return V{wasm_i8x16_swizzle(hn::LoadDup128(D(), table).raw, index.raw)};
#else
    return hn::TableLookupBytes(hn::LoadDup128(D(), table), index);
#endif
}

struct Rules {
    explicit Rules(const State& s, const RuleSet& r, bool insurrectionOff) {
        const DI di;
        goodSurvivalMin = hn::Set(di, detail::fieldLaneValue(r.goodSurvivalMin));
        goodSurvivalMax = hn::Set(di, detail::fieldLaneValue(r.goodSurvivalMax));
        goodBirthMin = hn::Set(di, detail::fieldLaneValue(r.goodBirthMin));
        goodBirthMax = hn::Set(di, detail::fieldLaneValue(r.goodBirthMax));
        goodMilitaryNeed = hn::Set(di, detail::fieldLaneValue(r.goodMilitaryNeed));
        badSurvivalMin = hn::Set(di, detail::fieldLaneValue(r.badSurvivalMin));
        badSurvivalMax = hn::Set(di, detail::fieldLaneValue(r.badSurvivalMax));
        badBirthMin = hn::Set(di, detail::fieldLaneValue(r.badBirthMin));
        badBirthMax = hn::Set(di, detail::fieldLaneValue(r.badBirthMax));
        badMilitaryNeed = hn::Set(di, detail::fieldLaneValue(r.badMilitaryNeed));
        goodRebellion =
            hn::Set(di, detail::fieldLaneValue(insurrectionOff ? 64 : r.goodSurvivalMax + 3));
        badRebellion =
            hn::Set(di, detail::fieldLaneValue(insurrectionOff ? -64 : r.badSurvivalMax - 3));
        // A fighting score lies in -9..9: beyond +-10 the bonus decides alone.
        const std::int64_t bonus = (s.population.goods - s.population.bads) / 15;
        strengthBonus =
            hn::Set(di, static_cast<std::int8_t>(std::clamp<std::int64_t>(bonus, -10, 10)));
        emptyWithNoUnitNear = r.goodBirthMin <= 0 && 0 <= r.goodBirthMax ? Good
                              : r.badBirthMax <= 0 && 0 <= r.badBirthMin ? Bad
                                                                         : Empty;
    }
    hn::Vec<DI> goodSurvivalMin, goodSurvivalMax, goodBirthMin, goodBirthMax, goodMilitaryNeed;
    hn::Vec<DI> badSurvivalMin, badSurvivalMax, badBirthMin, badBirthMax, badMilitaryNeed;
    hn::Vec<DI> goodRebellion, badRebellion, strengthBonus;
    CellState emptyWithNoUnitNear;
};

HWY_INLINE hn::Mask<DI> within(hn::Vec<DI> low, hn::Vec<DI> score, hn::Vec<DI> high) {
    return hn::Not(hn::Or(hn::Lt(score, low), hn::Gt(score, high)));
}

// The tallies of column x: at each row the cells of the rows above, beside
// and below, one nibble for each kind of unit.
void tallyColumn(const State& s, int x, std::uint8_t* plain, std::uint8_t* military) {
    const D d;
    const V empty = hn::Set(d, Empty);
    const std::uint8_t* column = s.current.data() + s.index(x, 0);
    const int rows = rowsCovered(s);
    for (int y = 0; y < rows; y += lanes()) {
        const V aboveCell = loadAt(column + y - 1);
        const V centreCell = hn::Load(d, column + y);
        const V belowCell = loadAt(column + y + 1);
        if (hn::AllTrue(d, hn::And(hn::Eq(aboveCell, empty),
                                   hn::And(hn::Eq(centreCell, empty), hn::Eq(belowCell, empty))))) {
            hn::Store(hn::Zero(d), d, plain + y);
            hn::Store(hn::Zero(d), d, military + y);
            continue;
        }
        const V above = stateIndex(aboveCell);
        const V centre = stateIndex(centreCell);
        const V below = stateIndex(belowCell);
        hn::Store(hn::Add(hn::Add(lookUp(PlainTallies, above), lookUp(PlainTallies, centre)),
                          lookUp(PlainTallies, below)),
                  d, plain + y);
        hn::Store(hn::Add(hn::Add(lookUp(MilitaryTallies, above), lookUp(MilitaryTallies, centre)),
                          lookUp(MilitaryTallies, below)),
                  d, military + y);
    }
}

alignas(16) constexpr std::uint8_t SupportBits[16] = {0, 0, 0, 1, 2};

// The military units in the seven cells around each row of column x, along it.
void supportAlongColumn(const State& s, int x, std::uint8_t* support) {
    const D d;
    const std::uint8_t* column = s.current.data() + s.index(x, 0);
    const int rows = rowsCovered(s);
    for (int y = 0; y < rows; y += lanes()) {
        V any = lookUp(SupportBits, stateIndex(hn::Load(d, column + y)));
        for (int k = 1; k <= State::Margin; ++k) {
            any = hn::Or(any, hn::Or(lookUp(SupportBits, stateIndex(loadAt(column + y - k))),
                                     lookUp(SupportBits, stateIndex(loadAt(column + y + k)))));
        }
        hn::Store(any, d, support + y);
    }
}

// The rows of column x that a site of that column reaches along it, the edge
// rule applied: two either way, and across the edge as the rule folds or wraps.
void reachAlongColumn(const State& s, int x, std::uint8_t* reach) {
    const D d;
    const std::uint8_t* marks = s.marks.data() + s.index(x, 0);
    const int rows = rowsCovered(s);
    // The marks' margin rows and the rows past the field are 0.
    for (int y = 0; y < rows; y += lanes()) {
        V any = hn::Load(d, marks + y);
        for (int k = 1; k <= 2; ++k) {
            any = hn::Or(any, hn::Or(loadAt(marks + y - k), loadAt(marks + y + k)));
        }
        hn::Store(any, d, reach + y);
    }
    const int h = s.height;
    if (s.edges == Edges::Torus) {
        reach[0] |= marks[h - 2] | marks[h - 1];
        reach[1] |= marks[h - 1];
        reach[h - 2] |= marks[0];
        reach[h - 1] |= marks[0] | marks[1];
    } else {
        reach[0] |= marks[h - 2] | marks[h - 1];
        reach[h - 1] |= marks[0] | marks[1];
    }
}

// Promotes the plain units of the next generation around the battle sites,
// column by column, and counts what it promotes.
class Mobiliser {
  public:
    Mobiliser(State& s, std::uint8_t* scratch) : s_(s), scratch_(scratch) { slotColumn_.fill(-1); }

    void column(int x) {
        const D d;
        const V good = hn::Set(d, Good);
        const V bad = hn::Set(d, Bad);
        const V two = hn::Set(d, 2);
        const int w = s_.width;
        // The columns whose sites reach column x.
        std::array<const std::uint8_t*, 5> reach{};
        int n = 0;
        for (int u = x - 2; u <= x + 2; ++u) {
            const int c = s_.edges == Edges::Torus ? (u + w) % w : u;
            if (c >= 0 && c < w && s_.sitesNow[static_cast<std::size_t>(c)] != 0) {
                reach[static_cast<std::size_t>(n++)] = reachOf((u + 5) % 5, c);
            }
        }
        if (s_.edges == Edges::Fold && (x == 0 || x == w - 1)) {
            const int c = x == 0 ? w - 2 : 0;
            for (int k = 0; k < 2; ++k) {
                if (s_.sitesNow[static_cast<std::size_t>(c + k)] != 0) {
                    reach[static_cast<std::size_t>(n++)] = reachOf(5 + k, c + k);
                }
            }
        }
        if (n == 0) {
            return;
        }
        const std::uint8_t* current = s_.current.data() + s_.index(x, 0);
        std::uint8_t* next = s_.next.data() + s_.index(x, 0);
        const int rows = rowsCovered(s_);
        for (int y = 0; y < rows; y += lanes()) {
            V any = hn::Load(d, reach[0] + y);
            for (int k = 1; k < n; ++k) {
                any = hn::Or(any, hn::Load(d, reach[static_cast<std::size_t>(k)] + y));
            }
            const M reached = hn::MaskFromVec(any);
            if (hn::AllFalse(d, reached)) {
                continue;
            }
            const V was = hn::Load(d, next + y);
            const M goods = hn::And(reached, hn::Eq(was, good));
            const M bads = hn::And(reached, hn::Eq(was, bad));
            const M promoted = hn::Or(goods, bads);
            if (hn::AllFalse(d, promoted)) {
                continue;
            }
            const V now = hn::IfThenElse(promoted, hn::Add(was, two), was);
            hn::Store(now, d, next + y);
            promotedGoods_ += static_cast<std::int64_t>(hn::CountTrue(d, goods));
            promotedBads_ += static_cast<std::int64_t>(hn::CountTrue(d, bads));
            const V c = hn::Load(d, current + y);
            changed_ +=
                static_cast<std::int64_t>(hn::CountTrue(d, hn::And(promoted, hn::Ne(now, c))));
            changed_ -=
                static_cast<std::int64_t>(hn::CountTrue(d, hn::And(promoted, hn::Ne(was, c))));
        }
    }

    void addTo(BandCounts& counts) const {
        counts.population.goods -= promotedGoods_;
        counts.population.militaryGoods += promotedGoods_;
        counts.population.bads -= promotedBads_;
        counts.population.militaryBads += promotedBads_;
        counts.changedCells += changed_;
    }

  private:
    // The reach of the columns x - 2 .. x + 2 in five slots, column u (counted
    // without the wrap) in slot u mod 5, so that each column's is made once as
    // x moves on; the fold's edge columns take the two slots after them.
    const std::uint8_t* reachOf(int k, int c) {
        std::uint8_t* slot = scratch_ + (detail::ReachSlot + k) * s_.stride + State::RowOffset;
        if (slotColumn_[static_cast<std::size_t>(k)] != c) {
            slotColumn_[static_cast<std::size_t>(k)] = c;
            reachAlongColumn(s_, c, slot);
        }
        return slot;
    }

    State& s_;
    std::uint8_t* scratch_;
    std::array<int, detail::ReachSlots> slotColumn_{};
    std::int64_t promotedGoods_ = 0, promotedBads_ = 0, changed_ = 0;
};

void decideBand(State& s, int firstColumn, int lastColumn, std::uint8_t* scratch,
                BandCounts& counts, const Rules& rules) {
    const D d;
    const DI di;
    const V lowNibbles = hn::Set(d, 0x0F);
    const V highNibbles = hn::Set(d, 0xF0);
    const V empty = hn::Set(d, Empty);
    const V good = hn::Set(d, Good);
    const V bad = hn::Set(d, Bad);
    const V militaryGood = hn::Set(d, MilitaryGood);
    const V militaryBad = hn::Set(d, MilitaryBad);
    const V noUnitNear = hn::Set(d, static_cast<std::uint8_t>(rules.emptyWithNoUnitNear));
    const auto one = hn::Set(di, 1);
    const auto zero = hn::Zero(di);
    const int rows = rowsCovered(s);
    const std::ptrdiff_t stride = s.stride;
    auto plainSlot = [&](int x) {
        return scratch + (detail::PlainTallySlot + (x + 3) % 3) * stride + State::RowOffset;
    };
    auto militarySlot = [&](int x) {
        return scratch + (detail::MilitaryTallySlot + (x + 3) % 3) * stride + State::RowOffset;
    };
    tallyColumn(s, firstColumn - 1, plainSlot(firstColumn - 1), militarySlot(firstColumn - 1));
    tallyColumn(s, firstColumn, plainSlot(firstColumn), militarySlot(firstColumn));

    // The support of the columns x - 3 .. x + 3, made for a column when a rebel
    // first needs it, column c in slot c mod 7.
    std::array<int, detail::SupportSlots> supportColumn{};
    supportColumn.fill(-10);
    auto supportOf = [&](int c) {
        const int k = (c + detail::SupportSlots) % detail::SupportSlots;
        std::uint8_t* slot = scratch + (detail::SupportSlot + k) * stride + State::RowOffset;
        if (supportColumn[static_cast<std::size_t>(k)] != c) {
            supportColumn[static_cast<std::size_t>(k)] = c;
            supportAlongColumn(s, c, slot);
        }
        return slot;
    };

    Mobiliser mobiliser(s, scratch);
    std::size_t goods = 0, bads = 0, militaryGoods = 0, militaryBads = 0;
    std::size_t sites = 0, changed = 0;
    const std::uint8_t* rowMask = s.rowMask.data();
    for (int x = firstColumn; x < lastColumn; ++x) {
        tallyColumn(s, x + 1, plainSlot(x + 1), militarySlot(x + 1));
        const std::uint8_t* p0 = plainSlot(x - 1);
        const std::uint8_t* p1 = plainSlot(x);
        const std::uint8_t* p2 = plainSlot(x + 1);
        const std::uint8_t* m0 = militarySlot(x - 1);
        const std::uint8_t* m1 = militarySlot(x);
        const std::uint8_t* m2 = militarySlot(x + 1);
        const std::uint8_t* current = s.current.data() + s.index(x, 0);
        std::uint8_t* next = s.next.data() + s.index(x, 0);
        std::uint8_t* marks = s.marks.data() + s.index(x, 0);
        // A column whose marks were clear stays clear where it has no site.
        const bool clearMarks = s.sitesBefore[static_cast<std::size_t>(x)] != 0;
        bool columnSites = false;
        for (int y = 0; y < rows; y += lanes()) {
            const M field = hn::MaskFromVec(hn::Load(d, rowMask + y));
            const V plain =
                hn::Add(hn::Add(hn::Load(d, p0 + y), hn::Load(d, p1 + y)), hn::Load(d, p2 + y));
            const V military =
                hn::Add(hn::Add(hn::Load(d, m0 + y), hn::Load(d, m1 + y)), hn::Load(d, m2 + y));
            const V units = hn::Or(plain, military);
            const V c = hn::Load(d, current + y);
            if (hn::AllTrue(d, hn::Eq(units, hn::Zero(d)))) {
                // No unit in any of these blocks: every cell is empty and scores 0.
                if (rules.emptyWithNoUnitNear == Empty) {
                    hn::Store(empty, d, next + y);
                } else {
                    hn::Store(hn::IfThenElse(field, noUnitNear, empty), d, next + y);
                    const std::size_t born = hn::CountTrue(d, field);
                    changed += born;
                    (rules.emptyWithNoUnitNear == Good ? goods : bads) += born;
                }
                if (clearMarks) {
                    hn::Store(hn::Zero(d), d, marks + y);
                }
                continue;
            }
            const M fighting = hn::And(hn::Ne(hn::And(units, lowNibbles), hn::Zero(d)),
                                       hn::Ne(hn::And(units, highNibbles), hn::Zero(d)));
            const auto plainSum =
                hn::BitCast(di, hn::Sub(hn::And(plain, lowNibbles), hn::ShiftRight<4>(plain)));
            const auto militaryCount = hn::BitCast(
                di, hn::Sub(hn::And(military, lowNibbles), hn::ShiftRight<4>(military)));

            const M isEmpty = hn::Eq(c, empty);
            const M isGood = hn::Eq(c, good);
            const M isBad = hn::Eq(c, bad);
            const M goodSide = hn::Or(isGood, hn::Eq(c, militaryGood));
            const M badSide = hn::Or(isBad, hn::Eq(c, militaryBad));
            const auto goodI = hn::RebindMask(di, isGood);
            const auto badI = hn::RebindMask(di, isBad);
            // A plain centre does not count itself, nor the military units around it.
            const auto score = hn::IfThenElse(
                goodI, hn::Sub(plainSum, one),
                hn::IfThenElse(badI, hn::Add(plainSum, one),
                               hn::Add(plainSum, hn::Add(militaryCount, militaryCount))));

            // The battle rule: the side that leads takes the cell for its military.
            const auto battleScore = hn::Add(plainSum, rules.strengthBonus);
            const M goodLeads = hn::RebindMask(d, hn::Gt(battleScore, zero));
            const M badLeads = hn::RebindMask(d, hn::Lt(battleScore, zero));
            const V battleOutcome =
                hn::IfThenElse(hn::AndNot(badSide, goodLeads), militaryGood,
                               hn::IfThenElse(hn::AndNot(goodSide, badLeads), militaryBad, empty));

            // The peace rules.
            const M goodLives =
                hn::RebindMask(d, within(rules.goodSurvivalMin, score, rules.goodSurvivalMax));
            const M badLives =
                hn::RebindMask(d, within(rules.badSurvivalMax, score, rules.badSurvivalMin));
            const V goodOutcome = hn::IfThenElse(
                goodLives,
                hn::IfThenElse(hn::RebindMask(d, hn::Eq(score, rules.goodMilitaryNeed)),
                               militaryGood, good),
                empty);
            const V badOutcome = hn::IfThenElse(
                badLives,
                hn::IfThenElse(hn::RebindMask(d, hn::Eq(score, rules.badMilitaryNeed)), militaryBad,
                               bad),
                empty);
            const V birth = hn::IfThenElse(
                hn::RebindMask(d, within(rules.goodBirthMin, score, rules.goodBirthMax)), good,
                hn::IfThenElse(
                    hn::RebindMask(d, within(rules.badBirthMax, score, rules.badBirthMin)), bad,
                    empty));
            const M goodRebels = hn::AndNot(
                goodLives, hn::And(isGood, hn::RebindMask(d, hn::Gt(score, rules.goodRebellion))));
            const M badRebels = hn::AndNot(
                badLives, hn::And(isBad, hn::RebindMask(d, hn::Lt(score, rules.badRebellion))));
            const M rebels = hn::Or(goodRebels, badRebels);

            // A rebel keeps its state unless nothing supports it (below).
            const V peace = hn::IfThenElse(
                rebels, c,
                hn::IfThenElse(
                    goodSide, goodOutcome,
                    hn::IfThenElse(badSide, badOutcome, hn::IfThenElse(isEmpty, birth, c))));
            V outcome = hn::IfThenElse(fighting, battleOutcome, peace);
            const M rebelling = hn::AndNot(fighting, hn::And(field, rebels));
            if (!hn::AllFalse(d, rebelling)) {
                V any = hn::Load(d, supportOf(x) + y);
                for (int k = 1; k <= State::Margin; ++k) {
                    any = hn::Or(any, hn::Or(hn::Load(d, supportOf(x - k) + y),
                                             hn::Load(d, supportOf(x + k) + y)));
                }
                const M goodSupport = hn::TestBit(any, hn::Set(d, 1));
                const M badSupport = hn::TestBit(any, hn::Set(d, 2));
                // A good rebel goes over to the bads without a '3' near, a bad one
                // to the goods without a '4'.
                const M turnsBad = hn::AndNot(goodSupport, hn::And(rebelling, isGood));
                const M turnsGood = hn::AndNot(badSupport, hn::And(rebelling, isBad));
                outcome = hn::IfThenElse(turnsBad, bad, hn::IfThenElse(turnsGood, good, outcome));
            }
            // Past the last row the next generation holds empty cells, so that
            // nothing there is counted.
            outcome = hn::IfThenElse(field, outcome, empty);
            hn::Store(outcome, d, next + y);

            const M site = hn::And(fighting, field);
            const bool anySite = !hn::AllFalse(d, site);
            if (anySite || clearMarks) {
                hn::Store(hn::VecFromMask(d, site), d, marks + y);
            }
            if (anySite) {
                columnSites = true;
                sites += hn::CountTrue(d, site);
            }
            goods += hn::CountTrue(d, hn::Eq(outcome, good));
            bads += hn::CountTrue(d, hn::Eq(outcome, bad));
            militaryGoods += hn::CountTrue(d, hn::Eq(outcome, militaryGood));
            militaryBads += hn::CountTrue(d, hn::Eq(outcome, militaryBad));
            changed += hn::CountTrue(d, hn::And(field, hn::Ne(outcome, c)));
        }
        s.sitesNow[static_cast<std::size_t>(x)] = columnSites ? 1 : 0;
        // A column whose 5 x 5 blocks lie in the band's decided columns is
        // mobilised at once, while its cells are still in the cache; the two
        // at either end of the band wait for the neighbours' marks.
        if (x - 2 >= firstColumn + 2) {
            mobiliser.column(x - 2);
        }
    }
    counts.population.goods = static_cast<std::int64_t>(goods);
    counts.population.bads = static_cast<std::int64_t>(bads);
    counts.population.militaryGoods = static_cast<std::int64_t>(militaryGoods);
    counts.population.militaryBads = static_cast<std::int64_t>(militaryBads);
    counts.battleSites = static_cast<std::int64_t>(sites);
    counts.changedCells = static_cast<std::int64_t>(changed);
    mobiliser.addTo(counts);
}

void decide(State& s, int firstColumn, int lastColumn, std::uint8_t* scratch, BandCounts& counts) {
    decideBand(s, firstColumn, lastColumn, scratch, counts,
               Rules(s, s.stepRules, s.stepInsurrectionOff));
}

// The columns at either end of the band, once every band has decided its cells.
void mobilise(State& s, int firstColumn, int lastColumn, std::uint8_t* scratch,
              BandCounts& counts) {
    Mobiliser mobiliser(s, scratch);
    for (int x = firstColumn; x < std::min(firstColumn + 2, lastColumn); ++x) {
        mobiliser.column(x);
    }
    for (int x = std::max(lastColumn - 2, firstColumn + 2); x < lastColumn; ++x) {
        mobiliser.column(x);
    }
    mobiliser.addTo(counts);
}

}  // namespace
}  // namespace morv::simulation::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace morv::simulation {

namespace {

using processor::runsAnywhere;
#if HWY_ARCH_X86
using processor::runsAvx2;
using processor::runsAvx3;
using processor::runsSse4;
#endif

struct Candidate {
    bool (*runs)();
    FieldKernel kernel;
};

#define MORV_FIELD_KERNEL(target, name)                \
    FieldKernel {                                      \
        name, N_##target::decide, N_##target::mobilise \
    }

const Candidate Candidates[] = {
#if HWY_TARGETS & HWY_AVX3
    {runsAvx3, MORV_FIELD_KERNEL(AVX3, "AVX3")},
#endif
#if HWY_TARGETS & HWY_AVX2
    {runsAvx2, MORV_FIELD_KERNEL(AVX2, "AVX2")},
#endif
#if HWY_TARGETS & HWY_SSE4
    {runsSse4, MORV_FIELD_KERNEL(SSE4, "SSE4")},
#endif
    {runsAnywhere, {"baseline", HWY_NAMESPACE::decide, HWY_NAMESPACE::mobilise}},
};

#undef MORV_FIELD_KERNEL

struct Runnable {
    Runnable() {
#if HWY_ARCH_X86
        __builtin_cpu_init();
#endif
        for (const Candidate& candidate : Candidates) {
            if (candidate.runs()) {
                list[count++] = candidate.kernel;
            }
        }
    }
    FieldKernel list[std::size(Candidates)]{};
    std::size_t count = 0;
};

const Runnable runnable;

}  // namespace

std::span<const FieldKernel> fieldKernels() {
    return {runnable.list, runnable.count};
}

}  // namespace morv::simulation
#endif
