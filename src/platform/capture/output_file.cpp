/*
 * Wraps a file that gets its name only on commit and remembers the first failure, so that callers
 * can go on writing and ask once at the end. The order is open(), any number of writes, then
 * commit() or abandon().
 */
#include "platform/capture/output_file.hpp"

#include <cstring>
#include <string_view>

namespace morv::platform::capture {

OutputFile::~OutputFile() {
    abandon();
}

bool OutputFile::open(const std::string& target) {
    // Drops an unfinished earlier file, so one object can be opened again.
    abandon();
    target_ = target;
    failure_.clear();
    if (!file_.open(target)) {
        failure_ = std::strerror(file_.error());
        return false;
    }
    return true;
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    if (!file_.isOpen() || failed()) {
        return;
    }
    if (!file_.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        failure_ = std::strerror(file_.error());
    }
}

void OutputFile::write(const std::string& text) {
    write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Later errors mostly follow from the first, so that one is kept.
void OutputFile::fail(const std::string& reason) {
    if (!failed()) {
        failure_ = reason;
    }
}

bool OutputFile::commit() {
    if (!file_.isOpen()) {
        if (failure_.empty()) {
            failure_ = "the file was never opened";
        }
        return false;
    }
    // One failed write spoils the contents, so the file is dropped and the target not replaced.
    if (failed()) {
        file_.abandon();
        return false;
    }
    if (!file_.commit()) {
        failure_ = std::strerror(file_.error());
        return false;
    }
    return true;
}

void OutputFile::abandon() {
    file_.abandon();
}

}  // namespace morv::platform::capture
