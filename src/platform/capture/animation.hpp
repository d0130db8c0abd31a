#pragma once
// Animations of the graphics screen: frames of colour numbers in, a GIF or a
// lossless animated WebP file out.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/capture/frame_geometry.hpp"
#include "platform/capture/output_file.hpp"

namespace morv::platform::capture {

enum class AnimationFormat { Gif, Webp };

// By the file name's extension, in any case: .gif or .webp.
std::optional<AnimationFormat> animationFormatFor(std::string_view path);

// The fastest frame rate an animation gets: GIF players keep no shorter delay
// than two hundredths of a second.
constexpr int MaxFramesPerSecond = 50;
constexpr int DefaultFramesPerSecond = 30;

class AnimationEncoder {
  public:
    virtual ~AnimationEncoder() = default;
    // A frame of width x height colour numbers 0..15, row by row, shown for
    // that many milliseconds.
    virtual void addFrame(const std::vector<std::uint8_t>& frame, int durationMs) = 0;
    // Completes the file's contents; no frame may follow.
    virtual void finish() = 0;
};

// Writes into out, which must be open; failures are left in out. The capture module's code,
// which the recorder reaches through captureModule() (capture_module.hpp).
std::unique_ptr<AnimationEncoder> makeGifEncoder(int width, int height, OutputFile& out);
std::unique_ptr<AnimationEncoder> makeWebpEncoder(int width, int height, OutputFile& out);

struct AnimationOptions {
    std::string path;
    Crop crop = Crop::Screen;
    int scale = 1;
    int framesPerSecond = DefaultFramesPerSecond;
};

// One animation over a whole run, at a steady rate: a frame that changes
// nothing is folded into the one before, which is shown the longer. The file
// is written as the run goes, into NAME.part, and takes its name when
// finished (see OutputFile::openProgressive); each frame goes to the file once
// the next different one comes, so that a killed run leaves a part that plays
// up to its last whole frame.
class AnimationRecorder {
  public:
    explicit AnimationRecorder(AnimationOptions options);
    // Frames of width x height colour numbers of the caller's own (a world of
    // any size), not of the screen; options.crop and options.scale are not used.
    AnimationRecorder(AnimationOptions options, int width, int height);
    ~AnimationRecorder();

    // Creates the temporary file; false with why() set when it cannot be.
    bool open();

    // The rate, when it is known only once the front end is; before the first frame.
    void setFramesPerSecond(int framesPerSecond);

    // A whole 640 x 480 screen of colour numbers, of that generation when known.
    void addScreen(const std::uint8_t* screen, std::int64_t generation = -1);
    // A frame of the size given at construction, row by row.
    void addFrame(const std::vector<std::uint8_t>& frame, std::int64_t generation = -1);

    // Completes the file and gives it its name. False with why() set when a
    // write failed; the target is then left as it was.
    bool finish();
    // Removes the temporary; the target stays as it was.
    void abandon();

    long framesWritten() const { return frames_; }
    const std::string& why() const { return out_.why(); }
    // After a failed finish: where the frames that were written are kept, in
    // words ("; NAME.part holds it up to generation G"), or nothing.
    std::string keptNote() const;
    const AnimationOptions& options() const { return options_; }

  private:
    AnimationOptions options_;
    FrameGeometry geometry_;
    OutputFile out_;
    std::unique_ptr<AnimationEncoder> encoder_;
    void writePending();
    void addCutFrame(std::int64_t generation);  // frame_ holds the frame

    std::vector<std::uint8_t> frame_;
    std::vector<std::uint8_t> pending_;  // the last frame, not yet written
    int pendingMs_ = 0;
    std::int64_t pendingGeneration_ = -1;
    std::int64_t writtenGeneration_ = -1;  // the last of a frame in the file
    long frames_ = 0;
    bool finished_ = false;
};

}  // namespace morv::platform::capture
