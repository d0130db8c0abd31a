#include "python/library_world.hpp"

#include <algorithm>
#include <cstring>

#include "platform/pc/run_time.hpp"

namespace morv::library {

namespace {

using simulation::FieldMax;
using simulation::Picture;

constexpr std::uint8_t HighestCell = 4;
constexpr int Side = FieldMax + 1;
// The field's cells as one run of the picture's storage: the columns one after
// the other, the two border cells between neighbours included.
constexpr int RunStart = Picture::index(0, 0);
constexpr int RunEnd = Picture::index(FieldMax, FieldMax) + 1;

std::unique_ptr<simulation::World> newWorld() {
    // Too large for a thread's stack.
    return std::make_unique<simulation::World>();
}

std::string firstBadCell(const std::uint8_t* buffer) {
    for (int y = 0; y <= FieldMax; ++y) {
        for (int x = 0; x <= FieldMax; ++x) {
            const int value = buffer[Picture::index(x, y)];
            if (value > HighestCell) {
                return "cells[" + std::to_string(y) + ", " + std::to_string(x) + "] is " +
                       std::to_string(value) + ", not a cell state 0..4";
            }
        }
    }
    return "a cell outside 0..4";  // not reached: the caller found one
}

}  // namespace

void checkShape(int width, int height, std::optional<Edges>& edges) {
    if (width < 1 || height < 1) {
        throw BadValue("width and height must be positive, not " + std::to_string(width) + " x " +
                       std::to_string(height));
    }
    if (width != Side || height != Side || (edges && *edges != Edges::Fold)) {
        throw BadValue("this build of morv makes only 101 x 101 worlds with fold edges, not " +
                       std::to_string(width) + " x " + std::to_string(height) +
                       (edges && *edges == Edges::Torus ? " torus" : "") +
                       " (morv.World holds the classic field; morv.sweep runs other sizes with "
                       "size= and edges=)");
    }
    edges = Edges::Fold;
}

LibraryWorld::LibraryWorld(int width, int height, Edges edges, const simulation::TypedRules& rules,
                           bool insurrection)
    : world_(newWorld()), buffer_(new std::uint8_t[BufferSize]()) {
    std::optional<Edges> e = edges;
    checkShape(width, height, e);
    setRules(rules);
    setInsurrection(insurrection);
}

LibraryWorld::LibraryWorld(const LibraryWorld& other)
    : world_(newWorld()), buffer_(new std::uint8_t[BufferSize]), generation_(other.generation_) {
    world_->currentPicture = other.world_->currentPicture;
    world_->nextPicture = other.world_->nextPicture;
    world_->ruleSet = other.world_->ruleSet;
    world_->insurrectionOff = other.world_->insurrectionOff;
    std::memcpy(buffer_.get(), other.buffer_.get(), BufferSize);
}

void LibraryWorld::setRules(const simulation::TypedRules& rules) {
    world_->ruleSet = simulation::storedRuleSet(rules);
}

// One pass that both tests and converts, so that the common case (every cell
// good) costs a single sweep over 10 KB.
void LibraryWorld::takeCells() {
    const std::uint8_t* from = buffer_.get();
    auto* to = reinterpret_cast<std::uint8_t*>(world_->currentPicture.cells.data());
    std::uint8_t largest = 0;
    for (int i = RunStart; i < RunEnd; ++i) {
        largest = std::max(largest, from[i]);
        to[i] = static_cast<std::uint8_t>(from[i] + '0');
    }
    if (largest > HighestCell) {
        // The picture keeps the values until the buffer is mended: nothing steps
        // from it, since every step takes the buffer first.
        throw BadValue(firstBadCell(from));
    }
}

void LibraryWorld::giveCells() {
    const auto* from = reinterpret_cast<const std::uint8_t*>(world_->currentPicture.cells.data());
    std::uint8_t* to = buffer_.get();
    for (int i = RunStart; i < RunEnd; ++i) {
        to[i] = static_cast<std::uint8_t>(from[i] - '0');
    }
    // The border cells between the columns hold '0' in the picture: 0 here.
}

void LibraryWorld::setPicture(const Picture& p) {
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            world_->currentPicture(x, y) = p(x, y);
        }
    }
    giveCells();
}

void LibraryWorld::generationStep() {
    simulation::runGeneration(*world_);
    ++generation_;
}

void LibraryWorld::step(std::uint64_t n) {
    takeCells();
    const platform::RuntimeErrorsThrown thrown;
    for (std::uint64_t i = 0; i < n; ++i) {
        generationStep();
    }
    giveCells();
}

simulation::Population LibraryWorld::counts() {
    takeCells();
    return simulation::countPopulation(world_->currentPicture);
}

RunRecord LibraryWorld::run(std::uint64_t n, std::uint64_t every, bool withFields) {
    if (every == 0) {
        throw BadValue("every must be 1 or more");
    }
    takeCells();
    const platform::RuntimeErrorsThrown thrown;
    RunRecord record;
    const std::uint64_t rows = n / every + (n % every != 0 ? 1 : 0) + 1;
    record.rows.reserve(rows);
    if (withFields) {
        record.fields.reserve(rows * Side * Side);
    }
    const auto keep = [&](bool first) {
        GenerationRow row;
        row.generation = generation_;
        row.units = simulation::countPopulation(world_->currentPicture);
        if (!first) {
            row.battleSites = world_->battleSiteCount;
            row.strengthBonus = world_->strengthBonus;
            row.cellsChanged = world_->changedCellCount;
        }
        record.rows.push_back(row);
        if (withFields) {
            for (int y = 0; y <= FieldMax; ++y) {
                for (int x = 0; x <= FieldMax; ++x) {
                    record.fields.push_back(
                        static_cast<std::uint8_t>(world_->currentPicture(x, y) - '0'));
                }
            }
        }
    };
    keep(true);
    for (std::uint64_t i = 1; i <= n; ++i) {
        generationStep();
        if (i % every == 0 || i == n) {
            keep(false);
        }
    }
    giveCells();
    return record;
}

simulation::Fate LibraryWorld::fate(std::uint64_t generations) {
    takeCells();
    const platform::RuntimeErrorsThrown thrown;
    LibraryWorld copy(*this);
    simulation::World& w = *copy.world_;
    w.nextPicture = w.currentPicture;
    return simulation::followFate(w.currentPicture, generations,
                                  [&w]() -> const simulation::Picture& {
                                      simulation::runGeneration(w);
                                      return w.currentPicture;
                                  });
}

}  // namespace morv::library
