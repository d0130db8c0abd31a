#pragma once
// The one reader of numbers typed on a command line or stored in a table: the whole text is
// the number, in the plain forms std::from_chars reads, with nothing before or after it.
#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace morv::options {

// A whole number of the type, or none when the text is empty, has anything but the digits
// (and a leading '-' for a signed type), or is out of the type's range.
template <std::integral Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

// A decimal number such as 0.3, .25, 1 or 1e-3 (nan and inf read as such; a '+', blanks,
// hexadecimal and values beyond a double's range are refused).
std::optional<double> parseDecimal(std::string_view text);

template <std::floating_point Number>
requires std::same_as<Number, double> std::optional<Number> parseNumber(std::string_view text) {
    return parseDecimal(text);
}

}  // namespace morv::options
