#pragma once
// A world of any size as a PNG image: indexed, one pixel a cell, in the game's
// five cell colours (blue empty, green goods, red bads, white military goods,
// black military bads), with the rule set, the insurrection switch and the
// edge rule in a text chunk under the keyword "morv", for instance
//
//     rules goods 2-3/3-3/9 bads 2-3/3-3/9 insurrection; edges torus
//
// The rules are in the rule notation, which holds the insurrection switch;
// values past what it holds (-48..207) are written as the ten values as typed
// (the bads' not negated, in the order of the classic picture file) followed
// by "insurrection on" or "off". An image without rules holds a world whose
// rules are still to be given, and its switch as "insurrection on" or "off".
#include <optional>
#include <string>
#include <string_view>

#include "simulation/field.hpp"
#include "simulation/picture.hpp"

namespace morv::persistence {

constexpr std::string_view WorldTextKeyword = "morv";

struct WorldImage {
    simulation::Field field;
    bool hasRules = false;  // the field's rules came from the image
};

enum class ColourMatch {
    // An indexed PNG whose every pixel is one of the five colours: a world.
    Exact,
    // Any PNG (indexed, grey, RGB, with or without alpha): each pixel becomes
    // the cell of the nearest of the five colours, alpha ignored.
    Nearest,
};

// True for bytes that start as a PNG file does.
bool looksLikePng(std::string_view bytes);

// The world of a PNG; nothing, with the reason in words in `why`, when the
// bytes are no PNG, are damaged, hold a colour that is no cell's (Exact), a
// size outside 8..65,536 a side, a text that does not read, or more cells than
// memory holds. The edge rule comes from the text, else from the size.
std::optional<WorldImage> worldFromPng(std::string_view bytes, ColourMatch match, std::string& why);

// The PNG of a field; the rules go into the text unless withRules is false.
std::string worldPngBytes(const simulation::Field& field, bool withRules = true);

// The text chunk's line for the field, and the reading of one; false with
// `why` on a text that does not read.
std::string worldText(const simulation::Field& field, bool withRules);
bool readWorldText(std::string_view text, simulation::RuleSet& rules, bool& hasRules,
                   bool& insurrectionOff, std::optional<simulation::Edges>& edges,
                   std::string& why);

// True for a file name that ends in ".png" (any case).
bool isPngName(std::string_view name);

}  // namespace morv::persistence
