// Cairo and fontconfig keep their font caches for the life of the process;
// giving them back at the end keeps the leak checker of the sanitizer builds
// to the program's own memory.
#include <gtest/gtest.h>

#include "platform/capture/plot_surface.hpp"

namespace {

class FontCaches : public ::testing::Environment {
  public:
    void TearDown() override { morv::platform::capture::releaseFontCaches(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new FontCaches);

}  // namespace
