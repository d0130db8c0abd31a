// The descriptor writes of the table and text files, which the targets that
// read never make: nothing to write in a fuzz run.
#include "platform/host/descriptor_output.hpp"

namespace morv::platform {

bool writeAll(int, std::string_view) {
    return false;
}

}  // namespace morv::platform
