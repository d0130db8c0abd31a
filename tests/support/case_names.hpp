#pragma once
// Names for the cases of parameterised tests, so that ctest's list and a failure
// say which case it is rather than its index or its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace morv::testing {

namespace detail {

inline bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

inline void appendWord(std::string& name, std::string_view word) {
    if (!name.empty() && name.back() != '_') {
        name += '_';
    }
    name += word;
}

}  // namespace detail

// Words as a test name: letters and digits kept, each run of anything else one
// '_'; a minus sign before a number is spelled, so that -1 and 1 differ.
inline std::string caseName(std::string_view words) {
    std::string name;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const char c = words[i];
        const bool startsNumber = i == 0 || !detail::isNameCharacter(words[i - 1]);
        if (detail::isNameCharacter(c)) {
            name += c;
        } else if (c == '-' && startsNumber && i + 1 < words.size() &&
                   std::isdigit(static_cast<unsigned char>(words[i + 1])) != 0) {
            detail::appendWord(name, "minus");
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name.empty() ? "nothing" : name;
}

// A text whose punctuation is the point (an option's value, a line of a table)
// as a test name: letters and digits kept, every other character spelled; a
// number alone is called one, so that it does not read as the case's index.
inline std::string spelledName(std::string_view text) {
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return "number_" + std::string(text);
    }
    std::string name;
    bool inWord = false;
    for (const char c : text) {
        if (detail::isNameCharacter(c)) {
            if (!inWord) {
                detail::appendWord(name, "");
            }
            name += c;
            inWord = true;
            continue;
        }
        inWord = false;
        switch (c) {
            case ' ':
                detail::appendWord(name, "space");
                break;
            case '-':
                detail::appendWord(name, "dash");
                break;
            case ':':
                detail::appendWord(name, "colon");
                break;
            case ',':
                detail::appendWord(name, "comma");
                break;
            case '+':
                detail::appendWord(name, "plus");
                break;
            case '.':
                detail::appendWord(name, "dot");
                break;
            case '/':
                detail::appendWord(name, "slash");
                break;
            default: {
                constexpr char Hex[] = "0123456789abcdef";
                const auto byte = static_cast<unsigned char>(c);
                detail::appendWord(name, std::string("x") + Hex[byte >> 4] + Hex[byte & 15]);
            }
        }
    }
    return name.empty() ? "empty" : name;
}

// A command line as a test name: each argument in words, an empty one as
// "empty", none at all as "no_arguments".
inline std::string argumentsName(const std::vector<std::string>& arguments) {
    std::string name;
    for (const std::string& argument : arguments) {
        detail::appendWord(name, argument.empty() ? "empty" : caseName(argument));
    }
    return name.empty() ? "no_arguments" : name;
}

// The generator for a table whose cases print themselves (PrintTo or <<) in
// words that tell them apart.
struct PrintedName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(::testing::PrintToString(info.param));
    }
};

}  // namespace morv::testing
