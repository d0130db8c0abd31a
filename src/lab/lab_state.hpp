#pragma once
// The lab's model: a world that the user runs, steps, steps back and edits, with
// undo and redo of edits, a short memory of the populations, and the notices
// that say what became of the field. No screen and no files: the lab's screen
// and its commands are clients of this value.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulation/fate.hpp"
#include "simulation/picture.hpp"
#include "simulation/world.hpp"

namespace morv::lab {

// How far back the lab can step, and how many edits it can undo: about 10 KiB a
// generation on the classic field, so some 10 MiB at most.
constexpr std::size_t StepBackLimit = 1000;
constexpr std::size_t UndoLimit = 200;
// The generations the population graph shows.
constexpr std::size_t PopulationHistoryLength = 400;

// One line saying what became of the field, with the generation it happened at.
struct Notice {
    std::string text;
    std::uint64_t generation = 0;
    friend bool operator==(const Notice&, const Notice&) = default;
};

class LabState {
  public:
    LabState();

    const simulation::Picture& field() const { return world_->currentPicture; }
    const simulation::RuleSet& rules() const { return world_->ruleSet; }
    bool insurrection() const { return !world_->insurrectionOff; }
    std::uint64_t generation() const { return generation_; }
    int width() const { return simulation::FieldMax + 1; }
    int height() const { return simulation::FieldMax + 1; }

    simulation::Population counts() const { return counts_; }
    // The counts before the last step (equal to counts() when none was taken).
    simulation::Population previousCounts() const { return previousCounts_; }
    // Oldest first; the last entry is the present generation.
    const std::deque<simulation::Population>& populationHistory() const { return history_; }

    // One generation, and the notice it gives rise to, if any. Answers true when
    // a new notice came (a run pauses there unless told otherwise).
    bool step();
    // The generation before the last step, when one is remembered.
    bool stepBack();
    bool canStepBack() const { return !before_.empty(); }

    // Edits: each is undone as one. A stroke gathers the cells a drag paints.
    void beginStroke();
    void paint(int x, int y, simulation::CellState state);
    void endStroke();
    void clear();
    void randomFill(double density, std::uint64_t seed);
    // A field and rules from elsewhere (a picture opened): an edit too.
    void replace(const simulation::Picture& field, const simulation::RuleSet& rules);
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
        simulation::Picture field;
        simulation::RuleSet rules;
        bool insurrectionOff = false;
        std::uint64_t generation = 0;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& s);
    void edited();  // after any edit: forget what the steps knew
    void recount();
    std::optional<Notice> noticeAfterStep(int changedCells);

    // On the heap: a world holds two pictures and the step's working space.
    std::unique_ptr<simulation::World> world_;
    std::uint64_t generation_ = 0;
    simulation::Population counts_;
    simulation::Population previousCounts_;
    std::deque<simulation::Population> history_;
    std::deque<Snapshot> before_;  // the generations before, for stepping back
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    bool inStroke_ = false;
    bool strokeChanged_ = false;
    bool unsaved_ = false;
    simulation::CycleDetector cycles_;
    bool repeatTold_ = false;
    std::optional<Notice> notice_;
};

// The rules a new lab starts with: both sides survive with 1 to 3, are born with
// 3 to 5 and promote at 4, insurrection on; a war that lasts.
simulation::RuleSet startingRules();

// The rule set in one line: "goods 1-3/3-5/4 bads 1-3/3-5/4 insurrection".
std::string rulesInOneLine(const simulation::RuleSet& rules, bool insurrection);

}  // namespace morv::lab
