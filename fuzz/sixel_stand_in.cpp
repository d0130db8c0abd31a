// No sixel module in the terminal answers' target: it never encodes an image.
#include "platform/front_ends/terminal/sixel_module.hpp"

namespace morv::platform {

EncodeSixel sixelEncoder(std::string& whyNot) {
    whyNot = "no sixel module in a fuzz run";
    return nullptr;
}

}  // namespace morv::platform
