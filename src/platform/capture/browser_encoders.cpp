// The browser build has neither giflib nor libwebp. The page never asks for an
// animation, but should one be asked for, it fails with a reason instead of
// leaving an empty file.
#include "platform/capture/animation.hpp"

namespace morv::platform::capture {

std::unique_ptr<AnimationEncoder> makeGifEncoder(int, int, OutputFile& out) {
    out.fail("animations cannot be recorded in the browser build");
    return nullptr;
}

std::unique_ptr<AnimationEncoder> makeWebpEncoder(int, int, OutputFile& out) {
    out.fail("animations cannot be recorded in the browser build");
    return nullptr;
}

}  // namespace morv::platform::capture
