/*
 * Holds one world with its rules and what the lab remembers about it: the population history, the
 * fields already seen and two separate ways back. step saves a snapshot into before_, which
 * stepBack takes from; edits save theirs into undo_, between beginStroke and endStroke, and undo
 * and redo pass snapshots to and fro. An edit starts afresh, so edited wipes what the steps before
 * it left behind. Snapshots carry no size or edges, so they must all belong to a field of the
 * present shape.
 */
#include "lab/lab_state.hpp"

#include <algorithm>
#include <span>
#include <thread>
#include <utility>

#include "simulation/named_rules.hpp"
#include "simulation/random_world.hpp"
#include "simulation/rule_notation.hpp"
#include "simulation/rule_space.hpp"

namespace morv::lab {

namespace {

// Threads pay only when a band of columns is long enough to keep one busy.
constexpr std::int64_t CellsForThreads = 512 * 512;

// Military units count too: a side with nothing else left is not extinct.
bool goodSide(const Population& p) {
    return p.goods + p.militaryGoods > 0;
}

bool badSide(const Population& p) {
    return p.bads + p.militaryBads > 0;
}

}  // namespace

simulation::RuleSet startingRules() {
    if (const auto* war = simulation::namedRuleSet("war")) {
        return simulation::storedRuleSet(war->rules.typed);
    }
    // The program always carries "war"; these are its rules all the same.
    simulation::RuleSet rules;
    // In the typed notation this is goods 1-3/3-5/4 bads 1-3/3-5/4.
    rules.goodSurvivalMin = 1;
    rules.goodSurvivalMax = 3;
    rules.goodBirthMin = 3;
    rules.goodBirthMax = 5;
    rules.goodMilitaryNeed = 4;
    // The bad side's values are kept negated, as a score counts bad units negatively.
    rules.badSurvivalMin = -1;
    // Min is the bound nearer zero, so for the bad side Max is the smaller number: -3 against -1.
    rules.badSurvivalMax = -3;
    rules.badBirthMin = -3;
    rules.badBirthMax = -5;
    rules.badMilitaryNeed = -4;
    return rules;
}

std::string rulesInOneLine(const simulation::RuleSet& r, bool insurrection) {
    return simulation::ruleNotation(simulation::Rules{simulation::typedRules(r), !insurrection});
}

LabState::LabState(int width, int height)
    : LabState(width, height, simulation::defaultEdges(width, height)) {}

// The history starts with the world as made, and equal previous counts make the panel show no
// change before the first step.
LabState::LabState(int width, int height, simulation::Edges edges) : field_(width, height, edges) {
    field_.ruleSet = startingRules();
    previousCounts_ = counts();
    history_.push_back(counts());
}

int LabState::threads() const {
    if (field_.cellCount() < CellsForThreads) {
        return 1;
    }
    // hardware_concurrency may answer 0 when the number is unknown.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The same sum as in remember: a field a quarter of the budget's size allows 4 snapshots if the
// limit does, and one larger than the budget still allows 1.
std::size_t LabState::stepBackLimit() const {
    const auto cells = static_cast<std::size_t>(field_.cellCount());
    return std::clamp<std::size_t>(StepBackBudget / cells, 1, StepBackLimit);
}

// Rows lie end to end, so cell (x, y) is at y * width + x.
LabState::Snapshot LabState::snapshot() const {
    Snapshot s;
    s.cells.resize(static_cast<std::size_t>(field_.cellCount()));
    const auto w = static_cast<std::size_t>(width());
    for (int y = 0; y < height(); ++y) {
        field_.readRow(y, std::span<char>(s.cells.data() + static_cast<std::size_t>(y) * w, w));
    }
    s.rules = field_.ruleSet;
    s.insurrectionOff = field_.insurrectionOff;
    s.generation = generation_;
    return s;
}

// Writes rows of the present width, so the snapshot must come from a field of the same size. The
// counts and the history are left to the caller.
void LabState::restore(const Snapshot& s) {
    const auto w = static_cast<std::size_t>(width());
    for (int y = 0; y < height(); ++y) {
        field_.writeRow(y,
                        std::span<const char>(s.cells.data() + static_cast<std::size_t>(y) * w, w));
    }
    field_.ruleSet = s.rules;
    field_.insurrectionOff = s.insurrectionOff;
    generation_ = s.generation;
}

// Call it before the change, as it saves the field as it stands. The oldest snapshots go first: a
// budget of 1,000,000 cells and a field of 300,000 keep 3.
void LabState::remember(std::deque<Snapshot>& snapshots, std::size_t limit, std::size_t budget) {
    snapshots.push_back(snapshot());
    const auto cells = static_cast<std::size_t>(field_.cellCount());
    const std::size_t kept = std::clamp<std::size_t>(budget / cells, 1, limit);
    while (snapshots.size() > kept) {
        snapshots.pop_front();
    }
}

bool LabState::step() {
    remember(before_, StepBackLimit, StepBackBudget);
    // Both the snapshot and these counts must precede the field's step; the notice compares them
    // with the counts after it.
    previousCounts_ = counts();
    field_.step(threads());
    ++generation_;
    history_.push_back(counts());
    if (history_.size() > PopulationHistoryLength) {
        history_.pop_front();
    }
    unsaved_ = true;
    auto notice = noticeAfterStep();
    if (!notice) {
        return false;
    }
    // Set only when there is something new, so an earlier notice stays until an edit or a step
    // back clears it.
    notice_ = std::move(notice);
    return true;
}

std::optional<Notice> LabState::noticeAfterStep() {
    const Population now = counts();
    const bool goodsBefore = goodSide(previousCounts_);
    const bool badsBefore = badSide(previousCounts_);
    // Asked before the single sides, or losing both at once would be told as the goods' extinction
    // alone. A field that was empty before the step gives no notice.
    if (!goodSide(now) && !badSide(now)) {
        if (goodsBefore || badsBefore) {
            return Notice{"the field is empty at generation " + std::to_string(generation_),
                          generation_};
        }
        return std::nullopt;
    }
    if (goodsBefore && !goodSide(now)) {
        return Notice{"the goods are extinct at generation " + std::to_string(generation_),
                      generation_};
    }
    if (badsBefore && !badSide(now)) {
        return Notice{"the bads are extinct at generation " + std::to_string(generation_),
                      generation_};
    }
    const simulation::Field::Hash hash = field_.hash();
    // An equal hash is taken as an equal field. try_emplace keeps the generation stored first, so
    // a field seen at 10 and again at 12 gives period 2 since 10.
    const auto [earlier, fresh] = seen_.try_emplace(hash, generation_);
    if (fresh) {
        seenOrder_.push_back(hash);
        // seen_ and seenOrder_ hold the same hashes, so both lose the oldest together. A cycle
        // longer than RepeatMemory generations is therefore not noticed.
        if (seenOrder_.size() > RepeatMemory) {
            seen_.erase(seenOrder_.front());
            seenOrder_.pop_front();
        }
        return std::nullopt;
    }
    // Once in a cycle every later step repeats as well; without this each would raise a notice.
    if (repeatTold_) {
        return std::nullopt;
    }
    repeatTold_ = true;
    const std::uint64_t since = earlier->second;
    const std::uint64_t period = generation_ - since;
    if (period == 1) {
        return Notice{"the field is still since generation " + std::to_string(since), since};
    }
    return Notice{"a cycle of period " + std::to_string(period) + " since generation " +
                      std::to_string(since),
                  since};
}

bool LabState::stepBack() {
    if (before_.empty()) {
        return false;
    }
    restore(before_.back());
    before_.pop_back();
    // The last entry belongs to the step taken back. The history must not stay empty, so the
    // restored field's counts stand in if nothing is left.
    if (!history_.empty()) {
        history_.pop_back();
    }
    if (history_.empty()) {
        history_.push_back(counts());
    }
    previousCounts_ = history_.size() >= 2 ? history_[history_.size() - 2] : counts();
    // What the steps found out may lie ahead again.
    seen_.clear();
    seenOrder_.clear();
    repeatTold_ = false;
    notice_.reset();
    unsaved_ = true;
    return true;
}

// Steps back do not reach across an edit, and fields seen under other cells or rules say nothing
// about a repeat. undo_ stays, but redo_ goes, which undo and redo have to work around.
void LabState::edited() {
    before_.clear();
    seen_.clear();
    seenOrder_.clear();
    repeatTold_ = false;
    notice_.reset();
    redo_.clear();
    previousCounts_ = counts();
    history_.clear();
    history_.push_back(counts());
    unsaved_ = true;
}

// Everything painted until endStroke shares this one snapshot, so a whole drag is undone at once.
void LabState::beginStroke() {
    remember(undo_, UndoLimit, UndoBudget);
    inStroke_ = true;
    strokeChanged_ = false;
}

void LabState::paint(int x, int y, simulation::CellState state) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return;
    }
    // Outside a stroke, a single cell becomes a stroke of its own.
    const bool own = !inStroke_;
    if (own) {
        beginStroke();
    }
    if (field_.cell(x, y) != state) {
        field_.setCell(x, y, state);
        strokeChanged_ = true;
    }
    if (own) {
        endStroke();
    }
}

void LabState::endStroke() {
    if (!inStroke_) {
        return;
    }
    inStroke_ = false;
    // Returning before edited also keeps the redo list and the steps back.
    if (!strokeChanged_) {
        undo_.pop_back();  // a click on cells already so changes nothing to undo
        return;
    }
    edited();
}

void LabState::clear() {
    beginStroke();
    field_.clear();
    strokeChanged_ = true;
    endStroke();
}

void LabState::randomFill(double density, std::uint64_t seed) {
    beginStroke();
    simulation::fillRandomWorld(field_, density, seed);
    strokeChanged_ = true;
    endStroke();
}

// Other edges count as another shape too, since a snapshot could not bring the old ones back.
void LabState::replace(const simulation::Field& field) {
    if (field.width() != width() || field.height() != height() || field.edges() != edges()) {
        // Another size: the history of this one means nothing there.
        before_.clear();
        undo_.clear();
        field_ = field;
        generation_ = 0;
        edited();
        return;
    }
    beginStroke();
    field_ = field;
    strokeChanged_ = true;
    endStroke();
    // Set after the stroke, whose snapshot holds the old generation for undo to restore.
    generation_ = 0;
}

void LabState::setRules(const simulation::RuleSet& rules) {
    setRules(rules, insurrection());
}

// A change of rules is an edit like painting, so it can be undone and ends the steps back.
void LabState::setRules(const simulation::RuleSet& rules, bool insurrection) {
    beginStroke();
    field_.ruleSet = rules;
    field_.insurrectionOff = !insurrection;
    strokeChanged_ = true;
    endStroke();
}

void LabState::setInsurrection(bool on) {
    setRules(field_.ruleSet, on);
}

bool LabState::undo() {
    if (undo_.empty()) {
        return false;
    }
    // Moved out of the way because edited clears redo_, and put back afterwards. The present field
    // must be saved before restore overwrites it.
    auto redo = std::move(redo_);
    redo.push_back(snapshot());
    restore(undo_.back());
    undo_.pop_back();
    edited();
    redo_ = std::move(redo);
    return true;
}

bool LabState::redo() {
    if (redo_.empty()) {
        return false;
    }
    auto redo = std::move(redo_);
    // Needs no trimming: undo and redo only pass entries between the two lists, so their total
    // does not grow.
    undo_.push_back(snapshot());
    restore(redo.back());
    redo.pop_back();
    edited();
    redo_ = std::move(redo);
    return true;
}

}  // namespace morv::lab
