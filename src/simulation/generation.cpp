// The generation step, the commit and the mobilisation, many cells at a time.
//
// Every rule is applied to a whole vector of cells at once: the 3 x 3 sums come
// from per-cell tallies added along the column and then across, the decisions
// are selections between the possible outcomes, and the 7 x 7 support search
// and the 5 x 5 mobilisation are spread out as masks over the field. The planes
// hold the field with a margin of three cells; the current generation's margin
// is a copy of the cells the single fold reaches, so that a block near the edge
// reads exactly the cells the rules name.
//
// This file is compiled once per instruction set (Highway's targets); the best
// one the processor offers is chosen when the program starts. The choice is
// made here rather than by Highway's own dispatch, whose library measures its
// timers when it is loaded and so would add milliseconds to every start.
#ifndef HWY_DISABLED_TARGETS
// Processors with SSSE3 and without SSE4 are rare enough to go without.
#define HWY_DISABLED_TARGETS HWY_SSSE3
#endif
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "simulation/generation.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/pc/run_time.hpp"
#include "simulation/processor_features.hpp"
#include "simulation/step_implementations.hpp"
#include "simulation/world.hpp"

#ifndef MORV_SIMULATION_GENERATION_ONCE
#define MORV_SIMULATION_GENERATION_ONCE

namespace morv::simulation::detail {

constexpr int Side = PaddedField::Side;
constexpr int FieldSide = FieldMax + 1;

// 0xFF on the field's own cells, 0 on the margin and the slack.
alignas(64) constexpr std::array<std::uint8_t, PaddedField::Size> FieldMask = [] {
    std::array<std::uint8_t, PaddedField::Size> mask{};
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            mask[PaddedField::index(x, y)] = 0xFF;
        }
    }
    return mask;
}();

// The flat run of a plane that covers the columns first..last, margin rows included.
constexpr int runStart(int firstColumn) {
    return PaddedField::index(firstColumn, -PaddedField::Margin);
}
constexpr int runEnd(int lastColumn) {
    return PaddedField::index(lastColumn + 1, -PaddedField::Margin);
}

// A rule value as an 8-bit lane. Scores lie in -18..18, so any value beyond
// +-64 compares with every score as +-64 does.
constexpr std::int8_t laneValue(int value) {
    return static_cast<std::int8_t>(std::clamp(value, -64, 64));
}

// Integer division drops the fraction toward zero, for negative differences too.
constexpr std::int16_t strengthBonusOf(int goods, int bads) {
    return static_cast<std::int16_t>((goods - bads) / 15);
}

// The field's cells of a picture as one flat run, border ring between the
// columns included, and 0xFF on the field's own cells of that run.
constexpr int PictureRunStart = Picture::index(0, 0);
constexpr int PictureRunEnd = Picture::index(FieldMax, FieldMax) + 1;
alignas(64) constexpr std::array<std::uint8_t, PictureSide* PictureSide> PictureFieldMask = [] {
    std::array<std::uint8_t, PictureSide * PictureSide> mask{};
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            mask[Picture::index(x, y)] = 0xFF;
        }
    }
    return mask;
}();

// The commit cell by cell from the field's start, as far as the first foreign
// byte; the cells before it that a vector already copied are copied again.
[[noreturn]] inline void commitUpToForeignByte(World& world) {
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            const CellState cell = world.nextPicture(x, y);
            if (cell < Empty || cell > MilitaryBad) {
                platform::runtimeError(platform::RuntimeErrors::RangeError);
            }
            world.currentPicture(x, y) = cell;
        }
    }
    // The vector test found a foreign byte, so the loop stops before here.
    platform::runtimeError(platform::RuntimeErrors::RangeError);
}

}  // namespace morv::simulation::detail

#endif  // MORV_SIMULATION_GENERATION_ONCE

HWY_BEFORE_NAMESPACE();
namespace morv::simulation::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using detail::runEnd;
using detail::runStart;
using detail::Side;

using D = hn::ScalableTag<std::uint8_t>;
using DI = hn::ScalableTag<std::int8_t>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;

// Every flat run is walked in whole vectors; the last one may run past the end
// of the run into the margin or the slack, which the planes leave room for.
// The first one starts at the vector boundary at or before the run's start, so
// that the loads and stores of a vector's own cells never straddle two cache
// lines (which took a fifth of the step's time); what it computes for the
// margin cells before the run is never read as a field cell's result.
static_assert(PaddedField::Slack >= 64, "a vector may reach 64 bytes past a run");
static_assert(alignof(Plane) % 64 == 0, "vector boundaries are counted from a plane's start");

template <typename Body>
HWY_INLINE void forEachVector(int start, int end, Body&& body) {
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    for (int i = start - start % lanes; i < end; i += lanes) {
        body(i);
    }
}

HWY_INLINE V load(const Plane& plane, int i) {
    return hn::LoadU(D(), plane.bytes.data() + i);
}
HWY_INLINE void store(V v, Plane& plane, int i) {
    hn::StoreU(v, D(), plane.bytes.data() + i);
}
HWY_INLINE M onField(int i) {
    return hn::MaskFromVec(hn::LoadU(D(), detail::FieldMask.data() + i));
}

// One column of field cells, 101 bytes, in whole vectors: the last one ends
// on row 100 and overlaps the one before, so that nothing past the column is
// written.
HWY_INLINE void copyColumn(const std::uint8_t* from, std::uint8_t* to) {
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    int y = 0;
    for (; y + lanes <= detail::FieldSide; y += lanes) {
        hn::StoreU(hn::LoadU(d, from + y), d, to + y);
    }
    if (y < detail::FieldSide) {
        y = detail::FieldSide - lanes;
        hn::StoreU(hn::LoadU(d, from + y), d, to + y);
    }
}

HWY_INLINE const std::uint8_t* columnOf(const Picture& picture, int x) {
    return reinterpret_cast<const std::uint8_t*>(picture.cells.data() + Picture::index(x, 0));
}
HWY_INLINE std::uint8_t* columnOf(Picture& picture, int x) {
    return reinterpret_cast<std::uint8_t*>(picture.cells.data() + Picture::index(x, 0));
}

void copyFieldIn(const Picture& picture, Plane& plane) {
    for (int x = 0; x <= FieldMax; ++x) {
        copyColumn(columnOf(picture, x), plane.at(x, 0));
    }
}

void copyFieldOut(const Plane& plane, Picture& picture) {
    for (int x = 0; x <= FieldMax; ++x) {
        copyColumn(plane.at(x, 0), columnOf(picture, x));
    }
}

// The current generation, with the margin folded in: the rows -3..-1 repeat row
// 100 and the rows 101..103 repeat row 0, and the same for the columns.
void loadCells(const Picture& current, Plane& cells) {
    constexpr int Margin = PaddedField::Margin;
    for (int x = 0; x <= FieldMax; ++x) {
        copyColumn(columnOf(current, x), cells.at(x, 0));
        const auto first = static_cast<std::uint8_t>(current(x, 0));
        const auto last = static_cast<std::uint8_t>(current(x, FieldMax));
        // Each margin with the field row beside it, which holds its value
        // already: two stores of four bytes instead of six of one.
        static_assert(Margin == 3);
        const std::array<std::uint8_t, Margin + 1> above{last, last, last, first};
        const std::array<std::uint8_t, Margin + 1> below{last, first, first, first};
        std::memcpy(cells.at(x, -Margin), above.data(), above.size());
        std::memcpy(cells.at(x, FieldMax), below.data(), below.size());
    }
    for (int k = 1; k <= Margin; ++k) {
        std::memcpy(cells.at(-k, -Margin), cells.at(FieldMax, -Margin), Side);
        std::memcpy(cells.at(FieldMax + k, -Margin), cells.at(0, -Margin), Side);
    }
}

// What a cell state is worth in a tally, through a table of 16 bytes: the
// state less '0' is the index, and every byte that is no state gets an index
// whose entry is 0 (a byte below '0' index 0, one above '4' at most 15). The
// index stays below 16 because only x86's byte shuffle reads just the low four
// bits of an index: Arm's, WebAssembly's and the emulated one give 0 for 16 and up.
HWY_INLINE V stateIndex(V c) {
    const D d;
    return hn::Min(hn::SaturatedSub(c, hn::Set(d, Empty)), hn::Set(d, 15));
}

alignas(16) constexpr std::uint8_t PlainTallies[16] = {0, 1, 16};
alignas(16) constexpr std::uint8_t MilitaryTallies[16] = {0, 0, 0, 1, 16};
alignas(16) constexpr std::uint8_t SupportBits[16] = {0, 0, 0, 1, 2};

HWY_INLINE V lookUp(const std::uint8_t (&table)[16], V index) {
#if HWY_TARGET == HWY_SCALAR
    // One lane: the table is read as an array.
    return hn::Set(D(), table[hn::GetLane(index)]);
#elif HWY_TARGET == HWY_WASM
    // Highway 1.0.3 compiles its byte look-up for WebAssembly as a loop over the
    // lanes; the swizzle is one instruction (the indices here stay below 16).
    return V{wasm_i8x16_swizzle(hn::LoadDup128(D(), table).raw, index.raw)};
#else
    return hn::TableLookupBytes(hn::LoadDup128(D(), table), index);
#endif
}

// The tallies of three cells, one above the other, for the columns -1..101.
// Each nibble of a sum counts one kind of unit, at most 9 of them. The plain
// units of the field are counted on the way.
void tallyColumns(World& world) {
    const D d;
    const hn::Repartition<std::uint64_t, D> d64;
    StepScratch& s = world.scratch;
    const V lowNibbles = hn::Set(d, 0x0F);
    auto goods = hn::Zero(d64);
    auto bads = hn::Zero(d64);
    const V empty = hn::Set(d, Empty);
    forEachVector(runStart(-1), runEnd(FieldMax + 1), [&](int i) {
        const V aboveCell = load(s.cells, i - 1);
        const V centreCell = load(s.cells, i);
        const V belowCell = load(s.cells, i + 1);
        if (hn::AllTrue(d, hn::And(hn::Eq(aboveCell, empty),
                                   hn::And(hn::Eq(centreCell, empty), hn::Eq(belowCell, empty))))) {
            store(hn::Zero(d), s.plainColumn, i);
            store(hn::Zero(d), s.militaryColumn, i);
            return;
        }
        const V above = stateIndex(aboveCell);
        const V centre = stateIndex(centreCell);
        const V below = stateIndex(belowCell);
        const V plain = lookUp(PlainTallies, centre);
        store(hn::Add(hn::Add(lookUp(PlainTallies, above), plain), lookUp(PlainTallies, below)),
              s.plainColumn, i);
        store(hn::Add(hn::Add(lookUp(MilitaryTallies, above), lookUp(MilitaryTallies, centre)),
                      lookUp(MilitaryTallies, below)),
              s.militaryColumn, i);
        const V onField = hn::And(plain, hn::LoadU(d, detail::FieldMask.data() + i));
        goods = hn::Add(goods, hn::SumsOf8(hn::And(onField, lowNibbles)));
        bads = hn::Add(bads, hn::SumsOf8(hn::ShiftRight<4>(onField)));
    });
    world.goodCount = static_cast<std::int16_t>(hn::GetLane(hn::SumOfLanes(d64, goods)));
    world.badCount = static_cast<std::int16_t>(hn::GetLane(hn::SumOfLanes(d64, bads)));
}

// The rule values and the strength bonus as lanes.
struct Rules {
    explicit Rules(const World& world) {
        const DI di;
        const RuleSet& r = world.ruleSet;
        goodSurvivalMin = hn::Set(di, detail::laneValue(r.goodSurvivalMin));
        goodSurvivalMax = hn::Set(di, detail::laneValue(r.goodSurvivalMax));
        goodBirthMin = hn::Set(di, detail::laneValue(r.goodBirthMin));
        goodBirthMax = hn::Set(di, detail::laneValue(r.goodBirthMax));
        goodMilitaryNeed = hn::Set(di, detail::laneValue(r.goodMilitaryNeed));
        badSurvivalMin = hn::Set(di, detail::laneValue(r.badSurvivalMin));
        badSurvivalMax = hn::Set(di, detail::laneValue(r.badSurvivalMax));
        badBirthMin = hn::Set(di, detail::laneValue(r.badBirthMin));
        badBirthMax = hn::Set(di, detail::laneValue(r.badBirthMax));
        badMilitaryNeed = hn::Set(di, detail::laneValue(r.badMilitaryNeed));
        // A plain unit rebels when score - 3 > goodSurvivalMax (score + 3 <
        // badSurvivalMax for a bad one); with the option off no score gets there.
        goodRebellion =
            hn::Set(di, detail::laneValue(world.insurrectionOff ? 64 : r.goodSurvivalMax + 3));
        badRebellion =
            hn::Set(di, detail::laneValue(world.insurrectionOff ? -64 : r.badSurvivalMax - 3));
        // A fighting score lies in -9..9: beyond +-10 the bonus decides alone.
        strengthBonus =
            hn::Set(di, static_cast<std::int8_t>(std::clamp<int>(world.strengthBonus, -10, 10)));
    }
    hn::Vec<DI> goodSurvivalMin, goodSurvivalMax, goodBirthMin, goodBirthMax, goodMilitaryNeed;
    hn::Vec<DI> badSurvivalMin, badSurvivalMax, badBirthMin, badBirthMax, badMilitaryNeed;
    hn::Vec<DI> goodRebellion, badRebellion, strengthBonus;
};

HWY_INLINE hn::Mask<DI> within(hn::Vec<DI> low, hn::Vec<DI> score, hn::Vec<DI> high) {
    return hn::Not(hn::Or(hn::Lt(score, low), hn::Gt(score, high)));
}

struct Decided {
    bool anyRebel = false;
    int sites = 0;
};

// Scores and decides every field cell, marks the battle sites and notes the
// over-crowded units that rebel unless a military unit of their side is near.
Decided decideCells(World& world, const Rules& rules) {
    const D d;
    const RuleSet& r = world.ruleSet;
    const V emptyWithNoUnitNear =
        hn::Set(d, static_cast<std::uint8_t>(r.goodBirthMin <= 0 && 0 <= r.goodBirthMax ? Good
                                             : r.badBirthMax <= 0 && 0 <= r.badBirthMin ? Bad
                                                                                        : Empty));
    const DI di;
    StepScratch& s = world.scratch;
    Plane& marks = world.battleSites.marks;
    const V lowNibbles = hn::Set(d, 0x0F);
    const V highNibbles = hn::Set(d, 0xF0);
    const V empty = hn::Set(d, Empty);
    const V good = hn::Set(d, Good);
    const V bad = hn::Set(d, Bad);
    const V militaryGood = hn::Set(d, MilitaryGood);
    const V militaryBad = hn::Set(d, MilitaryBad);
    const auto one = hn::Set(di, 1);
    const auto zero = hn::Zero(di);
    Decided decided;
    std::size_t sites = 0;

    forEachVector(runStart(0), runEnd(FieldMax), [&](int i) {
        const V plain = hn::Add(hn::Add(load(s.plainColumn, i - Side), load(s.plainColumn, i)),
                                load(s.plainColumn, i + Side));
        const V military =
            hn::Add(hn::Add(load(s.militaryColumn, i - Side), load(s.militaryColumn, i)),
                    load(s.militaryColumn, i + Side));
        const V units = hn::Or(plain, military);
        if (hn::AllTrue(d, hn::Eq(units, hn::Zero(d)))) {
            // No unit in any of these blocks, so no fight and no rebel: every
            // empty square scores 0.
            store(hn::IfThenElse(hn::Eq(load(s.cells, i), empty), emptyWithNoUnitNear,
                                 load(s.next, i)),
                  s.next, i);
            return;
        }
        const M fighting = hn::And(hn::Ne(hn::And(units, lowNibbles), hn::Zero(d)),
                                   hn::Ne(hn::And(units, highNibbles), hn::Zero(d)));

        // Signed sums: goods minus bads, plain and military apart.
        const auto plainSum =
            hn::BitCast(di, hn::Sub(hn::And(plain, lowNibbles), hn::ShiftRight<4>(plain)));
        const auto militaryCount =
            hn::BitCast(di, hn::Sub(hn::And(military, lowNibbles), hn::ShiftRight<4>(military)));

        const V c = load(s.cells, i);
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
        const V goodOutcome =
            hn::IfThenElse(goodLives,
                           hn::IfThenElse(hn::RebindMask(d, hn::Eq(score, rules.goodMilitaryNeed)),
                                          militaryGood, good),
                           empty);
        const V badOutcome =
            hn::IfThenElse(badLives,
                           hn::IfThenElse(hn::RebindMask(d, hn::Eq(score, rules.badMilitaryNeed)),
                                          militaryBad, bad),
                           empty);
        const V birth = hn::IfThenElse(
            hn::RebindMask(d, within(rules.goodBirthMin, score, rules.goodBirthMax)), good,
            hn::IfThenElse(hn::RebindMask(d, within(rules.badBirthMax, score, rules.badBirthMin)),
                           bad, empty));
        const M goodRebels = hn::AndNot(
            goodLives, hn::And(isGood, hn::RebindMask(d, hn::Gt(score, rules.goodRebellion))));
        const M badRebels = hn::AndNot(
            badLives, hn::And(isBad, hn::RebindMask(d, hn::Lt(score, rules.badRebellion))));

        // A rebel, and a byte that is no cell state, keeps what nextPicture
        // holds; the support search below may still turn a rebel over.
        const V kept = load(s.next, i);
        const V peace = hn::IfThenElse(
            hn::Or(goodRebels, badRebels), kept,
            hn::IfThenElse(
                goodSide, goodOutcome,
                hn::IfThenElse(badSide, badOutcome, hn::IfThenElse(isEmpty, birth, kept))));
        store(hn::IfThenElse(fighting, battleOutcome, peace), s.next, i);

        const M field = onField(i);
        const M site = hn::And(fighting, field);
        // The marks and the rebels are 0 between steps, and the mobilisation and
        // the support search clear them. The marks are written wherever units
        // meet, as a test would cost more where sites are many; the rebels,
        // which are few, only where a step finds them.
        store(hn::VecFromMask(d, site), marks, i);
        sites += hn::CountTrue(d, site);
        const M rebelling = hn::AndNot(fighting, hn::And(field, hn::Or(goodRebels, badRebels)));
        if (!hn::AllFalse(d, rebelling)) {
            store(hn::IfThenElseZero(rebelling, hn::IfThenElse(isGood, bad, good)), s.rebels, i);
            decided.anyRebel = true;
        }
    });
    decided.sites = static_cast<int>(sites);
    return decided;
}

// Rebels with no military unit of their own side in the folded 7 x 7 block
// around them go over to the other side. The support is bit 1 for a '3', bit 2
// for a '4', gathered first along the columns.
void turnUnsupportedRebels(StepScratch& s) {
    const D d;
    Plane& support = s.support;
    Plane& supportColumn = s.supportColumn;
    const int start = runStart(-PaddedField::Margin);
    const int end = runEnd(FieldMax + PaddedField::Margin);
    forEachVector(start, end, [&](int i) {
        store(lookUp(SupportBits, stateIndex(load(s.cells, i))), support, i);
    });
    forEachVector(start, end, [&](int i) {
        V any = load(support, i);
        for (int k = 1; k <= PaddedField::Margin; ++k) {
            any = hn::Or(any, hn::Or(load(support, i - k), load(support, i + k)));
        }
        store(any, supportColumn, i);
    });
    forEachVector(runStart(0), runEnd(FieldMax), [&](int i) {
        const V rebel = load(s.rebels, i);
        if (hn::AllTrue(d, hn::Eq(rebel, hn::Zero(d)))) {
            return;
        }
        V any = load(supportColumn, i);
        for (int k = 1; k <= PaddedField::Margin; ++k) {
            any = hn::Or(
                any, hn::Or(load(supportColumn, i - k * Side), load(supportColumn, i + k * Side)));
        }
        // A good rebel (turning '2') needs a '3', a bad one (turning '1') a '4'.
        const V needed =
            hn::IfThenElse(hn::Eq(rebel, hn::Set(d, Bad)), hn::Set(d, 1), hn::Set(d, 2));
        const M turns = hn::AndNot(hn::TestBit(any, needed), hn::Ne(rebel, hn::Zero(d)));
        store(hn::IfThenElse(turns, rebel, load(s.next, i)), s.next, i);
        store(hn::Zero(d), s.rebels, i);
    });
}

// Promotes the plain units of the next generation in the 5 x 5 block of every
// marked site, folded once at the edges, and clears the marks. Along a column a
// block reaches two cells either way with nothing beyond the field, except that
// the edge rows also take the sites two across the edge, and the same across
// the columns.
void mobilise(Plane& marks, StepScratch& s) {
    const D d;
    Plane& reach = s.mobilisedColumn;
    forEachVector(runStart(0), runEnd(FieldMax), [&](int i) {
        V any = load(marks, i);
        for (int k = 1; k <= 2; ++k) {
            any = hn::Or(any, hn::Or(load(marks, i - k), load(marks, i + k)));
        }
        store(any, reach, i);
    });
    for (int x = 0; x <= FieldMax; ++x) {
        reach(x, 0) |= marks(x, FieldMax - 1) | marks(x, FieldMax);
        reach(x, FieldMax) |= marks(x, 0) | marks(x, 1);
    }
    // Nothing lies beyond the field: the margin columns of reach stay 0, but
    // for what the last vector wrote past column 100.
    std::memset(reach.at(FieldMax + 1, -PaddedField::Margin), 0, Side);
    const V good = hn::Set(d, Good);
    const V bad = hn::Set(d, Bad);
    const V two = hn::Set(d, 2);
    auto promote = [&](int i, V reached) {
        const V n = load(s.next, i);
        const M plain = hn::And(hn::Or(hn::Eq(n, good), hn::Eq(n, bad)), hn::MaskFromVec(reached));
        store(hn::IfThenElse(plain, hn::Add(n, two), n), s.next, i);
    };
    // The marks are cleared on the way, as nothing reads them from here on.
    forEachVector(runStart(0), runEnd(FieldMax), [&](int i) {
        V any = load(reach, i);
        for (int k = 1; k <= 2; ++k) {
            any = hn::Or(any, hn::Or(load(reach, i - k * Side), load(reach, i + k * Side)));
        }
        promote(i, any);
        store(hn::Zero(d), marks, i);
    });
    const int lanes = static_cast<int>(hn::Lanes(d));
    for (int y = 0; y <= FieldMax; y += lanes) {
        const V rows =
            hn::VecFromMask(d, hn::FirstN(d, static_cast<std::size_t>(detail::FieldSide - y)));
        const int first = PaddedField::index(0, y);
        const int last = PaddedField::index(FieldMax, y);
        promote(first, hn::And(rows, hn::Or(load(reach, last - Side), load(reach, last))));
        promote(last, hn::And(rows, hn::Or(load(reach, first), load(reach, first + Side))));
    }
}

void stepWorld(World& world) {
    StepScratch& s = world.scratch;
    loadCells(world.currentPicture, s.cells);
    tallyColumns(world);
    world.strengthBonus = detail::strengthBonusOf(world.goodCount, world.badCount);
    copyFieldIn(world.nextPicture, s.next);
    const Decided decided = decideCells(world, Rules(world));
    if (decided.anyRebel) {
        turnUnsupportedRebels(s);
    }
    world.battleSiteCount = decided.sites;
    if (decided.sites > 0) {
        mobilise(world.battleSites.marks, s);
    }
    copyFieldOut(s.next, world.nextPicture);
}

void mobiliseWorld(World& world) {
    copyFieldIn(world.nextPicture, world.scratch.next);
    mobilise(world.battleSites.marks, world.scratch);
    copyFieldOut(world.scratch.next, world.nextPicture);
}

int commitWorld(World& world) {
    const D d;
    const DI di;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const auto lowest = hn::Set(di, Empty);
    const auto highest = hn::Set(di, MilitaryBad);
    const auto* from = reinterpret_cast<const std::uint8_t*>(world.nextPicture.cells.data());
    auto* to = reinterpret_cast<std::uint8_t*>(world.currentPicture.cells.data());
    // One run over the field, column after column: the ring cells between the
    // columns, and those past the last vector's end, are neither tested nor
    // changed. The picture leaves room after the field for the last vector.
    static_assert(detail::PictureRunEnd + 64 <= PictureSide * PictureSide);
    std::size_t changed = 0;
    for (int i = detail::PictureRunStart; i < detail::PictureRunEnd; i += lanes) {
        // The mask is 0 past the field, where the last vector may reach.
        const M field = hn::MaskFromVec(hn::LoadU(d, detail::PictureFieldMask.data() + i));
        const V n = hn::LoadU(d, from + i);
        const auto signedN = hn::BitCast(di, n);
        if (!hn::AllFalse(d, hn::And(field, hn::RebindMask(d, hn::Or(hn::Lt(signedN, lowest),
                                                                     hn::Gt(signedN, highest)))))) {
            detail::commitUpToForeignByte(world);
        }
        const V c = hn::LoadU(d, to + i);
        const M changes = hn::And(field, hn::Ne(n, c));
        if (!hn::AllFalse(d, changes)) {
            changed += hn::CountTrue(d, changes);
            hn::StoreU(hn::IfThenElse(field, n, c), d, to + i);
        }
    }
    world.changedCellCount = static_cast<int>(changed);
    return world.changedCellCount;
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
    StepImplementation implementation;
};

#define MORV_STEP_IMPLEMENTATION(target, name)                                          \
    StepImplementation {                                                                \
        name, N_##target::stepWorld, N_##target::commitWorld, N_##target::mobiliseWorld \
    }

const Candidate Candidates[] = {
#if HWY_TARGETS & HWY_AVX3
    {runsAvx3, MORV_STEP_IMPLEMENTATION(AVX3, "AVX3")},
#endif
#if HWY_TARGETS & HWY_AVX2
    {runsAvx2, MORV_STEP_IMPLEMENTATION(AVX2, "AVX2")},
#endif
#if HWY_TARGETS & HWY_SSE4
    {runsSse4, MORV_STEP_IMPLEMENTATION(SSE4, "SSE4")},
#endif
    // Compiled for what every processor of the platform has.
    {runsAnywhere,
     {"baseline", HWY_NAMESPACE::stepWorld, HWY_NAMESPACE::commitWorld,
      HWY_NAMESPACE::mobiliseWorld}},
};

#undef MORV_STEP_IMPLEMENTATION

// The implementations this processor runs, in the order of Candidates. Filled
// once, before main, and only read afterwards.
struct Runnable {
    Runnable() {
#if HWY_ARCH_X86
        __builtin_cpu_init();
#endif
        for (const Candidate& candidate : Candidates) {
            if (candidate.runs()) {
                list[count++] = candidate.implementation;
            }
        }
    }
    StepImplementation list[std::size(Candidates)]{};
    std::size_t count = 0;
};

const Runnable runnable;

const StepImplementation& best() {
    return runnable.list[0];
}

}  // namespace

std::span<const StepImplementation> stepImplementations() {
    return {runnable.list, runnable.count};
}

void computeGeneration(World& world) {
    best().computeGeneration(world);
}

int commitGeneration(World& world) {
    return best().commitGeneration(world);
}

void mobiliseAroundBattleSites(World& world) {
    best().mobiliseAroundBattleSites(world);
}

const char* stepInstructionSet() {
    return best().instructionSet;
}

}  // namespace morv::simulation
#endif
