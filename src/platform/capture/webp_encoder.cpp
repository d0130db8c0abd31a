// Lossless animated WebP, written frame by frame: the container's chunks are
// put down here (RIFF, VP8X, ANIM, then one ANMF a frame), each frame the
// rectangle that changed, encoded alone by libwebp and not blended, so that
// memory stays the same however long the recording. The RIFF size is brought
// up to date after every frame: the file read at any moment is a whole
// animation of the frames so far. A FIFO or a device, which cannot be written
// over, gets the whole file at the end.
#include <webp/encode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "platform/capture/animation.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform::capture {

namespace {

// The fastest lossless effort: the screen's large flat areas compress well at
// any effort, and a recording must not slow the run down much.
constexpr int LosslessLevel = 0;
constexpr std::size_t RiffHeaderSize = 12;         // "RIFF", size, "WEBP"
constexpr std::uint32_t MaxDurationMs = 0xFFFFFF;  // 24 bits a frame

void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void put24(std::string& out, std::uint32_t value) {
    put16(out, value);
    out += static_cast<char>((value >> 16) & 0xFF);
}
void put32(std::string& out, std::uint32_t value) {
    put16(out, value);
    put16(out, value >> 16);
}

struct Rectangle {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    bool empty() const { return right < left; }
};

class WebpEncoder final : public AnimationEncoder {
  public:
    WebpEncoder(int width, int height, OutputFile& out)
        : width_(width), height_(height), out_(out) {
        if (!WebPConfigInit(&config_) || !WebPConfigLosslessPreset(&config_, LosslessLevel)) {
            out_.fail("WebP: the library does not match the one built against");
            return;
        }
        config_.exact = 1;  // the colours as they are
        for (int i = 0; i < 16; ++i) {
            const screen::Rgb& c = screen::Palette[static_cast<std::size_t>(i)];
            argb_[static_cast<std::size_t>(i)] = 0xFF000000u |
                                                 static_cast<std::uint32_t>(c.r) << 16 |
                                                 static_cast<std::uint32_t>(c.g) << 8 | c.b;
        }
        if (!out_.canOverwrite()) {
            held_.emplace();
        }
        std::string head = "RIFF";
        put32(head, 0);  // brought up to date after each frame
        head += "WEBPVP8X";
        put32(head, 10);
        head += static_cast<char>(0x02);  // an animation, no alpha
        put24(head, 0);
        put24(head, static_cast<std::uint32_t>(width_ - 1));
        put24(head, static_cast<std::uint32_t>(height_ - 1));
        head += "ANIM";
        put32(head, 6);
        put32(head, 0xFF000000u);  // the background, opaque black
        put16(head, 0);            // looped for ever
        write(head);
        updateSize();
    }

    void addFrame(const std::vector<std::uint8_t>& frame, int durationMs) override {
        if (out_.failed()) {
            return;
        }
        Rectangle changed =
            previous_.empty() ? Rectangle{0, 0, width_ - 1, height_ - 1} : changedRectangle(frame);
        if (changed.empty()) {
            changed = Rectangle{0, 0, 0, 0};  // one pixel as it is keeps the time
        }
        // Frames are placed at even offsets.
        changed.left &= ~1;
        changed.top &= ~1;
        std::uint32_t left = static_cast<std::uint32_t>(std::max(durationMs, 1));
        // A frame longer than 24 bits of milliseconds goes on in unchanged ones.
        for (bool first = true; left > 0 && !out_.failed(); first = false) {
            const std::uint32_t duration = std::min(left, MaxDurationMs);
            left -= duration;
            putFrame(frame, first ? changed : Rectangle{0, 0, 0, 0}, duration);
        }
        previous_ = frame;
    }

    void finish() override {
        if (held_) {
            std::string size;
            put32(size, static_cast<std::uint32_t>(size_ - 8));
            held_->replace(4, 4, size);
            out_.write(*held_);
            held_.reset();
        } else {
            updateSize();
        }
    }

  private:
    void write(const std::string& bytes) {
        if (held_) {
            held_->append(bytes);
        } else {
            out_.write(bytes);
        }
        size_ += bytes.size();
    }

    void updateSize() {
        if (held_) {
            return;
        }
        std::string size;
        put32(size, static_cast<std::uint32_t>(size_ - 8));
        out_.overwrite(4, std::span(reinterpret_cast<const std::uint8_t*>(size.data()), 4));
    }

    const std::uint8_t* row(const std::vector<std::uint8_t>& frame, int y) const {
        return frame.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

    Rectangle changedRectangle(const std::vector<std::uint8_t>& frame) const {
        Rectangle r{width_, height_, -1, -1};
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* now = row(frame, y);
            const std::uint8_t* before = row(previous_, y);
            if (std::memcmp(now, before, static_cast<std::size_t>(width_)) == 0) {
                continue;
            }
            int first = 0;
            while (now[first] == before[first]) {
                ++first;
            }
            int last = width_ - 1;
            while (now[last] == before[last]) {
                --last;
            }
            r.left = std::min(r.left, first);
            r.right = std::max(r.right, last);
            r.top = std::min(r.top, y);
            r.bottom = y;
        }
        return r;
    }

    void putFrame(const std::vector<std::uint8_t>& frame, const Rectangle& r,
                  std::uint32_t durationMs) {
        const int width = r.right - r.left + 1;
        const int height = r.bottom - r.top + 1;
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) {
            out_.fail("WebP: the library does not match the one built against");
            return;
        }
        picture.width = width;
        picture.height = height;
        picture.use_argb = 1;
        if (!WebPPictureAlloc(&picture)) {
            out_.fail("WebP: out of memory");
            return;
        }
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* source = row(frame, r.top + y) + r.left;
            std::uint32_t* pixels =
                picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride;
            for (int x = 0; x < width; ++x) {
                pixels[x] = argb_[source[x] & 0x0F];
            }
        }
        WebPMemoryWriter encoded;
        WebPMemoryWriterInit(&encoded);
        picture.writer = WebPMemoryWrite;
        picture.custom_ptr = &encoded;
        const bool ok = WebPEncode(&config_, &picture) != 0;
        WebPPictureFree(&picture);
        // A still image of one VP8L chunk: its chunks go into the frame.
        if (!ok || encoded.size <= RiffHeaderSize ||
            std::memcmp(encoded.mem + RiffHeaderSize, "VP8L", 4) != 0) {
            out_.fail("WebP: a frame could not be encoded");
            WebPMemoryWriterClear(&encoded);
            return;
        }
        const std::size_t imageSize = encoded.size - RiffHeaderSize;
        std::string chunk = "ANMF";
        put32(chunk, static_cast<std::uint32_t>(16 + imageSize));
        put24(chunk, static_cast<std::uint32_t>(r.left / 2));
        put24(chunk, static_cast<std::uint32_t>(r.top / 2));
        put24(chunk, static_cast<std::uint32_t>(width - 1));
        put24(chunk, static_cast<std::uint32_t>(height - 1));
        put24(chunk, durationMs);
        chunk += static_cast<char>(0x02);  // not blended, not disposed
        chunk.append(reinterpret_cast<const char*>(encoded.mem) + RiffHeaderSize, imageSize);
        WebPMemoryWriterClear(&encoded);
        if (chunk.size() % 2 != 0) {
            chunk += '\0';
        }
        write(chunk);
        updateSize();
    }

    int width_;
    int height_;
    OutputFile& out_;
    WebPConfig config_{};
    std::array<std::uint32_t, 16> argb_{};
    std::vector<std::uint8_t> previous_;
    std::uint64_t size_ = 0;
    std::optional<std::string> held_;  // the whole file, where it cannot be written over
};

}  // namespace

std::unique_ptr<AnimationEncoder> makeWebpEncoder(int width, int height, OutputFile& out) {
    return std::make_unique<WebpEncoder>(width, height, out);
}

}  // namespace morv::platform::capture
