#pragma once
// A world of any size: W x H cells, each side from 8 up, under one of two edge
// rules, stepped with the same rules as the classic 101 x 101 field.
//
// The classic game keeps its World and Picture (103 x 103 with the border
// ring); a Field is what the tools, the sweeps and the library work on. A
// 101 x 101 Field with the fold edges steps exactly as the classic World does
// (the tests hold the two against each other).
//
// Counts and the strength bonus are 64-bit here: the bonus is the difference of
// plain goods and plain bads over 15, truncated toward zero, the same value the
// classic 16-bit arithmetic gives wherever that one can count the field.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "simulation/picture.hpp"

namespace morv::simulation {

// How a block near the edge is read.
enum class Edges {
    // Every coordinate before the first column (row) is the last one, every one
    // past the last is the first: for the 3 x 3 block a torus, for the 5 x 5
    // mobilisation and the 7 x 7 support search the classic single fold.
    Fold,
    // A true torus: every block, 3 x 3, 5 x 5 and 7 x 7, wraps round.
    Torus,
};

// "fold", "torus".
std::string_view edgesName(Edges edges);
std::optional<Edges> edgesNamed(std::string_view name);
// Fold for the classic 101 x 101 field, torus for every other size.
Edges defaultEdges(int width, int height);

// The units of each kind in one generation.
struct FieldPopulation {
    std::int64_t goods = 0;
    std::int64_t bads = 0;
    std::int64_t militaryGoods = 0;
    std::int64_t militaryBads = 0;

    std::int64_t units() const { return goods + bads + militaryGoods + militaryBads; }
    bool operator==(const FieldPopulation&) const = default;
};

// What the last step did.
struct StepCounts {
    std::int64_t strengthBonus = 0;  // from the plain units of the generation before
    std::int64_t battleSites = 0;    // fighting cells
    std::int64_t changedCells = 0;   // cells the new generation holds differently
    bool operator==(const StepCounts&) const = default;
};

class Field {
  public:
    static constexpr int MinimumSide = 8;
    static constexpr int MaximumSide = 65536;

    // An empty field; a side outside MinimumSide..MaximumSide throws
    // std::invalid_argument, memory that cannot be had std::bad_alloc. The
    // field takes about 3 bytes a cell.
    Field(int width, int height, Edges edges);
    Field(int width, int height) : Field(width, height, defaultEdges(width, height)) {}
    Field(const Field& other);
    Field& operator=(const Field& other);
    Field(Field&&) noexcept;
    Field& operator=(Field&&) noexcept;
    ~Field();

    int width() const;
    int height() const;
    Edges edges() const;
    std::int64_t cellCount() const { return std::int64_t{width()} * height(); }

    // As in the classic game: the bad side's five values are stored negated.
    RuleSet ruleSet;
    bool insurrectionOff = false;

    // Cells addressed (x, y) with 0 <= x < width and 0 <= y < height. A state
    // outside '0'..'4' throws std::invalid_argument, and so does a cell off the field.
    CellState cell(int x, int y) const;
    void setCell(int x, int y, CellState state);
    // One row (y fixed, x from 0 to width - 1), as an image or an array stores
    // it; `cells` holds width states. writeRow checks every state first and
    // changes nothing when one is foreign.
    void readRow(int y, std::span<CellState> cells) const;
    void writeRow(int y, std::span<const CellState> cells);
    // Every cell to '0'.
    void clear();

    // The population of the current generation, kept up to date by every
    // change and by the step itself (no count of its own).
    const FieldPopulation& population() const;

    // One generation, the mobilisation and the commit included. `threads` cuts
    // the field into that many bands of columns (at most one a column); the
    // result is the same for every number of threads.
    const StepCounts& step(int threads = 1);
    const StepCounts& lastStep() const;
    // How many generations this field has stepped.
    std::uint64_t generation() const;

    // A 128-bit hash of the cells (not of the rules): two fields with the same
    // cells and size have the same hash.
    struct Hash {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool operator==(const Hash&) const = default;
    };
    Hash hash() const;

    // The classic field: a 101 x 101 Field with the fold edges from the field
    // cells of a picture (a foreign byte throws std::invalid_argument), and back
    // into the field cells of a picture, whose border ring stays as it was.
    static Field fromPicture(const Picture& picture, const RuleSet& rules, bool insurrectionOff);
    void toPicture(Picture& picture) const;  // throws std::logic_error unless 101 x 101

    // The instruction set the step runs on ("AVX3", "AVX2", "SSE4", ...).
    static const char* instructionSet();

    struct State;  // the storage and the step's working space

  private:
    std::unique_ptr<State> state_;
    friend struct FieldAccess;
};

// True when the two fields hold the same size, edges and cells.
bool sameCells(const Field& a, const Field& b);

}  // namespace morv::simulation
