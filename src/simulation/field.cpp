/*
 * Stores a field of cells column by column inside a margin and advances it one generation at a
 * time on one or more threads. Cell and row writes keep the population in line with the cells,
 * while the margins are refreshed only when a step begins. FieldAccess::step then lets a kernel
 * decide bands of columns, runs a second pass if there were battle sites, adds up the band counts
 * and swaps the current and next planes. hash() and sameCells() read the field rows alone, so
 * stale margins and padding do not affect them.
 */
#include "simulation/field.hpp"

#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "simulation/field_state.hpp"

namespace morv::simulation {

namespace {

// Adding to - 1 before the truncating division rounds up: for 101 and 64, 164 / 64 * 64 = 128,
// while 128 stays 128. Expects v not negative and to above 0.
constexpr std::ptrdiff_t roundUp(std::ptrdiff_t v, std::ptrdiff_t to) {
    return (v + to - 1) / to * to;
}

// Relies on the five states having consecutive values, with Empty the lowest and MilitaryBad the
// highest.
bool isState(CellState c) {
    return c >= Empty && c <= MilitaryBad;
}

// Both limits are allowed values. `which` only names the side in the message.
void checkSide(int side, const char* which) {
    if (side < Field::MinimumSide || side > Field::MaximumSide) {
        throw std::invalid_argument(
            std::string("the ") + which + " of a field is " + std::to_string(Field::MinimumSide) +
            " to " + std::to_string(Field::MaximumSide) + " cells, not " + std::to_string(side));
    }
}

// by is -1 for a cell's old state and 1 for its new one. Empty changes nothing, so callers need
// not test for it.
void count(FieldPopulation& p, CellState c, std::int64_t by) {
    switch (c) {
        case Good:
            p.goods += by;
            break;
        case Bad:
            p.bads += by;
            break;
        case MilitaryGood:
            p.militaryGoods += by;
            break;
        case MilitaryBad:
            p.militaryBads += by;
            break;
        default:
            break;
    }
}

// The margins of the current generation as the edge rule reads them: first the
// rows above and below every field column, then whole columns, margin rows
// included, so that the corners come out right too.
void fillMargins(Field::State& s) {
    constexpr int M = Field::State::Margin;
    std::uint8_t* cells = s.current.data();
    const int w = s.width;
    const int h = s.height;
    for (int x = 0; x < w; ++x) {
        std::uint8_t* column = cells + s.index(x, 0);
        for (int k = 1; k <= M; ++k) {
            // On a torus the margin continues from the opposite edge: with h = 101, row -1 copies
            // row 100 and row -2 row 99. With fold, every margin row above copies row 100 and
            // every one below copies row 0.
            if (s.edges == Edges::Torus) {
                column[-k] = column[h - k];
                column[h - 1 + k] = column[k - 1];
            } else {
                column[-k] = column[h - 1];
                column[h - 1 + k] = column[0];
            }
        }
    }
    for (int k = 1; k <= M; ++k) {
        // The same choice for columns: with w = 101, column -2 copies column 99 on a torus and
        // column 100 with fold. The copy starts at row -M, so it takes along the margin rows
        // filled by the loop above; run the other way round, the corners would get stale values.
        const int before = s.edges == Edges::Torus ? w - k : w - 1;
        const int after = s.edges == Edges::Torus ? k - 1 : 0;
        std::memcpy(cells + s.index(-k, -M), cells + s.index(before, -M),
                    static_cast<std::size_t>(s.stride - Field::State::RowOffset + M));
        std::memcpy(cells + s.index(w - 1 + k, -M), cells + s.index(after, -M),
                    static_cast<std::size_t>(s.stride - Field::State::RowOffset + M));
    }
}

}  // namespace

// The 64-byte alignment is part of the allocation, so the memory must also be released with the
// aligned form of delete.
AlignedBytes::AlignedBytes(std::size_t n, std::uint8_t fill)
    : bytes(static_cast<std::uint8_t*>(::operator new[](n, std::align_val_t{64}))), size(n) {
    std::memset(bytes.get(), fill, n);
}

AlignedBytes::AlignedBytes(const AlignedBytes& other) {
    *this = other;
}

AlignedBytes& AlignedBytes::operator=(const AlignedBytes& other) {
    if (this != &other) {
        // Equal sizes reuse the memory. Otherwise the new block is allocated before the old one is
        // let go and before size changes, so a failed allocation leaves this object as it was.
        if (size != other.size) {
            bytes.reset(
                static_cast<std::uint8_t*>(::operator new[](other.size, std::align_val_t{64})));
            size = other.size;
        }
        if (size > 0) {
            std::memcpy(bytes.get(), other.bytes.get(), size);
        }
    }
    return *this;
}

// planeSize() and vectorRows() are called on a half-built object, so the members they read must be
// declared ahead of the planes and the mask. Both planes start out Empty, which agrees with a
// population of zero.
Field::State::State(int w, int h, Edges e)
    : width(w),
      height(h),
      edges(e),
      stride(RowOffset + roundUp(h, LargestVector) + LargestVector),
      current(planeSize(), static_cast<std::uint8_t>(Empty)),
      next(planeSize(), static_cast<std::uint8_t>(Empty)),
      marks(planeSize(), 0),
      rowMask(static_cast<std::size_t>(vectorRows() + LargestVector), 0),
      sitesBefore(static_cast<std::size_t>(w), 0),
      sitesNow(static_cast<std::size_t>(w), 0) {
    // Only the h real rows get 0xFF; the rows that pad a column to whole vectors keep 0, which
    // tells the two apart.
    std::memset(rowMask.data(), 0xFF, static_cast<std::size_t>(h));
}

std::string_view edgesName(Edges edges) {
    return edges == Edges::Fold ? "fold" : "torus";
}

std::optional<Edges> edgesNamed(std::string_view name) {
    if (name == "fold") {
        return Edges::Fold;
    }
    if (name == "torus") {
        return Edges::Torus;
    }
    return std::nullopt;
}

// Only 101 x 101 folds by default; 101 x 100 is already a torus.
Edges defaultEdges(int width, int height) {
    return width == FieldMax + 1 && height == FieldMax + 1 ? Edges::Fold : Edges::Torus;
}

// Both sides are checked before any storage is allocated for them.
Field::Field(int width, int height, Edges edges) {
    checkSide(width, "width");
    checkSide(height, "height");
    state_ = std::make_unique<State>(width, height, edges);
}

Field::Field(const Field& other)
    : ruleSet(other.ruleSet),
      insurrectionOff(other.insurrectionOff),
      state_(std::make_unique<State>(*other.state_)) {}

Field& Field::operator=(const Field& other) {
    if (this != &other) {
        ruleSet = other.ruleSet;
        insurrectionOff = other.insurrectionOff;
        // state_ is null after a move, hence the first test. Equal width and height mean equally
        // large planes whatever the edges, so the copy can go into the present storage. The other
        // field must not be moved-from, as its size is read here.
        if (state_ && state_->width == other.width() && state_->height == other.height()) {
            *state_ = *other.state_;  // into the storage it has
        } else {
            state_ = std::make_unique<State>(*other.state_);
        }
    }
    return *this;
}

// Defaulted here, where State is a complete type, because the unique_ptr must be able to destroy
// it. A moved-from field has no state left: it may be assigned to or destroyed, but its cells and
// size may not be asked for.
Field::Field(Field&&) noexcept = default;
Field& Field::operator=(Field&&) noexcept = default;
Field::~Field() = default;

int Field::width() const {
    return state_->width;
}
int Field::height() const {
    return state_->height;
}
Edges Field::edges() const {
    return state_->edges;
}

CellState Field::cell(int x, int y) const {
    if (x < 0 || x >= state_->width || y < 0 || y >= state_->height) {
        throw std::invalid_argument("cell " + std::to_string(x) + "," + std::to_string(y) +
                                    " is off the field");
    }
    return static_cast<CellState>(state_->current.data()[state_->index(x, y)]);
}

void Field::setCell(int x, int y, CellState state) {
    // cell() also does the range check, and the state is checked before anything is counted, so a
    // call that throws leaves cells and population unchanged.
    const CellState was = cell(x, y);
    if (!isState(state)) {
        throw std::invalid_argument("a cell holds '0' to '4'");
    }
    count(state_->population, was, -1);
    count(state_->population, state, 1);
    state_->current.data()[state_->index(x, y)] = static_cast<std::uint8_t>(state);
}

void Field::readRow(int y, std::span<CellState> cells) const {
    const State& s = *state_;
    if (y < 0 || y >= s.height || std::ssize(cells) != s.width) {
        throw std::invalid_argument("row " + std::to_string(y) + " of " + std::to_string(s.width) +
                                    " cells is not on the field");
    }
    const std::uint8_t* from = s.current.data() + s.index(0, y);
    for (int x = 0; x < s.width; ++x) {
        // Columns are contiguous, so neighbours in a row lie a whole stride apart.
        cells[static_cast<std::size_t>(x)] = static_cast<CellState>(from[x * s.stride]);
    }
}

void Field::writeRow(int y, std::span<const CellState> cells) {
    State& s = *state_;
    if (y < 0 || y >= s.height || std::ssize(cells) != s.width) {
        throw std::invalid_argument("row " + std::to_string(y) + " of " + std::to_string(s.width) +
                                    " cells is not on the field");
    }
    // The whole row is checked before the first write, so a bad cell cannot leave the row half
    // written with the population half adjusted.
    if (!std::all_of(cells.begin(), cells.end(), isState)) {
        throw std::invalid_argument("a cell holds '0' to '4'");
    }
    std::uint8_t* to = s.current.data() + s.index(0, y);
    for (int x = 0; x < s.width; ++x) {
        std::uint8_t& c = to[x * s.stride];
        // Takes the old state off before it is overwritten, which keeps the population right
        // without a recount.
        count(s.population, static_cast<CellState>(c), -1);
        c = static_cast<std::uint8_t>(cells[static_cast<std::size_t>(x)]);
        count(s.population, static_cast<CellState>(c), 1);
    }
}

void Field::clear() {
    State& s = *state_;
    for (int x = 0; x < s.width; ++x) {
        // Clears the field rows only; the margins keep their old values until fillMargins runs in
        // the next step.
        std::memset(s.current.data() + s.index(x, 0), Empty, static_cast<std::size_t>(s.height));
    }
    s.population = {};
}

const FieldPopulation& Field::population() const {
    return state_->population;
}

const StepCounts& Field::lastStep() const {
    return state_->last;
}

std::uint64_t Field::generation() const {
    return state_->generation;
}

const StepCounts& Field::step(int threads) {
    // instructionSet() names this same first entry, so what it reports is what step() runs.
    return FieldAccess::step(*this, threads, fieldKernels()[0]);
}

const char* Field::instructionSet() {
    return fieldKernels()[0].instructionSet;
}

// Feeds the columns one after another and leaves out margins and padding, so equal cells give
// equal hashes whatever lies around them. Width and height are not part of the hash, so it
// compares fields of one size, as within a run.
Field::Hash Field::hash() const {
    const State& s = *state_;
    XXH3_state_t* h = XXH3_createState();
    if (h == nullptr) {
        throw std::bad_alloc();
    }
    XXH3_128bits_reset(h);
    for (int x = 0; x < s.width; ++x) {
        XXH3_128bits_update(h, s.current.data() + s.index(x, 0),
                            static_cast<std::size_t>(s.height));
    }
    const XXH128_hash_t digest = XXH3_128bits_digest(h);
    XXH3_freeState(h);
    return Hash{digest.low64, digest.high64};
}

Field Field::fromPicture(const Picture& picture, const RuleSet& rules, bool insurrectionOff) {
    Field field(FieldMax + 1, FieldMax + 1, Edges::Fold);
    field.ruleSet = rules;
    field.insurrectionOff = insurrectionOff;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            // setCell counts each cell as it goes, starting from an all-empty field, so the
            // population is right without a separate count.
            field.setCell(x, y, picture(x, y));
        }
    }
    return field;
}

// Writes only the 101 x 101 field cells; the border cells of the picture stay as the caller left
// them.
void Field::toPicture(Picture& picture) const {
    if (width() != FieldMax + 1 || height() != FieldMax + 1) {
        throw std::logic_error("only a 101 x 101 field makes a picture");
    }
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            picture(x, y) = cell(x, y);
        }
    }
}

// Edges must match as well as size and cells; rules, generation and step counts are not compared.
bool sameCells(const Field& a, const Field& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.edges() != b.edges()) {
        return false;
    }
    const Field::State& s = FieldAccess::of(a);
    const Field::State& t = FieldAccess::of(b);
    for (int x = 0; x < s.width; ++x) {
        if (std::memcmp(s.current.data() + s.index(x, 0), t.current.data() + t.index(x, 0),
                        static_cast<std::size_t>(s.height)) != 0) {
            return false;
        }
    }
    return true;
}

std::size_t bandScratchSize(const Field::State& state) {
    // Three columns of tallies of each kind, the reach of the sites of up to
    // eight columns and the support of seven, each a column long.
    return static_cast<std::size_t>(state.stride) * BandScratchColumns;
}

const StepCounts& FieldAccess::step(Field& field, int threads, const FieldKernel& kernel) {
    Field::State& s = *field.state_;
    // The kernels are handed only the state, so the rules are copied into it at each step. A
    // change to ruleSet or insurrectionOff therefore takes effect at the next step.
    s.stepRules = field.ruleSet;
    s.stepInsurrectionOff = field.insurrectionOff;
    fillMargins(s);
    // At least one band and at most one per column, so no band is empty.
    const int bands = std::clamp(threads, 1, s.width);
    const std::size_t scratchSize = bandScratchSize(s);
    // The scratch only grows; a later step with fewer threads uses the front part of it. Each band
    // gets its own piece, so bands never share one.
    if (s.scratch.size < scratchSize * static_cast<std::size_t>(bands)) {
        s.scratch = AlignedBytes(scratchSize * static_cast<std::size_t>(bands), 0);
    }
    // Splits the columns without gaps or overlap: 101 columns in 4 bands start at 0, 25, 50 and
    // 75, and first(4) is 101. The product is taken in 64 bits so that it cannot overflow.
    auto first = [&](int band) { return static_cast<int>(std::int64_t{s.width} * band / bands); };
    auto scratchOf = [&](int band) {
        return s.scratch.data() + scratchSize * static_cast<std::size_t>(band);
    };
    // The marks are complete only when every band has decided its cells.
    BandCounts one;
    std::vector<BandCounts> many;
    // A single band uses the counter on the stack and spares an allocation at every step. With
    // more, each band writes its own element, so no locking is needed.
    std::span<BandCounts> counts(&one, 1);
    if (bands > 1) {
        many.resize(static_cast<std::size_t>(bands));
        counts = many;
    }
    s.crew.run(bands, [&](int band) {
        kernel.decide(s, first(band), first(band + 1), scratchOf(band),
                      counts[static_cast<std::size_t>(band)]);
    });
    std::int64_t sites = 0;
    for (const BandCounts& c : counts) {
        sites += c.battleSites;
    }
    // Without a battle site there is nothing to mobilise around, and the second pass is skipped.
    if (sites > 0) {
        s.crew.run(bands, [&](int band) {
            kernel.mobilise(s, first(band), first(band + 1), scratchOf(band),
                            counts[static_cast<std::size_t>(band)]);
        });
    }
    FieldPopulation population;
    StepCounts last;
    // Uses the population from before the step, so it must come before s.population is replaced
    // below. The division drops the remainder towards zero: a lead of 44 goods gives 2, a deficit
    // of 44 gives -2.
    last.strengthBonus = (s.population.goods - s.population.bads) / 15;
    for (const BandCounts& c : counts) {
        population.goods += c.population.goods;
        population.bads += c.population.bads;
        population.militaryGoods += c.population.militaryGoods;
        population.militaryBads += c.population.militaryBads;
        last.battleSites += c.battleSites;
        last.changedCells += c.changedCells;
    }
    // The finished plane becomes the current one and the old one is reused for the next step,
    // without copying cells.
    std::swap(s.current, s.next);
    std::swap(s.sitesBefore, s.sitesNow);
    s.population = population;
    s.last = last;
    ++s.generation;
    return s.last;
}

}  // namespace morv::simulation
