#include "simulation/generation.hpp"
#include "platform/pc/run_time.hpp"
#include "simulation/neighbourhood.hpp"
#include "simulation/world.hpp"

namespace morv::simulation {

namespace {

constexpr std::int16_t StrengthStep = 15;
constexpr std::int16_t InsurrectionMargin = 3;
constexpr std::int16_t InsurrectionReach = 3;  // the 7 x 7 block searched for support

void countPlainUnits(World& world) {
    const Picture& currentPicture = world.currentPicture;
    std::int16_t goodCount = 0;
    std::int16_t badCount = 0;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            CellState cell = currentPicture(x, y);
            if (cell == Good) {
                ++goodCount;
            } else if (cell == Bad) {
                ++badCount;
            }
        }
    }
    world.goodCount = goodCount;
    world.badCount = badCount;
}

// Integer division in C++ drops the fraction toward zero, for negative
// differences too: -29 / 15 is -1.
std::int16_t strengthBonusOf(std::int16_t good, std::int16_t bad) {
    return static_cast<std::int16_t>((good - bad) / StrengthStep);
}

bool within(std::int16_t low, std::int16_t score, std::int16_t high) {
    return low <= score && score <= high;
}

CellState battleOutcome(CellState current, std::int16_t score) {
    switch (current) {
        case Good:
        case MilitaryGood:
            return score > 0 ? MilitaryGood : Empty;
        case Bad:
        case MilitaryBad:
            return score < 0 ? MilitaryBad : Empty;
        default:
            if (score > 0) {
                return MilitaryGood;
            }
            return score < 0 ? MilitaryBad : Empty;
    }
}

CellState goodSurvivor(const RuleSet& r, std::int16_t score) {
    return score == r.goodMilitaryNeed ? MilitaryGood : Good;
}

CellState badSurvivor(const RuleSet& r, std::int16_t score) {
    return score == r.badMilitaryNeed ? MilitaryBad : Bad;
}

// The bad side's fields are stored negated, so its intervals run from the
// stored maximum up to the stored minimum.
void decideInPeace(World& world, std::int16_t x, std::int16_t y, std::int16_t score) {
    const RuleSet& r = world.ruleSet;
    CellState& next = world.nextPicture(x, y);
    switch (world.currentPicture(x, y)) {
        case Empty:
            if (within(r.goodBirthMin, score, r.goodBirthMax)) {
                next = Good;
            } else if (within(r.badBirthMax, score, r.badBirthMin)) {
                next = Bad;
            } else {
                next = Empty;
            }
            break;
        case Good:
            if (within(r.goodSurvivalMin, score, r.goodSurvivalMax)) {
                next = goodSurvivor(r, score);
            } else if (score - InsurrectionMargin > r.goodSurvivalMax && !world.insurrectionOff) {
                rebel(world, x, y, true);
            } else {
                next = Empty;
            }
            break;
        case Bad:
            if (within(r.badSurvivalMax, score, r.badSurvivalMin)) {
                next = badSurvivor(r, score);
            } else if (score + InsurrectionMargin < r.badSurvivalMax && !world.insurrectionOff) {
                rebel(world, x, y, false);
            } else {
                next = Empty;
            }
            break;
        case MilitaryGood:
            next = within(r.goodSurvivalMin, score, r.goodSurvivalMax) ? goodSurvivor(r, score)
                                                                       : Empty;
            break;
        case MilitaryBad:
            next =
                within(r.badSurvivalMax, score, r.badSurvivalMin) ? badSurvivor(r, score) : Empty;
            break;
        default:
            break;
    }
}

}  // namespace

void computeGeneration(World& world) {
    countPlainUnits(world);
    world.strengthBonus = strengthBonusOf(world.goodCount, world.badCount);

    FieldScores& scores = world.scratch.scores;
    scoreWholeField(world.currentPicture, scores, world.scratch);
    int sites = 0;
    for (std::int16_t x = 0; x <= FieldMax; ++x) {
        for (std::int16_t y = 0; y <= FieldMax; ++y) {
            const int cell = x * FieldScores::Side + y;
            const bool fighting = scores.fighting[cell];
            // Widened with its sign, as every score of the rules is 16-bit.
            std::int16_t score = scores.score[cell];
            if (fighting) {
                score = static_cast<std::int16_t>(score + world.strengthBonus);
                world.battleSites.mark(x, y);
                ++sites;
                world.nextPicture(x, y) = battleOutcome(world.currentPicture(x, y), score);
            } else {
                decideInPeace(world, x, y, score);
            }
        }
    }
    world.battleSiteCount = sites;

    mobiliseAroundBattleSites(world);
}

void rebel(World& world, std::int16_t x, std::int16_t y, bool goodSide) {
    const CellState support = goodSide ? MilitaryGood : MilitaryBad;
    for (int i = x - InsurrectionReach; i <= x + InsurrectionReach; ++i) {
        for (int j = y - InsurrectionReach; j <= y + InsurrectionReach; ++j) {
            if (world.currentPicture(wrapCoordinate(static_cast<std::int16_t>(i)),
                                     wrapCoordinate(static_cast<std::int16_t>(j))) == support) {
                return;  // a military unit of its own side holds it: nothing is written
            }
        }
    }
    world.nextPicture(x, y) = goodSide ? Bad : Good;
}

int commitGeneration(World& world) {
    int changed = 0;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            CellState cell = world.nextPicture(x, y);
            if (cell < Empty || cell > MilitaryBad) {
                platform::runtimeError(platform::RuntimeErrors::RangeError);
            }
            changed += world.currentPicture(x, y) != cell ? 1 : 0;
            world.currentPicture(x, y) = cell;
        }
    }
    world.changedCellCount = changed;
    return changed;
}

}  // namespace morv::simulation
