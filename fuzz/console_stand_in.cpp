// The loader under fuzzing only ever names real files, so it never reaches the
// console; should it ever, the run aborts and the fuzzer reports it.
#include <cstdio>
#include <cstdlib>

#include "platform/pc/system.hpp"

namespace morv::platform {

namespace {
[[noreturn]] void consoleReached() {
    std::fputs("the picture loader reached the console\n", stderr);
    std::abort();
}
}  // namespace

void Write(std::string_view) {
    consoleReached();
}
void WriteLn(std::string_view) {
    consoleReached();
}
void Read(char&) {
    consoleReached();
}
void Read(std::string&) {
    consoleReached();
}
void Read(std::int16_t&) {
    consoleReached();
}
void ReadLn() {
    consoleReached();
}
void writeStandardError(std::string_view) {
    consoleReached();
}

}  // namespace morv::platform
