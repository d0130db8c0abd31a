// The entry of the window's module (see window_loader.cpp).
#include <string>
#include <type_traits>

#include "platform/front_ends/window/window_front_end.hpp"

// Gives the window front end to loadWindowFrontEnd, which finds this unmangled name through
// WindowModuleEntry and owns the released pointer; on failure it is null.
extern "C" __attribute__((visibility("default"))) morv::platform::FrontEnd* morvOpenWindowFrontEnd(
    const morv::platform::WindowOptions& options, std::string& whyNot) {
    static_assert(
        std::is_same_v<decltype(&morvOpenWindowFrontEnd), morv::platform::OpenWindowFrontEnd>);
    return morv::platform::openWindowFrontEnd(options, whyNot).release();
}
