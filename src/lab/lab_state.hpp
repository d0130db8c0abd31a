#pragma once
// The lab's model: a world of any size that the user runs, steps, steps back and
// edits, with undo and redo of edits, a short memory of the populations, and the
// notices that say what became of the field. No screen and no files: the lab's
// screen and its commands are clients of this value.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "simulation/field.hpp"
#include "simulation/picture.hpp"

namespace morv::lab {

// How far back the lab can step, and how many edits it can undo: each a copy of
// the cells at a byte a cell, within a budget, so that a large world keeps fewer.
constexpr std::size_t StepBackLimit = 1000;
constexpr std::size_t StepBackBudget = std::size_t{256} << 20;
constexpr std::size_t UndoLimit = 200;
constexpr std::size_t UndoBudget = std::size_t{128} << 20;
// The generations the population graph shows.
constexpr std::size_t PopulationHistoryLength = 400;
// How many recent generations a repeat is looked for among.
constexpr std::size_t RepeatMemory = 4096;

// One line saying what became of the field, with the generation it happened at.
struct Notice {
    std::string text;
    std::uint64_t generation = 0;
    friend bool operator==(const Notice&, const Notice&) = default;
};

using Population = simulation::FieldPopulation;

class LabState {
  public:
    explicit LabState(int width = simulation::FieldMax + 1, int height = simulation::FieldMax + 1);
    LabState(int width, int height, simulation::Edges edges);

    const simulation::Field& field() const { return field_; }
    char cell(int x, int y) const { return field_.cell(x, y); }
    const simulation::RuleSet& rules() const { return field_.ruleSet; }
    bool insurrection() const { return !field_.insurrectionOff; }
    std::uint64_t generation() const { return generation_; }
    int width() const { return field_.width(); }
    int height() const { return field_.height(); }
    simulation::Edges edges() const { return field_.edges(); }

    Population counts() const { return field_.population(); }
    // The counts before the last step (equal to counts() when none was taken).
    Population previousCounts() const { return previousCounts_; }
    // Oldest first; the last entry is the present generation.
    const std::deque<Population>& populationHistory() const { return history_; }

    // One generation, and the notice it gives rise to, if any. Answers true when
    // a new notice came (a run pauses there unless told otherwise).
    bool step();
    // The generation before the last step, when one is remembered.
    bool stepBack();
    bool canStepBack() const { return !before_.empty(); }
    // How many generations back the lab can go at this size.
    std::size_t stepBackLimit() const;

    // Edits: each is undone as one. A stroke gathers the cells a drag paints.
    void beginStroke();
    void paint(int x, int y, simulation::CellState state);
    void endStroke();
    void clear();
    void randomFill(double density, std::uint64_t seed);
    // A field from elsewhere (a picture opened), its rules with it: an edit too.
    void replace(const simulation::Field& field);
    bool undo();
    bool redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    void setRules(const simulation::RuleSet& rules);
    // The rules and the insurrection switch together, as one edit.
    void setRules(const simulation::RuleSet& rules, bool insurrection);
    void setInsurrection(bool on);

    // Whether the field or the rules changed since the picture was last saved
    // or opened.
    bool unsaved() const { return unsaved_; }
    void markSaved() { unsaved_ = false; }

    const std::optional<Notice>& notice() const { return notice_; }

  private:
    struct Snapshot {
        std::vector<char> cells;  // row by row
        simulation::RuleSet rules;
        bool insurrectionOff = false;
        std::uint64_t generation = 0;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& s);
    void remember(std::deque<Snapshot>& snapshots, std::size_t limit, std::size_t budget);
    void edited();  // after any edit: forget what the steps knew
    std::optional<Notice> noticeAfterStep();
    int threads() const;

    simulation::Field field_;
    std::uint64_t generation_ = 0;
    Population previousCounts_;
    std::deque<Population> history_;
    std::deque<Snapshot> before_;  // the generations before, for stepping back
    std::deque<Snapshot> undo_;
    std::deque<Snapshot> redo_;
    bool inStroke_ = false;
    bool strokeChanged_ = false;
    bool unsaved_ = false;
    // The recent generations by their cells' hash, to find a repeat.
    struct HashOfCells {
        std::size_t operator()(const simulation::Field::Hash& h) const {
            return h.low ^ (h.high * 31);
        }
    };
    std::unordered_map<simulation::Field::Hash, std::uint64_t, HashOfCells> seen_;
    std::deque<simulation::Field::Hash> seenOrder_;
    bool repeatTold_ = false;
    std::optional<Notice> notice_;
};

// The rules a new lab starts with: the named set "war", a war that lasts.
simulation::RuleSet startingRules();

// The rule set in one line, in the program's notation.
std::string rulesInOneLine(const simulation::RuleSet& rules, bool insurrection);

}  // namespace morv::lab
