/*
 * Computes a generation by applying the rules literally, cell by cell, as a plain model to compare
 * other steps with. The World form reads currentPicture and writes nextPicture: it counts the
 * plain units for the strength bonus, scores each cell's block, decides the cell, and after the
 * whole pass promotes units around the battle sites; commitGeneration then copies the result back.
 * stepGrid does the same for a grid of any size, in place against a snapshot, and gridOf makes
 * such a grid from a Field. Battle sites form a heap-allocated list that ends in a sentinel on the
 * stack.
 */
#include "reference_step.hpp"

#include "platform/pc/run_time.hpp"

namespace morv::simulation::reference {

namespace {

// Blocks reach at most 3 cells past the field, so v stays within -3 to 103 and the narrowing loses
// nothing. The fold is single: -1, -2 and -3 all give 100.
std::int16_t wrapped(int v) {
    return wrapCoordinate(static_cast<std::int16_t>(v));
}

// Both ends are included. Bad scores are negative, so callers pass the bad side's Max, its lowest
// value, as low and its Min as high.
bool within(std::int16_t low, std::int16_t score, std::int16_t high) {
    return low <= score && score <= high;
}

}  // namespace

// Sums the folded 3 x 3 block, centre included. sideMarker remembers a side already met, so
// fighting becomes true exactly when both sides occur in the block, whatever the scan order. The
// sums stay within -9 to 9 and -18 to 18, which fits an int8.
std::int8_t scoreNeighbourhood(const Picture& current, std::int8_t x, std::int8_t y,
                               bool& fighting) {
    // Cleared first because the loop only ever sets it; the caller's old value must not count.
    fighting = false;
    std::int8_t plainSum = 0;
    std::int8_t militarySum = 0;
    std::int16_t sideMarker = 0;
    for (int i = x - 1; i <= x + 1; ++i) {
        for (int j = y - 1; j <= y + 1; ++j) {
            switch (current(wrapped(i), wrapped(j))) {
                case Good:
                    if (sideMarker == -1) {
                        fighting = true;
                    } else {
                        sideMarker = 1;
                    }
                    ++plainSum;
                    break;
                case Bad:
                    if (sideMarker == 1) {
                        fighting = true;
                    } else {
                        sideMarker = -1;
                    }
                    --plainSum;
                    break;
                case MilitaryGood:
                    if (sideMarker == -1) {
                        fighting = true;
                    }
                    militarySum = static_cast<std::int8_t>(militarySum + 2);
                    sideMarker = 1;
                    break;
                case MilitaryBad:
                    if (sideMarker == 1) {
                        fighting = true;
                    }
                    militarySum = static_cast<std::int8_t>(militarySum - 2);
                    sideMarker = -1;
                    break;
                default:
                    break;
            }
        }
    }
    // In a fight the plain sum is returned uncorrected, the centre's own unit included: a '1'
    // among eight '2' gives 1 - 8 = -7.
    if (fighting) {
        return plainSum;
    }
    // A plain centre takes its own unit back out and ignores military weight, so nine '1' score 9
    // - 1 = 8. An empty or military centre counts both sums, its own weight included: a '4' with
    // one '2' and one '4' beside it gives -1 - 4 = -5.
    switch (current(x, y)) {
        case Good:
            return static_cast<std::int8_t>(plainSum - 1);
        case Bad:
            return static_cast<std::int8_t>(plainSum + 1);
        default:
            return static_cast<std::int8_t>(plainSum + militarySum);
    }
}

// Turns the unit to the other side unless a military unit of its own side stands in the folded 7 x
// 7 block. With support it returns without writing, so the cell keeps what nextPicture already
// held; after a commit that is the unit's present state.
void rebel(World& world, std::int16_t x, std::int16_t y, bool goodSide) {
    const CellState support = goodSide ? MilitaryGood : MilitaryBad;
    for (int i = x - 3; i <= x + 3; ++i) {
        for (int j = y - 3; j <= y + 3; ++j) {
            if (world.currentPicture(wrapped(i), wrapped(j)) == support) {
                return;
            }
        }
    }
    world.nextPicture(x, y) = goodSide ? Bad : Good;
}

// The new node becomes the top of the list and belongs to it until mobiliseAroundBattleSites
// deletes it.
void pushBattleSite(std::int16_t x, std::int16_t y, BattleSite*& top) {
    top = new BattleSite{x, y, top};
}

// Promotes the plain units in the folded 5 x 5 block around each site and frees the list. The list
// must end in a node with x == -1, which is not deleted, and top is left pointing at it. Promotion
// only goes from plain to military, so overlapping blocks and the order of the sites make no
// difference.
void mobiliseAroundBattleSites(Picture& next, BattleSite*& top) {
    while (top->x != -1) {
        for (int i = top->x - 2; i <= top->x + 2; ++i) {
            for (int j = top->y - 2; j <= top->y + 2; ++j) {
                CellState& cell = next(wrapped(i), wrapped(j));
                if (cell == Good) {
                    cell = MilitaryGood;
                } else if (cell == Bad) {
                    cell = MilitaryBad;
                }
            }
        }
        // The successor has to be read before the node is deleted.
        BattleSite* done = top;
        top = top->next;
        delete done;
    }
}

// All decisions read current, so cells already written to next cannot influence later ones. The
// counts come first because the first fight already needs the bonus.
void computeGeneration(World& world) {
    const Picture& current = world.currentPicture;
    Picture& next = world.nextPicture;
    const RuleSet& r = world.ruleSet;

    std::int16_t goodCount = 0;
    std::int16_t badCount = 0;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            if (current(x, y) == Good) {
                ++goodCount;
            } else if (current(x, y) == Bad) {
                ++badCount;
            }
        }
    }
    // The cast cuts towards zero, so the sides are treated alike: a lead of 29 gives 1, of -29
    // gives -1, and of 14 nothing. Military units do not count here.
    const auto strengthBonus = static_cast<std::int16_t>((goodCount - badCount) / 15.0);

    // No field cell has x = -1, so this node marks the end of the list. It lives on the stack and
    // must never be deleted.
    BattleSite sentinel{-1, -1, nullptr};
    BattleSite* battleSites = &sentinel;
    int sites = 0;
    for (std::int16_t x = 0; x <= FieldMax; ++x) {
        for (std::int16_t y = 0; y <= FieldMax; ++y) {
            bool fighting = false;
            // Widened to 16 bits because the bonus can reach 10201 / 15 = 680, far beyond an int8.
            std::int16_t score = scoreNeighbourhood(current, static_cast<std::int8_t>(x),
                                                    static_cast<std::int8_t>(y), fighting);
            const CellState state = current(x, y);
            if (fighting) {
                score = static_cast<std::int16_t>(score + strengthBonus);
                pushBattleSite(x, y, battleSites);
                ++sites;
                // A unit in a fight survives only if the score favours its side, and then as a
                // military unit; 0 kills either side. An empty cell goes to the side the score
                // favours. The survival ranges play no part, hence the continue.
                if (state == Good || state == MilitaryGood) {
                    next(x, y) = score > 0 ? MilitaryGood : Empty;
                } else if (state == Bad || state == MilitaryBad) {
                    next(x, y) = score < 0 ? MilitaryBad : Empty;
                } else {
                    next(x, y) = score > 0 ? MilitaryGood : score < 0 ? MilitaryBad : Empty;
                }
                continue;
            }
            switch (state) {
                case Empty:
                    // The good range is tested first, so it wins where the two birth ranges
                    // overlap.
                    if (within(r.goodBirthMin, score, r.goodBirthMax)) {
                        next(x, y) = Good;
                    } else if (within(r.badBirthMax, score, r.badBirthMin)) {
                        next(x, y) = Bad;
                    } else {
                        next(x, y) = Empty;
                    }
                    break;
                case Good:
                    if (within(r.goodSurvivalMin, score, r.goodSurvivalMax)) {
                        next(x, y) = score == r.goodMilitaryNeed ? MilitaryGood : Good;
                    } else if (score - 3 > r.goodSurvivalMax && !world.insurrectionOff) {
                        rebel(world, x, y, true);
                    } else {
                        next(x, y) = Empty;
                    }
                    break;
                case Bad:
                    if (within(r.badSurvivalMax, score, r.badSurvivalMin)) {
                        next(x, y) = score == r.badMilitaryNeed ? MilitaryBad : Bad;
                    } else if (score + 3 < r.badSurvivalMax && !world.insurrectionOff) {
                        rebel(world, x, y, false);
                    } else {
                        next(x, y) = Empty;
                    }
                    break;
                // A military unit never rebels. Within the survival range it stays military only
                // when the score equals the need exactly; otherwise it falls back to a plain unit.
                case MilitaryGood:
                    if (within(r.goodSurvivalMin, score, r.goodSurvivalMax)) {
                        next(x, y) = score == r.goodMilitaryNeed ? MilitaryGood : Good;
                    } else {
                        next(x, y) = Empty;
                    }
                    break;
                case MilitaryBad:
                    if (within(r.badSurvivalMax, score, r.badSurvivalMin)) {
                        next(x, y) = score == r.badMilitaryNeed ? MilitaryBad : Bad;
                    } else {
                        next(x, y) = Empty;
                    }
                    break;
                default:
                    break;  // no rule for a byte that is no cell state
            }
        }
    }
    // Has to wait until every cell is decided, since a later cell's own result would overwrite a
    // promotion made earlier.
    mobiliseAroundBattleSites(next, battleSites);

    world.goodCount = goodCount;
    world.badCount = badCount;
    world.strengthBonus = strengthBonus;
    world.battleSiteCount = sites;
}

// Cells are copied as they are checked, so if the range error leaves by an exception, the cells
// before the bad one are already committed and changedCellCount keeps its old value.
void commitGeneration(World& world) {
    int changed = 0;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            const CellState cell = world.nextPicture(x, y);
            if (cell < Empty || cell > MilitaryBad) {
                platform::runtimeError(platform::RuntimeErrors::RangeError);
            }
            // The comparison must come before the copy, or no cell would ever count as changed.
            changed += world.currentPicture(x, y) != cell ? 1 : 0;
            world.currentPicture(x, y) = cell;
        }
    }
    world.changedCellCount = changed;
}

}  // namespace morv::simulation::reference

namespace morv::simulation::reference {

namespace {

// The torus is a true remainder; adding n corrects the negative result of % in C++. Otherwise it
// is a single fold, as in wrapCoordinate. With n = 101, -3 gives 98 on the torus but 100 with the
// fold; for v one step outside both agree.
int edgeCoordinate(int v, int n, Edges edges) {
    if (edges == Edges::Torus) {
        return ((v % n) + n) % n;
    }
    return v < 0 ? n - 1 : v >= n ? 0 : v;
}

// Like BattleSite, but with int coordinates, as a grid may be larger than the classic field.
struct GridSite {
    int x;
    int y;
    GridSite* next;
};

}  // namespace

// Steps the grid in place and returns the figures of the step. The copy is what the rules read,
// while next is the grid itself, so a cell that is not written keeps its present state.
GridStep stepGrid(Grid& grid) {
    const Grid current = grid;
    Grid& next = grid;
    const RuleSet& r = grid.ruleSet;
    const int w = grid.width;
    const int h = grid.height;
    auto at = [&](int x, int y) {
        return current(edgeCoordinate(x, w, grid.edges), edgeCoordinate(y, h, grid.edges));
    };
    auto within = [](std::int64_t low, std::int64_t score, std::int64_t high) {
        return low <= score && score <= high;
    };

    GridStep result;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            result.goodCount += current(x, y) == Good;
            result.badCount += current(x, y) == Bad;
        }
    }
    // Integer division cuts towards zero, which matches the cast in computeGeneration.
    result.strengthBonus = (result.goodCount - result.badCount) / 15;

    GridSite sentinel{-1, -1, nullptr};
    GridSite* sites = &sentinel;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            bool fighting = false;
            std::int64_t plainSum = 0;
            std::int64_t militarySum = 0;
            int sideMarker = 0;
            for (int i = x - 1; i <= x + 1; ++i) {
                for (int j = y - 1; j <= y + 1; ++j) {
                    switch (at(i, j)) {
                        case Good:
                            // The marker has to be tested before the next line updates it. A plain
                            // unit leaves an opposing marker standing, while a military one
                            // replaces it; fighting is set by then, so the result is the same.
                            fighting = fighting || sideMarker == -1;
                            sideMarker = sideMarker == -1 ? -1 : 1;
                            ++plainSum;
                            break;
                        case Bad:
                            fighting = fighting || sideMarker == 1;
                            sideMarker = sideMarker == 1 ? 1 : -1;
                            --plainSum;
                            break;
                        case MilitaryGood:
                            fighting = fighting || sideMarker == -1;
                            militarySum += 2;
                            sideMarker = 1;
                            break;
                        case MilitaryBad:
                            fighting = fighting || sideMarker == 1;
                            militarySum -= 2;
                            sideMarker = -1;
                            break;
                        default:
                            break;
                    }
                }
            }
            const CellState state = current(x, y);
            std::int64_t score = fighting        ? plainSum
                                 : state == Good ? plainSum - 1
                                 : state == Bad  ? plainSum + 1
                                                 : plainSum + militarySum;
            if (fighting) {
                score += result.strengthBonus;
                // Put in front of the list; the promotion loop below walks it and deletes each
                // node.
                sites = new GridSite{x, y, sites};
                ++result.battleSites;
                if (state == Good || state == MilitaryGood) {
                    next(x, y) = score > 0 ? MilitaryGood : Empty;
                } else if (state == Bad || state == MilitaryBad) {
                    next(x, y) = score < 0 ? MilitaryBad : Empty;
                } else {
                    next(x, y) = score > 0 ? MilitaryGood : score < 0 ? MilitaryBad : Empty;
                }
                continue;
            }
            // A return in here leaves only the search, not the step. The supported unit then stays
            // as it was, because next started equal to current.
            auto rebel = [&](bool goodSide) {
                const CellState support = goodSide ? MilitaryGood : MilitaryBad;
                for (int i = x - 3; i <= x + 3; ++i) {
                    for (int j = y - 3; j <= y + 3; ++j) {
                        if (at(i, j) == support) {
                            return;
                        }
                    }
                }
                next(x, y) = goodSide ? Bad : Good;
            };
            switch (state) {
                case Empty:
                    next(x, y) = within(r.goodBirthMin, score, r.goodBirthMax) ? Good
                                 : within(r.badBirthMax, score, r.badBirthMin) ? Bad
                                                                               : Empty;
                    break;
                case Good:
                    if (within(r.goodSurvivalMin, score, r.goodSurvivalMax)) {
                        next(x, y) = score == r.goodMilitaryNeed ? MilitaryGood : Good;
                    } else if (score - 3 > r.goodSurvivalMax && !grid.insurrectionOff) {
                        rebel(true);
                    } else {
                        next(x, y) = Empty;
                    }
                    break;
                case Bad:
                    if (within(r.badSurvivalMax, score, r.badSurvivalMin)) {
                        next(x, y) = score == r.badMilitaryNeed ? MilitaryBad : Bad;
                    } else if (score + 3 < r.badSurvivalMax && !grid.insurrectionOff) {
                        rebel(false);
                    } else {
                        next(x, y) = Empty;
                    }
                    break;
                case MilitaryGood:
                    next(x, y) = !within(r.goodSurvivalMin, score, r.goodSurvivalMax) ? Empty
                                 : score == r.goodMilitaryNeed                        ? MilitaryGood
                                                                                      : Good;
                    break;
                // Takes MilitaryBad, and would take any byte outside the five states as well, so
                // the cells must hold valid states only.
                default:
                    next(x, y) = !within(r.badSurvivalMax, score, r.badSurvivalMin) ? Empty
                                 : score == r.badMilitaryNeed                       ? MilitaryBad
                                                                                    : Bad;
                    break;
            }
        }
    }
    // Runs after the full pass for the same reason as in computeGeneration. On a small grid the 5
    // x 5 block may meet a cell twice, which changes nothing.
    while (sites->x != -1) {
        for (int i = sites->x - 2; i <= sites->x + 2; ++i) {
            for (int j = sites->y - 2; j <= sites->y + 2; ++j) {
                CellState& cell =
                    next(edgeCoordinate(i, w, grid.edges), edgeCoordinate(j, h, grid.edges));
                if (cell == Good) {
                    cell = MilitaryGood;
                } else if (cell == Bad) {
                    cell = MilitaryBad;
                }
            }
        }
        GridSite* done = sites;
        sites = sites->next;
        delete done;
    }
    // Counted after the promotions, so a unit that only became military counts as changed.
    for (std::size_t i = 0; i < current.cells.size(); ++i) {
        result.changedCells += current.cells[i] != next.cells[i];
    }
    return result;
}

// Copies size, edges, rules and cells, so stepping the grid leaves the field as it was.
Grid gridOf(const Field& field) {
    Grid grid;
    grid.width = field.width();
    grid.height = field.height();
    grid.edges = field.edges();
    grid.ruleSet = field.ruleSet;
    grid.insurrectionOff = field.insurrectionOff;
    // The product is formed in size_t so that a large grid cannot overflow int, and the cells must
    // exist before the loop writes them.
    grid.cells.resize(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height));
    for (int x = 0; x < grid.width; ++x) {
        for (int y = 0; y < grid.height; ++y) {
            grid(x, y) = field.cell(x, y);
        }
    }
    return grid;
}

}  // namespace morv::simulation::reference
