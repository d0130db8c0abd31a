// GIF through giflib. The screen has 16 colours, so one global table of the
// PC palette is exact. After the first frame each frame carries only the
// rectangle that changed, with the unchanged pixels in it transparent, and
// leaves the picture in place for the next one.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/capture/animation.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform::capture {

namespace {

constexpr int PaletteSize = 16;
// PaletteSize is two to this power; giflib makes colour maps only for powers of two.
constexpr int ColourBits = 4;

// giflib hands over its finished bytes here. UserData is the OutputFile whose address the
// constructor gave to EGifOpen.
int writeToOutput(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<OutputFile*>(gif->UserData)
        ->write(std::span(bytes, static_cast<std::size_t>(length)));
    // The output remembers a failure itself; giflib goes on as if it had written.
    return length;
}

struct Rectangle {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    bool empty() const { return right < left; }
};

// Every frame must hold width x height colour numbers, as rows are found by width_ alone. A null
// gif_ means that opening failed or the file is closed, and addFrame and finish then do nothing.
class GifEncoder final : public AnimationEncoder {
  public:
    GifEncoder(int width, int height, OutputFile& out) : width_(width), height_(height), out_(out) {
        int error = 0;
        gif_ = EGifOpen(&out_, writeToOutput, &error);
        if (gif_ == nullptr) {
            out_.fail(std::string("GIF: ") + GifErrorString(error));
            return;
        }
        // Delays, transparency and looping are extensions of the later GIF format, so the version
        // is chosen before the screen descriptor writes the header.
        EGifSetGifVersion(gif_, true);
        out_.setTrailer(";");  // a GIF cut after a frame ends here
        std::array<GifColorType, PaletteSize> colours{};
        for (int i = 0; i < PaletteSize; ++i) {
            const screen::Rgb& c = screen::Palette[static_cast<std::size_t>(i)];
            colours[static_cast<std::size_t>(i)] = GifColorType{c.r, c.g, c.b};
        }
        ColorMapObject* map = GifMakeMapObject(PaletteSize, colours.data());
        const bool ok = map != nullptr &&
                        EGifPutScreenDesc(gif_, width_, height_, ColourBits, 0, map) == GIF_OK &&
                        putLoopForever();
        // The screen descriptor keeps its own copy of the map, so this one is freed whether or not
        // the calls worked.
        GifFreeMapObject(map);
        check(ok);
    }

    ~GifEncoder() override {
        // Reached with an open handle only when finish() was not called, as after an abandoned
        // recording.
        if (gif_ != nullptr) {
            EGifCloseFile(gif_, nullptr);
        }
    }

    void addFrame(const std::vector<std::uint8_t>& frame, int durationMs) override {
        if (gif_ == nullptr) {
            return;
        }
        shownMs_ += durationMs;
        // Hundredths of a second, rounded so that the delays add up to the time shown.
        const long endCs = std::lround(static_cast<double>(shownMs_) / 10.0);
        // Frames of 33, 33 and 34 ms end at 3, 7 and 10 hundredths, so they get delays of 3, 4 and
        // 3. The delay is at least 1, and because shownCs_ counts what was really given, later
        // frames make up for any excess.
        const int delay = static_cast<int>(std::max(endCs - shownCs_, 1L));
        shownCs_ += delay;

        Rectangle changed;
        if (previous_.empty()) {
            changed = Rectangle{0, 0, width_ - 1, height_ - 1};
        } else {
            changed = changedRectangle(frame);
        }
        if (changed.empty()) {
            // Nothing changed: one pixel as it is keeps the frame and its delay.
            changed = Rectangle{0, 0, 0, 0};
        }
        // The first frame has no picture beneath it that could show through, so it takes no
        // transparent colour.
        const int transparent =
            previous_.empty() ? NO_TRANSPARENT_COLOR : unusedColour(frame, changed);
        check(putFrame(frame, changed, delay, transparent));
        // This must follow putFrame, which still compares the frame with the old picture.
        keepRectangle(frame, changed);
    }

    void finish() override {
        if (gif_ == nullptr) {
            return;
        }
        int error = 0;
        if (EGifCloseFile(gif_, &error) != GIF_OK) {
            out_.fail(std::string("GIF: ") + GifErrorString(error));
        }
        gif_ = nullptr;
    }

  private:
    void check(bool ok) {
        if (!ok && gif_ != nullptr) {
            out_.fail(std::string("GIF: ") + GifErrorString(gif_->Error));
        }
    }

    bool putLoopForever() {
        static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                                  'P', 'E', '2', '.', '0'};
        static const GifByteType loop[] = {1, 0, 0};  // sub-block 1, repeat count 0: for ever
        // The loop block has to stand before the first image, so the constructor writes it right
        // after the screen descriptor. The chain stops at the first call that fails.
        return EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
               EGifPutExtensionBlock(gif_, sizeof application, application) == GIF_OK &&
               EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_OK &&
               EGifPutExtensionTrailer(gif_) == GIF_OK;
    }

    const std::uint8_t* row(const std::vector<std::uint8_t>& frame, int y) const {
        return frame.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

    // Only the changed rectangle differs from the picture before.
    void keepRectangle(const std::vector<std::uint8_t>& frame, const Rectangle& r) {
        // The sizes differ on the first frame, when previous_ is still empty; the whole frame is
        // then taken.
        if (previous_.size() != frame.size()) {
            previous_ = frame;
            return;
        }
        for (int y = r.top; y <= r.bottom; ++y) {
            std::copy(row(frame, y) + r.left, row(frame, y) + r.right + 1,
                      previous_.begin() + (row(previous_, y) - previous_.data()) + r.left);
        }
    }

    Rectangle changedRectangle(const std::vector<std::uint8_t>& frame) const {
        // Starts inside out, so that the first changed row sets every side, and a frame without
        // changes comes back as empty(). With changes at (3, 2) and (7, 5) the result is left 3,
        // top 2, right 7, bottom 5.
        Rectangle r{width_, height_, -1, -1};
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* now = row(frame, y);
            const std::uint8_t* before = row(previous_, y);
            if (std::memcmp(now, before, static_cast<std::size_t>(width_)) == 0) {
                continue;
            }
            const auto [first, firstBefore] = std::mismatch(now, now + width_, before);
            if (first == now + width_) {
                continue;
            }
            int last = width_ - 1;
            // Needs no lower bound: the row is known to differ somewhere, so the search stops at
            // the first difference at the latest.
            while (now[last] == before[last]) {
                --last;
            }
            r.left = std::min(r.left, static_cast<int>(first - now));
            r.right = std::max(r.right, last);
            r.top = std::min(r.top, y);
            // Rows are visited downwards, so the last changed one stays.
            r.bottom = y;
        }
        return r;
    }

    // A colour that no changed pixel of the rectangle takes, so that it can
    // stand for "unchanged"; none when all sixteen are needed.
    int unusedColour(const std::vector<std::uint8_t>& frame, const Rectangle& r) const {
        // One entry for each value a byte can have, so any pixel is a valid index.
        std::array<bool, 256> used{};
        for (int y = r.top; y <= r.bottom; ++y) {
            const std::uint8_t* now = row(frame, y);
            const std::uint8_t* before = row(previous_, y);
            for (int x = r.left; x <= r.right; ++x) {
                // Unchanged pixels don't claim their colour, since they will be written as
                // transparent. If the changed pixels take only 0 and 1, the answer is 2, even
                // where unchanged pixels of the rectangle are 2.
                used[now[x]] |= now[x] != before[x];
            }
        }
        for (int colour = 0; colour < PaletteSize; ++colour) {
            if (!used[static_cast<std::size_t>(colour)]) {
                return colour;
            }
        }
        // putFrame then writes every pixel of the rectangle in its own colour.
        return NO_TRANSPARENT_COLOR;
    }

    bool putFrame(const std::vector<std::uint8_t>& frame, const Rectangle& r, int delay,
                  int transparent) {
        GraphicsControlBlock control{};
        // The picture has to stay in place, or the transparent pixels and the area outside the
        // rectangle would not show the frame before.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = delay;
        control.TransparentColor = transparent;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // Both edges are inclusive, hence the 1: left 3 to right 7 is 5 pixels.
        const int width = r.right - r.left + 1;
        const int height = r.bottom - r.top + 1;
        // The control block applies to the image that follows it, so it is written first.
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_OK ||
            EGifPutImageDesc(gif_, r.left, r.top, width, height, false, nullptr) != GIF_OK) {
            return false;
        }
        line_.resize(static_cast<std::size_t>(width));
        const bool withTransparency = transparent != NO_TRANSPARENT_COLOR;
        const auto unchanged = static_cast<GifPixelType>(withTransparency ? transparent : 0);
        for (int y = r.top; y <= r.bottom; ++y) {
            const std::uint8_t* now = row(frame, y) + r.left;
            const std::uint8_t* before = row(previous_, y) + r.left;
            for (int x = 0; x < width; ++x) {
                // withTransparency is tested first because previous_ is empty on the first frame
                // and has no pixels to compare.
                line_[static_cast<std::size_t>(x)] =
                    withTransparency && now[x] == before[x] ? unchanged : now[x];
            }
            if (EGifPutLine(gif_, line_.data(), width) != GIF_OK) {
                return false;
            }
        }
        return true;
    }

    int width_;
    int height_;
    OutputFile& out_;
    GifFileType* gif_ = nullptr;
    // The picture as a player shows it after the last frame; empty until the first one.
    std::vector<std::uint8_t> previous_;
    std::vector<GifPixelType> line_;
    // The time asked for in milliseconds, and below it the time given out in hundredths; their
    // difference is the rounding still owed.
    long shownMs_ = 0;
    long shownCs_ = 0;
};

}  // namespace

// An encoder comes back even if giflib could not open; the failure is then found in out.
std::unique_ptr<AnimationEncoder> makeGifEncoder(int width, int height, OutputFile& out) {
    return std::make_unique<GifEncoder>(width, height, out);
}

}  // namespace morv::platform::capture
