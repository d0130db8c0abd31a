/*
 * Carries a stop through to the end of the process. A run-time error throws when its thread holds
 * a RuntimeErrorsThrown; otherwise it writes its numbered line, then its words, runs the rescue
 * hook and goes to Halt, which runs the exit hooks. The writers and hooks are function-local
 * statics, built on first use, so other files' initialisers can set them.
 */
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

std::function<void(const std::string&)>& stopWordsWriter() {
    static std::function<void(const std::string&)> writer = [](const std::string& line) {
        // Text still buffered in stderr goes out first, since write bypasses that buffer. A write
        // may take only part of the line, hence the loop.
        std::fflush(stderr);
        const char* data = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            const ssize_t n = ::write(STDERR_FILENO, data, left);
            if (n <= 0) {
                return;  // nowhere left to say it
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    };
    return writer;
}

std::function<void()>& rescueHook() {
    static std::function<void()> hook;
    return hook;
}

std::string_view meaningOf(int code) {
    switch (code) {
        case RuntimeErrors::FileNotFound:
            return "file not found";
        case RuntimeErrors::PathNotFound:
            return "path not found";
        case RuntimeErrors::TooManyOpenFiles:
            return "no free file handle";
        case RuntimeErrors::AccessDenied:
            return "access denied";
        case RuntimeErrors::DiskFull:
            return "disk full";
        case RuntimeErrors::InvalidNumber:
            return "invalid number";
        case RuntimeErrors::RangeError:
            return "value out of range";
        case RuntimeErrors::HeapOverflow:
            return "out of memory";
        default:
            return "run-time error";
    }
}

// How many RuntimeErrorsThrown live on this thread.
thread_local int errorsThrown = 0;

std::vector<std::function<void()>>& exitHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// A 16-bit digest of the source file's base name stands for the code segment.
std::uint16_t segmentOf(std::string_view file) {
    if (auto slash = file.rfind('/'); slash != std::string_view::npos) {
        file.remove_prefix(slash + 1);
    }
    // FNV-1a over the bytes, with the high half folded into the low one so that all 32 bits affect
    // the result.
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
    char words[64];
    std::snprintf(words, sizeof words, "stopped by run-time error %d: %s", code,
                  std::string(meaningOf(code)).c_str());
    // Passes the location on, as the default argument would name this line instead of the
    // caller's.
    runtimeError(code, words, where);
}

void runtimeError(int code, std::string_view words, CodeLocation where) {
    // Throws before anything is written or a hook runs; being a count, it lets such scopes nest.
    if (errorsThrown > 0) {
        throw RuntimeErrorStop(code, std::string(words));
    }
    runtimeErrorWriter()(runtimeErrorMessage(code, where));
    writeStopWords(words);
    runRescueHook();
    Halt(code);
}

RuntimeErrorsThrown::RuntimeErrorsThrown() {
    ++errorsThrown;
}

RuntimeErrorsThrown::~RuntimeErrorsThrown() {
    --errorsThrown;
}

std::string stopWordsLine(std::string_view words) {
    return "morv: " + std::string(words) + "\n";
}

void setStopWordsWriter(std::function<void(const std::string&)> writer) {
    stopWordsWriter() = std::move(writer);
}

void writeStopWords(std::string_view words) {
    stopWordsWriter()(stopWordsLine(words));
}

void stopWithWords(int code, std::string_view words) {
    writeStopWords(words);
    Halt(code);
}

void setRescueHook(std::function<void()> hook) {
    rescueHook() = std::move(hook);
}

void runRescueHook() {
    // Emptied before the call, so that a stop inside the hook does not run it a second time.
    auto hook = std::move(rescueHook());
    rescueHook() = nullptr;
    if (hook) {
        hook();
    }
}

void Halt(int code) {
    // _exit skips static destructors, atexit handlers and the stdio flush, so both streams are
    // flushed here, after the hooks so that their output is included.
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
        // Taken off the list before it runs, so a hook that itself reaches Halt goes on with the
        // remaining ones instead of repeating; one added meanwhile runs next.
        auto hook = std::move(hooks.back());
        hooks.pop_back();
        hook();
    }
}

}  // namespace morv::platform
