#pragma once
// The frame: the moment, once per generation of a run, when the screen shows a
// finished picture. The run loop marks it; the front end presents and paces it,
// the recorders record it. Nothing else is a frame: the title screen and its
// tune, the set-up questions, the editor's cursor moves and the pause dialogue
// are not frames of the run, whatever they draw.
//
// Observers hear of the frames and of the few other moments a recorder needs
// (graphics mode left, the speaker's tone and time, the end of the program).
#include <cstdint>
#include <span>
#include <string>

#include "platform/pc/screen.hpp"

namespace morv::platform {

// Plain numbers about the picture of a frame, filled in by the run loop.
struct GenerationCounts {
    std::int32_t goods = 0;  // plain units of each side on the picture shown
    std::int32_t bads = 0;
    std::int32_t militaryGoods = 0;
    std::int32_t militaryBads = 0;
    std::int32_t battleSites = 0;    // fighting cells of the step that made the picture
    std::int32_t strengthBonus = 0;  // of that step
    std::int32_t cellsChanged = 0;   // cells that step changed

    friend bool operator==(const GenerationCounts&, const GenerationCounts&) = default;
};

enum class FrameKind {
    // The picture the run starts from, once the editor has ended (or the picture
    // was loaded) and the run's legend is drawn: generation 0, drawn by no step.
    StartingPicture,
    // A generation of the run, computed, drawn and committed.
    Generation,
};

// What the run loop tells about a frame.
struct FrameInfo {
    FrameKind kind = FrameKind::Generation;
    // 0 for the starting picture, then 1, 2, ... counted across pauses.
    std::int64_t generation = 0;
    // The run starts or resumes with this frame (the starting picture, the first
    // generation after a pause): the time before it is not the run's.
    bool runStarts = false;
    GenerationCounts counts;  // all 0 unless counted
    bool counted = false;     // someone wanted the counts of this frame (frameCountsWanted())
    // The rule set in words, on the starting picture's frame when it is counted.
    std::string rules = {};

    friend bool operator==(const FrameInfo&, const FrameInfo&) = default;
};

struct Frame {
    FrameInfo info;
    screen::DisplayMode mode = screen::DisplayMode::Graphics;
    // The 640 x 480 graphics screen, colour numbers of screen::Palette, row by row.
    std::span<const std::uint8_t, screen::GraphWidth * screen::GraphHeight> pixels;
};

class FrameObserver {
  public:
    virtual ~FrameObserver() = default;

    // A finished frame. The front end hears of it after every recorder.
    virtual void frameFinished(const Frame& frame) { (void)frame; }
    // Whether this observer uses the counts of the coming frame; counting costs
    // time, so a frame is only counted when someone does. Asked once a frame,
    // before the frame is finished.
    virtual bool wantsCounts() const { return false; }

    // Graphics mode is about to be left: the graphics screen is still complete.
    virtual void leavingGraphics() {}
    // The speaker's tone from now on, 0 for silence; a tone below 19 Hz never comes.
    virtual void toneChanged(std::uint16_t hz) { (void)hz; }
    // That many milliseconds pass (a Delay).
    virtual void timePassed(std::uint16_t ms) { (void)ms; }
    // The program is about to end, in whatever mode.
    virtual void programEnding() {}
};

// The recorders, told in the order added; the caller keeps each alive until it
// removes it. The front end is not one of them: it hears of every frame as the
// last observer, and of the speaker and the end through its own calls.
void addObserver(FrameObserver& observer);
void removeObserver(FrameObserver& observer);

bool frameCountsWanted();

// Marks a finished frame: the recorders record it, the front end takes in what
// the user did, presents and paces it. Tests no key; a pending Ctrl-Break ends
// the program.
void finishFrame(const FrameInfo& info);

// Whether someone watches the run (a window, a terminal): then a key pauses even
// a run that pauses by itself after a number of generations. A script feeding a
// headless run is not watching: its typed-ahead keys wait for the pause.
bool runIsWatched();

namespace observers {
// Tells every recorder.
void leavingGraphics();
void toneChanged(std::uint16_t hz);
void timePassed(std::uint16_t ms);
void programEnding();
}  // namespace observers

}  // namespace morv::platform
