#include "options/number.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace morv::options {

// The browser build's library lacks from_chars for floating point, so strtod reads the
// number, once the forms strtod takes beyond from_chars's (leading blanks, '+',
// hexadecimal) are refused. The program never sets a locale, so the point is a point.
std::optional<double> parseDecimal(std::string_view text) {
    constexpr std::string_view Blanks = " \t\n\v\f\r";
    if (text.empty() || text.front() == '+' ||
        Blanks.find(text.front()) != std::string_view::npos ||
        text.find_first_of("xX") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string terminated(text);
    char* stop = nullptr;
    errno = 0;
    const double value = std::strtod(terminated.c_str(), &stop);
    if (stop != terminated.c_str() + terminated.size() || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

}  // namespace morv::options
