// Cairo and fontconfig keep their font caches for the life of the process;
// giving them back at the end keeps the leak checker of the sanitizer builds
// to the program's own memory.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

class FontCaches : public ::testing::Environment {
  public:
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new FontCaches);

}  // namespace
