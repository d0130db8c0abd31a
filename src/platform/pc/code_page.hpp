#pragma once
// Code page 850, the PC's character set, which the program uses throughout,
// and UTF-8, which terminals, pipes and file names outside it use.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morv::platform::codePage {

// The code page 850 character of a Unicode character, when it has one; the
// control characters below 32 and 127 have none.
std::optional<std::uint8_t> cp850FromCodePoint(char32_t codePoint);

// The Unicode character of a code page 850 character; below 128 the same number.
char32_t codePointOf(std::uint8_t code);

// The characters of UTF-8 text that code page 850 can show, in order; control
// characters, characters without a cp850 code and broken bytes are dropped.
std::vector<std::uint8_t> cp850FromUtf8(std::string_view text);

// Code page 850 text as UTF-8; the characters below 128 stay as they are.
std::string utf8FromCp850(std::string_view text);

// UTF-8 decoded a byte at a time, as it comes from a terminal in pieces.
class Utf8Decoder {
  public:
    // A character when this byte completes one. broken is set when bytes that
    // make no character were dropped (a stray or overlong sequence).
    std::optional<char32_t> feed(std::uint8_t byte, bool& broken);
    // No more bytes are coming: a character begun is dropped; true if one was.
    bool flush();
    bool pending() const { return needed_ > 0; }

  private:
    int needed_ = 0;
    int length_ = 0;
    char32_t codePoint_ = 0;
};

}  // namespace morv::platform::codePage
