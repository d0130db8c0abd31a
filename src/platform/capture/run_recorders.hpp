#pragma once
// The animation and the statistics of a game, as observers of its frames. Each
// creates its file when built, so that a name that cannot be written is told
// before the game starts; each completes it when the program ends, however it
// ends, and reports a failed write in one line on standard error.
#include <memory>
#include <string>

#include "platform/capture/animation.hpp"
#include "platform/capture/stats_file.hpp"
#include "platform/pc/frame.hpp"

namespace morv::platform::capture {

class AnimationFrameRecorder final : public FrameObserver {
  public:
    explicit AnimationFrameRecorder(AnimationOptions options);
    bool open(std::string& why);
    void setFramesPerSecond(int framesPerSecond) { recorder_.setFramesPerSecond(framesPerSecond); }

    void frameFinished(const Frame& frame) override;
    void programEnding() override;

  private:
    AnimationRecorder recorder_;
    bool ended_ = false;
};

class StatsFrameRecorder final : public FrameObserver {
  public:
    explicit StatsFrameRecorder(std::string path);
    bool open(std::string& why);

    bool wantsCounts() const override { return true; }
    void frameFinished(const Frame& frame) override;
    void programEnding() override;

  private:
    StatsRecorder recorder_;
    bool ended_ = false;
};

// The frame rate of an animation: the one asked for, else the run's pace in
// generations a second (0 or less: none), within what an animation can show.
int animationRate(int framesPerSecondAsked, int generationsPerSecond);

}  // namespace morv::platform::capture
