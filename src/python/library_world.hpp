#pragma once
// A world as a library hands it out: the simulation's world with its cells in
// a buffer of their own, 0..4 a cell, that a caller may read and write between
// calls (the Python module shows it as a NumPy array), and the generation
// counted. Every failure is an exception; nothing here ends the program.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "simulation/fate.hpp"
#include "simulation/rule_space.hpp"
#include "simulation/world.hpp"

namespace morv::library {

enum class Edges { Fold, Torus };

// A value a caller gave that the world cannot take (ValueError in Python).
class BadValue : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// The counts of the stats file's columns, for one generation.
struct GenerationRow {
    std::uint64_t generation = 0;
    simulation::Population units;
    std::int32_t battleSites = 0;
    std::int32_t strengthBonus = 0;
    std::int32_t cellsChanged = 0;
};

struct RunRecord {
    std::vector<GenerationRow> rows;
    // The fields of those generations, one after the other, each height x width row by row.
    std::vector<std::uint8_t> fields;
};

class LibraryWorld {
  public:
    // The buffer holds the cells in the picture's own layout (column by column
    // with the border ring), so that a transfer is one pass over a flat run;
    // the border ring's entries stay 0. Cell (x, y) is at Picture::index(x, y).
    static constexpr int BufferSize = simulation::PictureSide * simulation::PictureSide;

    LibraryWorld(int width, int height, Edges edges, const simulation::TypedRules& rules,
                 bool insurrection);
    LibraryWorld(const LibraryWorld& other);
    LibraryWorld& operator=(const LibraryWorld&) = delete;

    int width() const { return simulation::FieldMax + 1; }
    int height() const { return simulation::FieldMax + 1; }
    Edges edges() const { return Edges::Fold; }

    std::uint8_t* buffer() { return buffer_.get(); }
    const std::uint8_t* buffer() const { return buffer_.get(); }
    // Where cell (x, y) lies in the buffer, and the steps between neighbours.
    static constexpr std::ptrdiff_t firstCell() { return simulation::Picture::index(0, 0); }
    static constexpr std::ptrdiff_t rowStride() { return 1; }  // y to y + 1
    static constexpr std::ptrdiff_t columnStride() { return simulation::PictureSide; }

    std::uint64_t generation() const { return generation_; }
    void setGeneration(std::uint64_t g) { generation_ = g; }
    simulation::TypedRules rules() const { return simulation::typedRules(world_->ruleSet); }
    void setRules(const simulation::TypedRules& rules);
    bool insurrection() const { return !world_->insurrectionOff; }
    void setInsurrection(bool on) { world_->insurrectionOff = !on; }

    // The buffer checked and taken into the current picture; BadValue naming
    // the first cell (row by row) outside 0..4.
    void takeCells();
    // The current picture into the buffer.
    void giveCells();

    // Sets the field from a picture (whose field cells must be '0'..'4').
    void setPicture(const simulation::Picture& p);
    const simulation::Picture& picture() const { return world_->currentPicture; }

    // n generations from the buffer's cells, the buffer holding the last.
    void step(std::uint64_t n);
    simulation::Population counts();
    // n generations; a row (and with withFields the field) for the current
    // generation, every `every`th one after it and the last.
    RunRecord run(std::uint64_t n, std::uint64_t every, bool withFields);
    // The fate from the current cells, the world itself left as it is.
    simulation::Fate fate(std::uint64_t generations);

    // The last step's counts (0 before the first).
    int battleSites() const { return world_->battleSiteCount; }
    int strengthBonus() const { return world_->strengthBonus; }
    int cellsChanged() const { return world_->changedCellCount; }

  private:
    void generationStep();

    std::unique_ptr<simulation::World> world_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint64_t generation_ = 0;
};

// Width, height and edges a world can be made with today; BadValue otherwise.
void checkShape(int width, int height, std::optional<Edges>& edges);

}  // namespace morv::library
