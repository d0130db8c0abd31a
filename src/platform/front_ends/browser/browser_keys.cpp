#include "platform/front_ends/browser/browser_keys.hpp"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/pc/code_page.hpp"

namespace morv::platform::browser {

namespace {

// The keys of the cursor block by their key values; the number pad with Num
// Lock off gives the same values.
constexpr std::array<std::pair<std::string_view, CursorKey>, 10> CursorKeyNames{{
    {"ArrowUp", CursorKey::Up},
    {"ArrowDown", CursorKey::Down},
    {"ArrowLeft", CursorKey::Left},
    {"ArrowRight", CursorKey::Right},
    {"Home", CursorKey::Home},
    {"End", CursorKey::End},
    {"PageUp", CursorKey::PgUp},
    {"PageDown", CursorKey::PgDn},
    {"Insert", CursorKey::Insert},
    {"Delete", CursorKey::Delete},
}};

std::optional<CursorKey> cursorKeyNamed(std::string_view key) {
    for (const auto& [name, cursorKey] : CursorKeyNames) {
        if (name == key) {
            return cursorKey;
        }
    }
    return std::nullopt;
}

// 1..12 for "F1".."F12".
std::optional<int> functionKeyNumber(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') {
        return std::nullopt;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), number);
    if (error != std::errc{} || end != key.data() + key.size() || number < 1 || number > 12) {
        return std::nullopt;
    }
    return number;
}

// The one character a key value types, as a code point; none for a name.
std::optional<char32_t> singleCodePoint(std::string_view key) {
    codePage::Utf8Decoder decoder;
    std::optional<char32_t> found;
    bool broken = false;
    for (const char byte : key) {
        const auto codePoint = decoder.feed(static_cast<std::uint8_t>(byte), broken);
        if (broken || (codePoint && found)) {
            return std::nullopt;
        }
        if (codePoint) {
            found = codePoint;
        }
    }
    if (decoder.pending()) {
        return std::nullopt;
    }
    return found;
}

}  // namespace

std::vector<Key> keysForKeyDown(std::string_view key, Modifiers modifiers) {
    if (key == "Enter") {
        return {Key::character(CharacterCodes::Enter)};
    }
    if (key == "Cancel" || (key == "Pause" && modifiers.ctrl)) {
        return {Key::ctrlBreak()};  // Ctrl+Break reaches the page as "Cancel"
    }
    if (key == "Backspace") {
        return {Key::character(CharacterCodes::Backspace)};
    }
    if (key == "Escape") {
        return {Key::character(CharacterCodes::Escape)};
    }
    if (key == "Tab") {
        return {modifiers.shift ? Key::extended(ScanCodes::ShiftTab)
                                : Key::character(CharacterCodes::Tab)};
    }
    if (const auto cursorKey = cursorKeyNamed(key)) {
        return {Key::extended(scanCodeOf(*cursorKey, modifiers))};
    }
    if (const auto number = functionKeyNumber(key)) {
        return {Key::extended(functionKeyScanCode(*number, modifiers))};
    }
    const auto codePoint = singleCodePoint(key);
    if (!codePoint) {
        return {};
    }
    if (modifiers.ctrl && !modifiers.alt) {
        // Ctrl with a letter types the control character, Ctrl+C being Ctrl-Break.
        // (Ctrl and Alt together are AltGr on many layouts: that types its character.)
        const char32_t letter = *codePoint | 0x20;
        if (letter < U'a' || letter > U'z') {
            return {};
        }
        if (letter == U'c') {
            return {Key::ctrlBreak()};
        }
        return {Key::character(static_cast<std::uint8_t>(letter - U'a' + 1))};
    }
    if (const auto character = codePage::cp850FromCodePoint(*codePoint)) {
        return {Key::character(*character)};
    }
    return {};
}

}  // namespace morv::platform::browser
