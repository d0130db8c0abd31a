#pragma once
// A world as a library hands it out: the simulation's field of any size with its
// cells in a buffer of their own, 0..4 a cell, row by row, that a caller may read
// and write between calls (the Python module shows it as a NumPy array), and the
// generation counted. Every failure is an exception; nothing here ends the program.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "simulation/fate.hpp"
#include "simulation/field.hpp"
#include "simulation/rule_space.hpp"

namespace morv::library {

using simulation::Edges;

// A value a caller gave that the world cannot take (ValueError in Python).
class BadValue : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// The counts of the stats file's columns, for one generation.
struct GenerationRow {
    std::uint64_t generation = 0;
    simulation::FieldPopulation units;
    simulation::StepCounts step;  // zero for the first row
};

struct RunRecord {
    std::vector<GenerationRow> rows;
    // The fields of those generations, one after the other, each height x width row by row.
    std::vector<std::uint8_t> fields;
};

class LibraryWorld {
  public:
    // A side outside 8..65,536 is a BadValue.
    LibraryWorld(int width, int height, Edges edges, const simulation::TypedRules& rules,
                 bool insurrection);
    // The world of a field, its rules and switch included.
    explicit LibraryWorld(const simulation::Field& field);
    LibraryWorld(const LibraryWorld& other) = default;
    LibraryWorld& operator=(const LibraryWorld&) = delete;

    int width() const { return field_.width(); }
    int height() const { return field_.height(); }
    Edges edges() const { return field_.edges(); }

    // Cell (x, y) is at y * width() + x.
    std::uint8_t* buffer() { return buffer_.data(); }
    const std::uint8_t* buffer() const { return buffer_.data(); }

    std::uint64_t generation() const { return generation_; }
    void setGeneration(std::uint64_t g) { generation_ = g; }
    simulation::TypedRules rules() const { return simulation::typedRules(field_.ruleSet); }
    void setRules(const simulation::TypedRules& rules);
    bool insurrection() const { return !field_.insurrectionOff; }
    void setInsurrection(bool on) { field_.insurrectionOff = !on; }

    // The buffer checked and taken into the field; BadValue naming the first
    // cell (row by row) outside 0..4, the field left as it was.
    void takeCells();
    // The field into the buffer.
    void giveCells();

    // The program's seeded random field (fillRandomWorld) into the world.
    void fillRandom(double density, std::uint64_t seed, double goodShare);

    // The field with the buffer's cells (checked).
    const simulation::Field& field();

    // n generations on `threads` threads from the buffer's cells, the buffer holding the last.
    void step(std::uint64_t n, int threads);
    simulation::FieldPopulation counts();
    // n generations; a row (and with withFields the field) for the current
    // generation, every `every`th one after it and the last.
    RunRecord run(std::uint64_t n, std::uint64_t every, bool withFields, int threads);
    // The fate from the current cells, the world itself left as it is.
    simulation::Fate fate(std::uint64_t generations, int threads);

    // The threads `morv step` runs a world of this size on.
    int defaultThreads() const;

    // The last step's counts (0 before the first).
    const simulation::StepCounts& lastStep() const { return field_.lastStep(); }

  private:
    simulation::Field field_;
    std::vector<std::uint8_t> buffer_;
    // The cells as the field last gave them to the buffer (or took them from it).
    std::vector<std::uint8_t> given_;
    std::uint64_t generation_ = 0;
};

}  // namespace morv::library
