#pragma once
// The end of the program: the run-time error stop, Halt, and the hooks that
// leave the terminal, the screenshot and the sound recording in order on every exit.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morv::platform {

// Error numbers of the run-time error stop.
namespace RuntimeErrors {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int DiskFull = 101;
constexpr int InvalidNumber = 106;
constexpr int RangeError = 201;
constexpr int HeapOverflow = 203;
}  // namespace RuntimeErrors

constexpr int CtrlBreakExitCode = 255;

// The place in the source that stopped the program. The compiler builtins serve
// where std::source_location is missing (clang 14 with libstdc++ 12).
struct CodeLocation {
    const char* file = "";
    unsigned line = 0;

    static constexpr CodeLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE()) {
        return CodeLocation{file, line};
    }
};

// "Runtime error NNN at SSSS:OOOO." with its line end; the location names the
// source position that stopped the program.
std::string runtimeErrorMessage(int code, const CodeLocation& where);

// Writes that message to standard output (and to whatever the active front end
// adds), then one line in words on standard error, then ends the program with
// the error number as exit code. The words say what failed, the file name where
// there is one and the system's reason; without them the error number's
// meaning stands in.
[[noreturn]] void runtimeError(int code, CodeLocation where = CodeLocation::current());
[[noreturn]] void runtimeError(int code, std::string_view words,
                               CodeLocation where = CodeLocation::current());

// What a run-time error stop becomes on a thread that asked for exceptions: the
// error number and the words the stop would have written.
class RuntimeErrorStop : public std::runtime_error {
  public:
    RuntimeErrorStop(int code, const std::string& words) : std::runtime_error(words), code_(code) {}
    int code() const { return code_; }

  private:
    int code_;
};

// While one of these lives on a thread, a run-time error stop there throws
// RuntimeErrorStop instead of writing its lines and ending the program: a
// library's caller (the Python module) gets the error as a value. The program
// itself never makes one, so its stops stay as they are.
class RuntimeErrorsThrown {
  public:
    RuntimeErrorsThrown();
    ~RuntimeErrorsThrown();
    RuntimeErrorsThrown(const RuntimeErrorsThrown&) = delete;
    RuntimeErrorsThrown& operator=(const RuntimeErrorsThrown&) = delete;
};

// "morv: " and the words with a line end: how every stop explains itself.
std::string stopWordsLine(std::string_view words);

// Where that line goes; standard error unless the front ends add a place.
void setStopWordsWriter(std::function<void(const std::string&)> writer);
void writeStopWords(std::string_view words);

// A stop that is no run-time error (graphics that cannot start, Ctrl-Break, a
// request from outside): its line in words, then Halt.
[[noreturn]] void stopWithWords(int code, std::string_view words);

// Runs once before the program ends other than normally (a run-time error stop,
// Ctrl-Break, the end of input while a key is needed, SIGTERM or SIGHUP), ahead
// of the exit hooks: the game keeps the picture in play there. It must not end
// the program itself.
void setRescueHook(std::function<void()> hook);
void runRescueHook();

// Ends the program with that exit code and no message.
[[noreturn]] void Halt(int code);

// Where the run-time error line goes; the console replaces the default writer
// (standard output) once it runs.
void setRuntimeErrorWriter(std::function<void(const std::string&)> writer);

// Hooks run once, last registered first, on every way out of the program.
void addExitHook(std::function<void()> hook);
void runExitHooks();

}  // namespace morv::platform
