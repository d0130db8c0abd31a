#pragma once
// The storage of a Field and the step's pieces, for the field's own code, the
// tests and the bench.
//
// Each of the three planes (the current generation, the next one, the battle
// sites' marks) holds the field column by column, with three margin columns on
// either side and, in every column, 64 bytes before row 0 (the last three of
// them the margin rows above) and room after the last row for the three margin
// rows below and for a whole vector past the last row. The current generation's
// margins are filled from the field before every step, as the edge rule reads
// them, so that every block is read as the cells it names. The two generations
// swap at the commit: nothing is copied in or out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "simulation/field.hpp"
#include "simulation/step_crew.hpp"

namespace morv::simulation {

struct AlignedBytes {
    struct Free {
        void operator()(std::uint8_t* p) const { ::operator delete[](p, std::align_val_t{64}); }
    };
    std::unique_ptr<std::uint8_t[], Free> bytes;
    std::size_t size = 0;

    AlignedBytes() = default;
    explicit AlignedBytes(std::size_t n, std::uint8_t fill);
    AlignedBytes(const AlignedBytes& other);
    AlignedBytes& operator=(const AlignedBytes& other);
    AlignedBytes(AlignedBytes&&) noexcept = default;
    AlignedBytes& operator=(AlignedBytes&&) noexcept = default;
    std::uint8_t* data() { return bytes.get(); }
    const std::uint8_t* data() const { return bytes.get(); }
};

// What one band of columns found in one step.
struct BandCounts {
    FieldPopulation population;  // of the new generation, in the band's columns
    std::int64_t battleSites = 0;
    std::int64_t changedCells = 0;
};

struct Field::State {
    static constexpr int Margin = 3;
    static constexpr int RowOffset = 64;      // of row 0 in a column
    static constexpr int LargestVector = 64;  // bytes

    State(int width, int height, Edges edges);

    int width;
    int height;
    Edges edges;
    std::ptrdiff_t stride;  // from one column to the next
    AlignedBytes current;
    AlignedBytes next;
    AlignedBytes marks;  // 0xFF on a battle site of the last step, 0 elsewhere
    // 0xFF for the rows 0..height - 1, 0 for the rows after, as far as a vector
    // that starts at the last row reaches.
    AlignedBytes rowMask;
    // Per column: whether the marks of the last step, and of the one in
    // progress, hold a site there.
    std::vector<std::uint8_t> sitesBefore;
    std::vector<std::uint8_t> sitesNow;

    // The rules of the step in progress, as the field holds them.
    RuleSet stepRules;
    bool stepInsurrectionOff = false;
    // The bands' working space, kept from step to step.
    AlignedBytes scratch;
    StepCrew crew;

    FieldPopulation population;
    StepCounts last;
    std::uint64_t generation = 0;

    std::ptrdiff_t index(int x, int y) const {
        return (std::ptrdiff_t{x} + Margin) * stride + RowOffset + y;
    }
    std::size_t planeSize() const {
        return static_cast<std::size_t>((width + 2 * Margin) * stride);
    }
    // Rows of a column a vector loop covers: the field's rows rounded up to whole vectors.
    std::ptrdiff_t vectorRows() const { return stride - RowOffset - LargestVector; }
};

// One set of the step's pieces, compiled for one instruction set.
struct FieldKernel {
    const char* instructionSet;
    // Decides the columns first..last - 1 into the next plane, marks their
    // battle sites, counts them, and mobilises the columns whose blocks lie in
    // the band; scratch is the band's own working space.
    void (*decide)(Field::State& state, int first, int last, std::uint8_t* scratch,
                   BandCounts& counts);
    // Once every band has decided: promotes the plain units around the sites
    // in the two columns at either end of the band first..last - 1.
    void (*mobilise)(Field::State& state, int first, int last, std::uint8_t* scratch,
                     BandCounts& counts);
};

// Those this processor runs, the fastest first.
std::span<const FieldKernel> fieldKernels();

// The columns of working space one band needs (tallies, reach, support).
constexpr int BandScratchColumns = 6 + 8 + 7;

// The bytes of working space one band needs.
std::size_t bandScratchSize(const Field::State& state);

struct FieldAccess {
    static Field::State& of(Field& field) { return *field.state_; }
    static const Field::State& of(const Field& field) { return *field.state_; }
    // One step with the given pieces; Field::step uses the first of fieldKernels().
    static const StepCounts& step(Field& field, int threads, const FieldKernel& kernel);
};

}  // namespace morv::simulation
