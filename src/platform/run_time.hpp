#pragma once
// The end of the program: the run-time error stop, Halt, and the hooks that
// leave the terminal, the screenshot and the sound recording in order on every exit.
#include <cstdint>
#include <functional>
#include <source_location>
#include <string>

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

// "Runtime error NNN at SSSS:OOOO." with its line end; the location names the
// source position that stopped the program.
std::string runtimeErrorMessage(int code, const std::source_location& where);

// Writes that message to standard output (and to whatever the active front end
// adds), then ends the program with the error number as exit code.
[[noreturn]] void runtimeError(int code,
                               std::source_location where = std::source_location::current());

// Ends the program with that exit code and no message.
[[noreturn]] void Halt(int code);

// Where the run-time error line goes; the console replaces the default writer
// (standard output) once it runs.
void setRuntimeErrorWriter(std::function<void(const std::string&)> writer);

// Hooks run once, last registered first, on every way out of the program.
void addExitHook(std::function<void()> hook);
void runExitHooks();

}  // namespace morv::platform
