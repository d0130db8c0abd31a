#pragma once
// A heat map: a grid over the values of two numbers, each cell coloured by
// the category that most of its counts fall in, paler the smaller that share,
// with a legend of the categories.
#include <cstdint>
#include <string>
#include <vector>

namespace morv::platform::capture {

constexpr int MapWidth = 960;
constexpr int MapHeight = 720;

struct OutcomeMapCell {
    int x = 0;
    int y = 0;
    std::vector<std::uint64_t> counts;  // one per category
};

struct OutcomeMap {
    std::string xName;
    std::string yName;
    std::string note;                     // under the title
    std::vector<std::string> categories;  // at most six, each with its own colour
    std::vector<OutcomeMapCell> cells;
};

// The category most counts fall in (the first of equals) and its share.
struct Majority {
    std::size_t category = 0;
    double share = 0.0;
};
Majority majorityOf(const std::vector<std::uint64_t>& counts);

// Draws the map into a PNG or SVG file (by the name's extension). False, with
// why filled, when the file cannot be written. The capture module's code.
bool drawOutcomeMap(const OutcomeMap& map, const std::string& path, std::string& why);

// The same through the capture module, which is loaded for it, with its fonts given back
// afterwards; why names the file and the reason, also when the module cannot be loaded.
bool writeOutcomeMap(const OutcomeMap& map, const std::string& path, std::string& why);

}  // namespace morv::platform::capture
