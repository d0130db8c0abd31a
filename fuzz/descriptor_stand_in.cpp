// The descriptor writes of the table files, which the table reader's target
// never makes: nothing to write in a fuzz run.
#include "platform/host/descriptor_output.hpp"

namespace morv::platform {

bool writeAll(int, std::string_view) {
    return false;
}

}  // namespace morv::platform
