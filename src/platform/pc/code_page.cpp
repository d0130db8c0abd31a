/*
 * Converts between Unicode, UTF-8 and code page 850. One table, indexed by the code less 128,
 * serves both directions: codePointOf indexes it and cp850FromCodePoint searches it. cp850FromUtf8
 * feeds bytes through a Utf8Decoder and keeps what the search finds, while utf8FromCp850 encodes
 * each table value. The decoder holds an unfinished sequence between feed calls, so each byte
 * stream needs its own decoder, with flush marking its end.
 */
#include "platform/pc/code_page.hpp"

#include <array>

namespace morv::platform::codePage {

namespace {

// Unicode of the characters 128..255 of code page 850.
constexpr std::array<char16_t, 128> Cp850Upper{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

std::optional<std::uint8_t> cp850FromCodePoint(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) {
        return static_cast<std::uint8_t>(codePoint);
    }
    // What is left below 0xA0 is control characters, 0x7F to 0x9F among them. The table's lowest
    // value is 0xA0, so a search would find nothing.
    if (codePoint < 0xA0) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < Cp850Upper.size(); ++i) {
        if (Cp850Upper[i] == codePoint) {
            // U+00E9 is found at index 2 and gives 0x82.
            return static_cast<std::uint8_t>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> cp850FromUtf8(std::string_view text) {
    std::vector<std::uint8_t> characters;
    Utf8Decoder decoder;
    for (char c : text) {
        bool broken = false;
        // The broken flag is ignored here, and a sequence still unfinished at the end of the text
        // vanishes with the decoder.
        if (const auto codePoint = decoder.feed(static_cast<std::uint8_t>(c), broken)) {
            if (const auto code = cp850FromCodePoint(*codePoint)) {
                characters.push_back(*code);
            }
        }
    }
    return characters;
}

char32_t codePointOf(std::uint8_t code) {
    return code < 0x80 ? code : Cp850Upper[code - 0x80];
}

std::string utf8FromCp850(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (char c : text) {
        const char32_t codePoint = codePointOf(static_cast<std::uint8_t>(c));
        if (codePoint < 0x80) {
            utf8.push_back(static_cast<char>(codePoint));
        } else if (codePoint < 0x800) {
            // Two bytes, five bits then six: 0x00E9 becomes C3 A9.
            utf8.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else {
            // Three bytes are enough for any table value, as the entries are 16 bits wide: 0x2592
            // becomes E2 96 92.
            utf8.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        }
    }
    return utf8;
}

std::optional<char32_t> Utf8Decoder::feed(std::uint8_t byte, bool& broken) {
    broken = false;
    if (needed_ > 0) {
        if ((byte & 0xC0) == 0x80) {
            codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
            if (--needed_ > 0) {
                return std::nullopt;
            }
            // The smallest code point that needs each length, indexed by length. C0 80 decodes to
            // 0, below the 0x80 of a two-byte sequence, so it is refused as overlong; surrogates
            // and values above 0x10FFFF are refused too.
            constexpr std::array<char32_t, 5> Smallest{0, 0, 0x80, 0x800, 0x10000};
            const char32_t codePoint = codePoint_;
            if (codePoint < Smallest[static_cast<std::size_t>(length_)] || codePoint > 0x10FFFF ||
                (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
                broken = true;
                return std::nullopt;
            }
            return codePoint;
        }
        // The sequence broke off: it is dropped, and this byte starts afresh.
        needed_ = 0;
        broken = true;
        // With needed_ cleared, the call goes one level deep. Its own flag can be dropped because
        // broken is already true. A character and broken can come together: C3 then 41 returns 'A'
        // with broken set, so a caller must look at both.
        bool alsoBroken = false;
        const auto next = feed(byte, alsoBroken);
        return next;
    }
    if (byte < 0x80) {
        return byte;
    }
    if ((byte & 0xE0) == 0xC0) {
        length_ = 2;
        codePoint_ = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
        length_ = 3;
        codePoint_ = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
        length_ = 4;
        codePoint_ = byte & 0x07;
    } else {
        // A continuation byte with no sequence begun, or 0xF8 and above, which starts none.
        broken = true;
        return std::nullopt;
    }
    needed_ = length_ - 1;
    return std::nullopt;
}

bool Utf8Decoder::flush() {
    const bool broken = needed_ > 0;
    needed_ = 0;
    return broken;
}

}  // namespace morv::platform::codePage
