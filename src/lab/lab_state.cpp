#include "lab/lab_state.hpp"

#include <utility>

#include "simulation/random_field.hpp"
#include "simulation/rule_notation.hpp"
#include "simulation/rule_space.hpp"

namespace morv::lab {

simulation::RuleSet startingRules() {
    simulation::RuleSet rules;
    rules.goodSurvivalMin = 1;
    rules.goodSurvivalMax = 3;
    rules.goodBirthMin = 3;
    rules.goodBirthMax = 5;
    rules.goodMilitaryNeed = 4;
    // The bad side's values are kept negated, as a score counts bad units negatively.
    rules.badSurvivalMin = -1;
    rules.badSurvivalMax = -3;
    rules.badBirthMin = -3;
    rules.badBirthMax = -5;
    rules.badMilitaryNeed = -4;
    return rules;
}

std::string rulesInOneLine(const simulation::RuleSet& r, bool insurrection) {
    return simulation::ruleNotation(simulation::Rules{simulation::typedRules(r), !insurrection});
}

LabState::LabState() : world_(std::make_unique<simulation::World>()) {
    world_->ruleSet = startingRules();
    recount();
    previousCounts_ = counts_;
    history_.push_back(counts_);
}

LabState::Snapshot LabState::snapshot() const {
    return {world_->currentPicture, world_->ruleSet, world_->insurrectionOff, generation_};
}

void LabState::restore(const Snapshot& s) {
    world_->currentPicture = s.field;
    world_->nextPicture = s.field;
    world_->ruleSet = s.rules;
    world_->insurrectionOff = s.insurrectionOff;
    generation_ = s.generation;
}

void LabState::recount() {
    counts_ = simulation::countPopulation(world_->currentPicture);
}

bool LabState::step() {
    before_.push_back(snapshot());
    if (before_.size() > StepBackLimit) {
        before_.pop_front();
    }
    previousCounts_ = counts_;
    const int changed = simulation::runGeneration(*world_);
    ++generation_;
    recount();
    history_.push_back(counts_);
    if (history_.size() > PopulationHistoryLength) {
        history_.pop_front();
    }
    unsaved_ = true;
    auto notice = noticeAfterStep(changed);
    if (!notice) {
        return false;
    }
    notice_ = std::move(notice);
    return true;
}

std::optional<Notice> LabState::noticeAfterStep(int changedCells) {
    const bool goodsBefore = previousCounts_.goodSide();
    const bool badsBefore = previousCounts_.badSide();
    if (!counts_.goodSide() && !counts_.badSide()) {
        if (goodsBefore || badsBefore) {
            return Notice{"the field is empty at generation " + std::to_string(generation_),
                          generation_};
        }
        return std::nullopt;
    }
    if (goodsBefore && !counts_.goodSide()) {
        return Notice{"the goods are extinct at generation " + std::to_string(generation_),
                      generation_};
    }
    if (badsBefore && !counts_.badSide()) {
        return Notice{"the bads are extinct at generation " + std::to_string(generation_),
                      generation_};
    }
    const auto period = cycles_.observe(world_->currentPicture, generation_);
    if (!period || repeatTold_) {
        return std::nullopt;
    }
    repeatTold_ = true;
    const std::uint64_t since = generation_ - *period;
    if (*period == 1 || changedCells == 0) {
        return Notice{"the field is still since generation " + std::to_string(since), since};
    }
    return Notice{"a cycle of period " + std::to_string(*period) + " since generation " +
                      std::to_string(since),
                  since};
}

bool LabState::stepBack() {
    if (before_.empty()) {
        return false;
    }
    restore(before_.back());
    before_.pop_back();
    recount();
    if (!history_.empty()) {
        history_.pop_back();
    }
    previousCounts_ = history_.size() >= 2 ? history_[history_.size() - 2] : counts_;
    if (history_.empty()) {
        history_.push_back(counts_);
    }
    // What the steps found out may lie ahead again.
    cycles_.clear();
    repeatTold_ = false;
    notice_.reset();
    unsaved_ = true;
    return true;
}

void LabState::edited() {
    before_.clear();
    cycles_.clear();
    repeatTold_ = false;
    notice_.reset();
    redo_.clear();
    world_->nextPicture = world_->currentPicture;
    recount();
    previousCounts_ = counts_;
    history_.clear();
    history_.push_back(counts_);
    unsaved_ = true;
}

void LabState::beginStroke() {
    undo_.push_back(snapshot());
    if (undo_.size() > UndoLimit) {
        undo_.erase(undo_.begin());
    }
    inStroke_ = true;
    strokeChanged_ = false;
}

void LabState::paint(int x, int y, simulation::CellState state) {
    if (x < 0 || y < 0 || x > simulation::FieldMax || y > simulation::FieldMax) {
        return;
    }
    const bool own = !inStroke_;
    if (own) {
        beginStroke();
    }
    if (world_->currentPicture(x, y) != state) {
        world_->currentPicture(x, y) = state;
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
    if (!strokeChanged_) {
        undo_.pop_back();  // a click on cells already so changes nothing to undo
        return;
    }
    edited();
}

void LabState::clear() {
    beginStroke();
    simulation::clearPicture(world_->currentPicture);
    strokeChanged_ = true;
    endStroke();
}

void LabState::randomFill(double density, std::uint64_t seed) {
    beginStroke();
    simulation::fillRandomField(world_->currentPicture, density, seed);
    strokeChanged_ = true;
    endStroke();
}

void LabState::replace(const simulation::Picture& field, const simulation::RuleSet& rules) {
    beginStroke();
    world_->currentPicture = field;
    world_->ruleSet = rules;
    strokeChanged_ = true;
    endStroke();
    generation_ = 0;
}

void LabState::setRules(const simulation::RuleSet& rules) {
    beginStroke();
    world_->ruleSet = rules;
    strokeChanged_ = true;
    endStroke();
}

void LabState::setRules(const simulation::RuleSet& rules, bool insurrection) {
    beginStroke();
    world_->ruleSet = rules;
    world_->insurrectionOff = !insurrection;
    strokeChanged_ = true;
    endStroke();
}

void LabState::setInsurrection(bool on) {
    beginStroke();
    world_->insurrectionOff = !on;
    strokeChanged_ = true;
    endStroke();
}

bool LabState::undo() {
    if (undo_.empty()) {
        return false;
    }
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
    undo_.push_back(snapshot());
    restore(redo.back());
    redo.pop_back();
    edited();
    redo_ = std::move(redo);
    return true;
}

}  // namespace morv::lab
