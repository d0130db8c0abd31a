/*
 * Turns a run of evenly timed frames into an animation file while the run goes on. open() comes
 * first, since the add calls drop their frames until it has made an encoder. addScreen and
 * addFrame both leave their picture in frame_, and addCutFrame then either lengthens the pending
 * frame or writes that one out and puts the new one in its place. finish() writes the last pending
 * frame before it closes the encoder and commits the output. A failure stays in out_, and later
 * frames are then dropped.
 */
#include "platform/capture/animation.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/capture/capture_module.hpp"

namespace morv::platform::capture {

namespace {

// Only the text is lowered, so the ending must be given in lower case.
bool endsWithNoCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) {
        return false;
    }
    return std::equal(
        ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

}  // namespace

std::optional<AnimationFormat> animationFormatFor(std::string_view path) {
    if (endsWithNoCase(path, ".gif")) {
        return AnimationFormat::Gif;
    }
    if (endsWithNoCase(path, ".webp")) {
        return AnimationFormat::Webp;
    }
    return std::nullopt;
}

AnimationRecorder::AnimationRecorder(AnimationOptions options)
    : options_(std::move(options)), geometry_(frameGeometry(options_.crop, options_.scale)) {
    setFramesPerSecond(options_.framesPerSecond);
}

AnimationRecorder::AnimationRecorder(AnimationOptions options, int width, int height)
    : options_(std::move(options)), geometry_{0, 0, width, height, 1} {
    setFramesPerSecond(options_.framesPerSecond);
}

// Members go in reverse order of declaration, so encoder_ is destroyed while out_, which it may
// still write to, is alive.
AnimationRecorder::~AnimationRecorder() = default;

void AnimationRecorder::setFramesPerSecond(int framesPerSecond) {
    // The lower bound also keeps addCutFrame from dividing by zero.
    options_.framesPerSecond = std::clamp(framesPerSecond, 1, MaxFramesPerSecond);
}

bool AnimationRecorder::open() {
    const auto format = animationFormatFor(options_.path);
    if (!format) {
        out_.fail("not a .gif or .webp name");
        return false;
    }
    if (!out_.openProgressive(options_.path)) {
        return false;
    }
    std::string whyNot;
    const CaptureModule* encoders = captureModule(whyNot);
    if (encoders == nullptr) {
        out_.fail(whyNot);
        out_.abandon();
        return false;
    }
    const int width = geometry_.outputWidth();
    const int height = geometry_.outputHeight();
    encoder_ = *format == AnimationFormat::Gif ? encoders->makeGifEncoder(width, height, out_)
                                               : encoders->makeWebpEncoder(width, height, out_);
    // An encoder's constructor has no result to return, so what went wrong in it is read from
    // out_.
    return !out_.failed();
}

void AnimationRecorder::addScreen(const std::uint8_t* screen, std::int64_t generation) {
    // After a failure (a full disk) the run goes on; the end reports it.
    if (!encoder_ || finished_ || out_.failed()) {
        return;
    }
    cutFrame(screen, geometry_, frame_);
    addCutFrame(generation);
}

void AnimationRecorder::addFrame(const std::vector<std::uint8_t>& frame, std::int64_t generation) {
    if (!encoder_ || finished_ || out_.failed()) {
        return;
    }
    frame_ = frame;
    addCutFrame(generation);
}

void AnimationRecorder::addCutFrame(std::int64_t generation) {
    // Frame k starts at k / rate seconds, to the millisecond.
    const long rate = options_.framesPerSecond;
    // Both ends are rounded down from the frame count, so no error builds up: at 30 a second the
    // first three frames last 33, 33 and 34 ms, together exactly 100.
    const long startMs = frames_ * 1000 / rate;
    const long endMs = (frames_ + 1) * 1000 / rate;
    const int durationMs = static_cast<int>(endMs - startMs);
    ++frames_;
    if (!pending_.empty() && frame_ == pending_) {
        pendingMs_ += durationMs;
        pendingGeneration_ = generation;
        return;
    }
    writePending();
    // The swap hands the old buffer to frame_, where the next frame overwrites it.
    pending_.swap(frame_);
    pendingMs_ = durationMs;
    pendingGeneration_ = generation;
}

void AnimationRecorder::writePending() {
    if (pending_.empty() || out_.failed()) {
        return;
    }
    encoder_->addFrame(pending_, pendingMs_);
    out_.flush();
    // The generation moves on only once its frame is flushed, so keptNote() doesn't promise a
    // frame that failed to get out.
    if (!out_.failed()) {
        writtenGeneration_ = pendingGeneration_;
    }
}

bool AnimationRecorder::finish() {
    // A repeated call gives the outcome again without a second commit.
    if (finished_) {
        return !out_.failed();
    }
    finished_ = true;
    if (encoder_) {
        writePending();
        encoder_->finish();
        encoder_.reset();
    }
    return out_.commit();
}

std::string AnimationRecorder::keptNote() const {
    if (out_.keptPart().empty()) {
        return {};
    }
    return "; " + out_.keptPart() + " holds it" +
           (writtenGeneration_ >= 0 ? " up to generation " + std::to_string(writtenGeneration_)
                                    : std::string());
}

void AnimationRecorder::abandon() {
    finished_ = true;
    // The encoder goes first, because closing a GIF still writes to out_.
    encoder_.reset();
    out_.abandon();
}

}  // namespace morv::platform::capture
