/*
 * Keeps a simulation field and a plain byte buffer in step, so that a caller can edit cells
 * between calls. Work on the current cells begins with takeCells, which checks the buffer and
 * carries its changed rows into the field; work that changes the field's cells ends with
 * giveCells, which copies them back. Between the two, given_ remembers the cells on which buffer
 * and field last agreed, and it must change with them. No lock is taken here, so calls on one
 * world must not overlap.
 */
#include "python/library_world.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "commands/world_commands.hpp"
#include "simulation/random_world.hpp"

namespace morv::library {

namespace {

constexpr std::uint8_t HighestCell = 4;

simulation::Field newField(int width, int height, Edges edges) {
    // Checked before the Field is built, because the member initialisers size the buffers from its
    // cell count.
    for (const int side : {width, height}) {
        if (side < simulation::Field::MinimumSide || side > simulation::Field::MaximumSide) {
            throw BadValue("width and height must be " +
                           std::to_string(simulation::Field::MinimumSide) + " to " +
                           std::to_string(simulation::Field::MaximumSide) + ", not " +
                           std::to_string(width) + " x " + std::to_string(height));
        }
    }
    return simulation::Field(width, height, edges);
}

}  // namespace

// Buffer and given_ both begin as zeros, which relies on a new Field holding '0' in its cells:
// takeCells writes only what differs from given_.
LibraryWorld::LibraryWorld(int width, int height, Edges edges, const simulation::TypedRules& rules,
                           bool insurrection)
    : field_(newField(width, height, edges)),
      buffer_(static_cast<std::size_t>(field_.cellCount()), 0),
      given_(buffer_) {
    setRules(rules);
    setInsurrection(insurrection);
}

LibraryWorld::LibraryWorld(const simulation::Field& field)
    : field_(field), buffer_(static_cast<std::size_t>(field_.cellCount())), given_(buffer_.size()) {
    giveCells();
}

void LibraryWorld::setRules(const simulation::TypedRules& rules) {
    field_.ruleSet = simulation::storedRuleSet(rules);
}

// Every row checked before the first is written, so that a refused buffer
// leaves the field as the last step left it. Only the rows that differ from
// what the field last gave are written: a step after a step, or after a few
// cells changed by hand, moves almost nothing.
void LibraryWorld::takeCells() {
    const auto w = static_cast<std::size_t>(width());
    const std::uint8_t* cells = buffer_.data();
    // One pass for the maximum settles the usual case; the position of a bad cell is searched for
    // only once one is known to exist.
    const std::uint8_t largest = *std::max_element(cells, cells + buffer_.size());
    if (largest > HighestCell) {
        const auto bad =
            static_cast<std::size_t>(std::find_if(cells, cells + buffer_.size(),
                                                  [](std::uint8_t c) { return c > HighestCell; }) -
                                     cells);
        // In a world 101 wide, index 205 is reported as cells[2, 3], since 205 / 101 is 2 and 205
        // % 101 is 3.
        throw BadValue("cells[" + std::to_string(bad / w) + ", " + std::to_string(bad % w) +
                       "] is " + std::to_string(cells[bad]) + ", not a cell state 0..4");
    }
    if (std::memcmp(cells, given_.data(), buffer_.size()) == 0) {
        return;
    }
    std::vector<simulation::CellState> row(w);
    for (int y = 0; y < height(); ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * w;
        const std::uint8_t* from = cells + start;
        if (std::memcmp(from, given_.data() + start, w) == 0) {
            continue;
        }
        for (std::size_t x = 0; x < w; ++x) {
            // The field stores a state as the character '0' to '4', the buffer as the number 0 to
            // 4.
            row[x] = static_cast<simulation::CellState>(from[x] + '0');
        }
        field_.writeRow(y, row);
        // Without this the next call would compare with outdated cells and could miss a change
        // back to the old value.
        std::memcpy(given_.data() + start, from, w);
    }
}

void LibraryWorld::giveCells() {
    const auto w = static_cast<std::size_t>(width());
    std::vector<simulation::CellState> row(w);
    for (int y = 0; y < height(); ++y) {
        field_.readRow(y, row);
        std::uint8_t* to = buffer_.data() + static_cast<std::size_t>(y) * w;
        for (std::size_t x = 0; x < w; ++x) {
            to[x] = static_cast<std::uint8_t>(row[x] - '0');
        }
    }
    given_ = buffer_;
}

void LibraryWorld::fillRandom(double density, std::uint64_t seed, double goodShare) {
    // The buffer is not taken first, so edits waiting in it are overwritten by giveCells.
    simulation::fillRandomWorld(field_, density, seed, goodShare);
    giveCells();
}

const simulation::Field& LibraryWorld::field() {
    takeCells();
    return field_;
}

void LibraryWorld::step(std::uint64_t n, int threads) {
    // A bad cell throws here, before a generation is run or counted.
    takeCells();
    for (std::uint64_t i = 0; i < n; ++i) {
        field_.step(threads);
        ++generation_;
    }
    giveCells();
}

simulation::FieldPopulation LibraryWorld::counts() {
    takeCells();
    return field_.population();
}

RunRecord LibraryWorld::run(std::uint64_t n, std::uint64_t every, bool withFields, int threads) {
    if (every == 0) {
        throw BadValue("every must be 1 or more");
    }
    takeCells();
    RunRecord record;
    // The division rounded up, plus the starting row: n = 10 and every = 4 give 2 + 1 + 1 = 4
    // rows, for 0, 4, 8 and 10 generations on.
    const std::uint64_t rows = n / every + (n % every != 0 ? 1 : 0) + 1;
    record.rows.reserve(rows);
    if (withFields) {
        record.fields.reserve(rows * buffer_.size());
    }
    const auto keep = [&](bool first) {
        GenerationRow row;
        row.generation = generation_;
        row.units = field_.population();
        if (!first) {
            row.step = field_.lastStep();
        }
        record.rows.push_back(row);
        if (withFields) {
            giveCells();
            record.fields.insert(record.fields.end(), buffer_.begin(), buffer_.end());
        }
    };
    keep(true);
    for (std::uint64_t i = 1; i <= n; ++i) {
        field_.step(threads);
        ++generation_;
        if (i % every == 0 || i == n) {
            keep(false);
        }
    }
    // Needed even without fields, since the buffer would otherwise still show the cells from
    // before the run.
    giveCells();
    return record;
}

simulation::Fate LibraryWorld::fate(std::uint64_t generations, int threads) {
    takeCells();
    // followFate gets this copy, so the world's own field, buffer and generation stay put.
    simulation::Field copy(field_);
    return simulation::followFate(copy, generations, threads);
}

int LibraryWorld::defaultThreads() const {
    return commands::defaultThreads(field_);
}

}  // namespace morv::library
