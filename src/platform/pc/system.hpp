#pragma once
// Console text output and line input, text files and heap blocks.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/host/safe_file.hpp"

namespace morv::platform {

// Text at the cursor of the text screen (standard output), shown before the call returns.
void Write(std::string_view text);
void WriteLn(std::string_view text = {});

// Keyboard input through the console's line input: a line is typed (echoed,
// with Backspace and Esc) whenever nothing of the last line is left unread.
void Read(char& c);              // the next character of the line; '\r' at its end
void Read(std::string& s);       // up to the line end (left unread), at most 255 characters
void Read(std::int16_t& value);  // one number; 106 when malformed, 201 when out of range
void ReadLn();                   // drops the rest of the line and its end

// A named text file read or written byte by byte; an empty name stands for the
// console (standard input or output). The name is given in code page 850 and
// reaches the system in UTF-8.
struct TextFile {
    std::string name;             // as the system knows it, in UTF-8
    std::FILE* stream = nullptr;  // while reading
    bool console = false;
    bool standard = false;  // the process's standard input or output, bytes as they are
    bool writing = false;
    std::string pending;  // written to standard output, whole, on Close
    SafeFile output;      // while writing: the old file stays whole until Close
};

void Assign(TextFile& file, std::string_view name);
// The process's standard input (Reset) or output (Rewrite), its bytes as they
// are, not through the console's code page; output goes out whole on Close.
void AssignStandard(TextFile& file);
// Ends the program now with the error stop that Rewrite or Close would give for
// the file, when its folder does not exist or takes no file; a FIFO, a device
// and standard output are not tried (that would open them).
void CheckRewrite(TextFile& file);
void Reset(TextFile& file);          // open for reading
void Rewrite(TextFile& file);        // create, or replace on Close, for writing
void Read(TextFile& file, char& c);  // past the end: character 26, no error
void Write(TextFile& file, char c);
void Close(TextFile& file);

// Asked by Reset when the file to read does not exist, before the open fails: a
// front end that can fetch a file (the browser's file picker) may put it there.
using MissingFileHandler = void (*)(const std::string& name);
void setMissingFileHandler(MissingFileHandler handler);

// One line for the user outside the screen (usage, why a window could not open).
void writeStandardError(std::string_view text);

// Text on standard output exactly as given (a command's help).
void writeStandardOutput(std::string_view text);

// A seed nobody can guess, for a random field the user did not seed.
std::uint64_t unpredictableSeed();

void* GetMem(std::uint16_t size);  // run-time error 203 when the heap is exhausted
void FreeMem(void* block, std::uint16_t size);

}  // namespace morv::platform
