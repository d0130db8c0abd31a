/*
 * Passes the frames of a run to an animation recorder and a statistics recorder and closes their
 * files at the end. Each observer is opened first, then fed through frameFinished, and ended by
 * programEnding, which either completes the file or, when nothing was recorded, abandons it. The
 * ended_ flag makes later frames and repeated endings do nothing.
 */
#include "platform/capture/run_recorders.hpp"

#include <algorithm>

#include "platform/pc/system.hpp"

namespace morv::platform::capture {

AnimationFrameRecorder::AnimationFrameRecorder(AnimationOptions options)
    : recorder_(std::move(options)) {}

bool AnimationFrameRecorder::open(std::string& why) {
    if (recorder_.open()) {
        return true;
    }
    why = recorder_.why();
    return false;
}

void AnimationFrameRecorder::frameFinished(const Frame& frame) {
    // Frames in another display mode are left out of the animation.
    if (!ended_ && frame.mode == screen::DisplayMode::Graphics) {
        recorder_.addScreen(frame.pixels.data(), frame.info.generation);
    }
}

void AnimationFrameRecorder::programEnding() {
    if (ended_) {
        return;
    }
    // Set before the file is completed, so a second call cannot finish it or report a failure
    // again.
    ended_ = true;
    const std::string& path = recorder_.options().path;
    if (recorder_.framesWritten() == 0) {
        recorder_.abandon();
        writeStandardError("morv: no generation was shown, so the recording " + path +
                           " was not written");
    } else if (!recorder_.finish()) {
        writeStandardError("morv: the recording " + path +
                           " could not be written: " + recorder_.why() + recorder_.keptNote());
    }
}

StatsFrameRecorder::StatsFrameRecorder(std::string path) : recorder_(std::move(path)) {}

bool StatsFrameRecorder::open(std::string& why) {
    if (recorder_.open()) {
        return true;
    }
    why = recorder_.why();
    return false;
}

void StatsFrameRecorder::frameFinished(const Frame& frame) {
    if (ended_) {
        return;
    }
    // The starting picture brings the rules, so begin must run before its line is added. It then
    // goes on to add, because the starting picture has a line of its own.
    if (frame.info.kind == FrameKind::StartingPicture) {
        recorder_.begin(frame.info.rules);
    }
    recorder_.add(statsOf(frame.info.generation, frame.info.counts));
}

void StatsFrameRecorder::programEnding() {
    if (ended_) {
        return;
    }
    ended_ = true;
    if (recorder_.lines() == 0) {
        recorder_.abandon();
        writeStandardError("morv: no generation was shown, so the statistics " + recorder_.path() +
                           " were not written");
    } else if (!recorder_.finish()) {
        writeStandardError("morv: the statistics " + recorder_.path() +
                           " could not be written: " + recorder_.why());
    }
}

int animationRate(int framesPerSecondAsked, int generationsPerSecond) {
    // A rate asked for wins over the run's pace: 0 asked and 18 generations a second give 18
    // before the clamp. With neither above 0 the default is used.
    const int rate = framesPerSecondAsked > 0   ? framesPerSecondAsked
                     : generationsPerSecond > 0 ? generationsPerSecond
                                                : DefaultFramesPerSecond;
    return std::clamp(rate, 1, MaxFramesPerSecond);
}

}  // namespace morv::platform::capture
