#include "platform/pc/run_time.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace morv::platform {

namespace {

std::function<void(const std::string&)>& runtimeErrorWriter() {
    static std::function<void(const std::string&)> writer = [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    };
    return writer;
}

std::vector<std::function<void()>>& exitHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// A 16-bit digest of the source file's base name stands for the code segment.
std::uint16_t segmentOf(std::string_view file) {
    if (auto slash = file.rfind('/'); slash != std::string_view::npos) {
        file.remove_prefix(slash + 1);
    }
    std::uint32_t hash = 2166136261u;
    for (char c : file) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

std::string runtimeErrorMessage(int code, const CodeLocation& where) {
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\n", code,
                  segmentOf(where.file), where.line & 0xFFFFu);
    return text;
}

void runtimeError(int code, CodeLocation where) {
    runtimeErrorWriter()(runtimeErrorMessage(code, where));
    Halt(code);
}

void Halt(int code) {
    runExitHooks();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

void setRuntimeErrorWriter(std::function<void(const std::string&)> writer) {
    runtimeErrorWriter() = std::move(writer);
}

void addExitHook(std::function<void()> hook) {
    exitHooks().push_back(std::move(hook));
}

void runExitHooks() {
    auto& hooks = exitHooks();
    while (!hooks.empty()) {
        auto hook = std::move(hooks.back());
        hooks.pop_back();
        hook();
    }
}

}  // namespace morv::platform
