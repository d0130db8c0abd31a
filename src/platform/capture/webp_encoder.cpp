// Lossless animated WebP through libwebp's animation encoder, which finds the
// changed rectangle of each frame itself and blends it over the last one.
#include <webp/encode.h>
#include <webp/mux.h>

#include <string>

#include "platform/capture/animation.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform::capture {

namespace {

// The fastest lossless effort: the screen's large flat areas compress well at
// any effort, and a recording must not slow the run down much.
constexpr int LosslessLevel = 0;

// Keeps one libwebp encoder from construction to finish(), and sends the assembled animation to
// the output in a single write at the end. A null encoder_ means that the start failed or that
// finish() has run; addFrame() and finish() then do nothing. The output is held by reference and
// must outlive this object.
class WebpEncoder final : public AnimationEncoder {
  public:
    WebpEncoder(int width, int height, OutputFile& out)
        : width_(width), height_(height), out_(out) {
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_) ||
            !WebPConfigLosslessPreset(&config_, LosslessLevel)) {
            out_.fail("WebP: the library does not match the one built against");
            return;
        }
        options.anim_params.loop_count = 0;  // for ever
        options.kmax = 0;                    // no key frames: a recording is watched from the start
        options.allow_mixed = 0;
        encoder_ = WebPAnimEncoderNew(width_, height_, &options);
        if (encoder_ == nullptr) {
            out_.fail("WebP: the encoder could not start");
        }
        for (int i = 0; i < 16; ++i) {
            const screen::Rgb& c = screen::Palette[static_cast<std::size_t>(i)];
            // libwebp takes pixels as 0xAARRGGBB, here with full alpha: a color of 1, 2, 3 becomes
            // 0xFF010203. Building the 16 values once leaves a plain lookup for each pixel.
            argb_[i] = 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 |
                       static_cast<std::uint32_t>(c.g) << 8 | c.b;
        }
    }

    ~WebpEncoder() override {
        if (encoder_ != nullptr) {
            WebPAnimEncoderDelete(encoder_);
        }
    }

    void addFrame(const std::vector<std::uint8_t>& frame, int durationMs) override {
        if (encoder_ == nullptr) {
            return;
        }
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) {
            out_.fail("WebP: the library does not match the one built against");
            return;
        }
        picture.width = width_;
        picture.height = height_;
        // Must be set before the allocation, which otherwise makes YUV planes and leaves argb
        // without a buffer.
        picture.use_argb = 1;
        if (!WebPPictureAlloc(&picture)) {
            out_.fail("WebP: out of memory");
            return;
        }
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* row = frame.data() + static_cast<std::size_t>(y) * width_;
            // Rows of the picture are argb_stride pixels apart, which need not equal the width;
            // the source rows are packed without gaps.
            std::uint32_t* pixels =
                picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride;
            for (int x = 0; x < width_; ++x) {
                // The mask keeps the index within the 16 palette entries, whatever the upper four
                // bits hold.
                pixels[x] = argb_[row[x] & 0x0F];
            }
        }
        // The timestamp is the frame's start, so the duration is added only afterwards: frames of
        // 100 and 50 ms start at 0 and 100, and leave 150 as the end.
        if (!WebPAnimEncoderAdd(encoder_, &picture, timestampMs_, &config_)) {
            out_.fail(std::string("WebP: ") + WebPAnimEncoderGetError(encoder_));
        }
        WebPPictureFree(&picture);
        timestampMs_ += durationMs;
    }

    void finish() override {
        if (encoder_ == nullptr) {
            return;
        }
        WebPData data;
        WebPDataInit(&data);
        // The null frame closes the sequence and carries the end time, from which the last frame
        // gets its duration. It has to come before the assembly.
        if (!WebPAnimEncoderAdd(encoder_, nullptr, timestampMs_, nullptr) ||
            !WebPAnimEncoderAssemble(encoder_, &data)) {
            out_.fail(std::string("WebP: ") + WebPAnimEncoderGetError(encoder_));
        } else {
            out_.write(std::span(data.bytes, data.size));
        }
        // Needed after a failure as well as after the write; WebPDataInit made the data empty, so
        // clearing it is valid either way.
        WebPDataClear(&data);
        WebPAnimEncoderDelete(encoder_);
        encoder_ = nullptr;
    }

  private:
    int width_;
    int height_;
    OutputFile& out_;
    WebPConfig config_{};
    WebPAnimEncoder* encoder_ = nullptr;
    std::uint32_t argb_[16]{};
    int timestampMs_ = 0;
};

}  // namespace

std::unique_ptr<AnimationEncoder> makeWebpEncoder(int width, int height, OutputFile& out) {
    return std::make_unique<WebpEncoder>(width, height, out);
}

}  // namespace morv::platform::capture
