#pragma once
// The lab: one screen for exploring a world, no dialogue. Runs until the user
// quits; every error is a line on the screen and the lab goes on.
#include <memory>
#include <string>

#include "lab/lab_screen.hpp"
#include "platform/capture/animation.hpp"
#include "platform/front_ends/start.hpp"
#include "simulation/named_rules.hpp"

namespace morv::lab {

struct LabOptions {
    platform::PlatformOptions platform;
    std::string picture;  // opened at the start when given
    Palette palette = Palette::Pc;
    int width = simulation::FieldMax + 1;  // of a new world
    int height = simulation::FieldMax + 1;
    std::optional<simulation::Edges> edges;  // the size's own when not given
};

// Returns the exit code: 0 when the user quits.
int runLab(const LabOptions& options);

// What the lab does with one key (a character, or 0 and a scan code for
// extended ones); the lab's loop and its tests call it alike. Answers false when
// the user has quit.
class LabSession {
  public:
    explicit LabSession(LabView view = {}, int width = simulation::FieldMax + 1,
                        int height = simulation::FieldMax + 1,
                        std::optional<simulation::Edges> edges = std::nullopt);

    LabState& state() { return state_; }
    const LabState& state() const { return state_; }
    LabView& view() { return view_; }
    const LabView& view() const { return view_; }

    bool key(unsigned char character, unsigned char scanCode = 0);
    // A button pressed, moved with or released over pixel (x, y) of the screen.
    enum class Button { Left, Middle, Right };
    void pointerPressed(Button button, bool shift, int x, int y);
    void pointerMoved(int x, int y);
    void pointerReleased();

    // One generation of a run; pauses at a notice when asked to.
    void runOneGeneration();

    bool open(const std::string& name);
    bool save(const std::string& name);
    // A named rule set's rules and insurrection switch, as one edit.
    void useRuleSet(const simulation::NamedRules& set);

    // A GIF (or WebP) of the screen, a frame for every generation shown while it
    // records; started and stopped with one key.
    bool startRecording(const std::string& name);
    void stopRecording();
    bool recording() const { return recorder_ != nullptr; }
    // The screen as it is now, when recording.
    void recordScreen();

  private:
    void takeTyped();
    void startPrompt(std::string question, std::string typed = {});
    void checkTyped();
    void say(std::string words, bool error = false);

    enum class Asking { Nothing, Density, SaveName, OpenName, RecordName, Rules, Quit };
    LabState state_;
    LabView view_;
    Asking asking_ = Asking::Nothing;
    bool quit_ = false;
    std::optional<char> brush_;
    std::optional<CellAt> lastCell_;
    std::unique_ptr<platform::capture::AnimationRecorder> recorder_;
};

// A rule set typed as the lab shows it, "goods 1-3/3-5/4 bads 1-3/3-5/4
// insurrection" (the insurrection word may be left out or be no-insurrection),
// or the reason it is not one.
struct TypedRules {
    simulation::RuleSet rules;
    bool insurrection = true;
};
std::optional<TypedRules> parseTypedRules(std::string_view text, std::string& problem);

}  // namespace morv::lab
