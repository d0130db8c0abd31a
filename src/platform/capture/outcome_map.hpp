#pragma once
// A heat map: a grid over the values of two numbers, each cell coloured by the
// category that most of its counts fall in (paler the smaller that share, with a
// legend of the categories), or by a value of its own on a colour scale with its
// bar. Several panels, one for each value of a third column, stand side by side
// on the same grid.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morv::platform::capture {

constexpr int MapWidth = 960;  // with one panel
constexpr int MapHeight = 720;

struct OutcomeMapCell {
    int x = 0;
    int y = 0;
    std::vector<std::uint64_t> counts;  // one per category
    // On a colour scale: the cell's value; none for a cell without one (drawn grey).
    std::optional<double> value;
};

struct MapPanel {
    std::string title;  // above the panel, such as "insurrection = off"
    std::vector<OutcomeMapCell> cells;
};

// The colour scale of the values, from low (dark blue) to high (yellow).
struct ColourScale {
    std::string name;  // the title's and the bar's, such as "share of goods-only"
    double low = 0;
    double high = 1;
    bool percent = false;  // values are shares, labelled in per cent
};

struct OutcomeMap {
    std::string xName;
    std::string yName;
    std::string note;                     // under the title
    std::vector<std::string> categories;  // at most six, each with its own colour
    std::vector<OutcomeMapCell> cells;    // the one panel, when panels is empty
    std::vector<MapPanel> panels;
    std::optional<ColourScale> scale;  // the cells' values instead of the majority
};

// The image's width for the map's panels.
int mapWidth(const OutcomeMap& map);

// The category most counts fall in (the first of equals) and its share.
struct Majority {
    std::size_t category = 0;
    double share = 0.0;
};
Majority majorityOf(const std::vector<std::uint64_t>& counts);

// The colour of a place 0..1 along the scale, each channel 0..1.
struct ScaleColour {
    double r = 0;
    double g = 0;
    double b = 0;
};
ScaleColour scaleColour(double place);

// Draws the map into a PNG or SVG file (by the name's extension). False, with
// why filled, when the file cannot be written. The capture module's code.
bool drawOutcomeMap(const OutcomeMap& map, const std::string& path, std::string& why);

// The same through the capture module, which is loaded for it, with its fonts given back
// afterwards; why names the file and the reason, also when the module cannot be loaded.
bool writeOutcomeMap(const OutcomeMap& map, const std::string& path, std::string& why);

}  // namespace morv::platform::capture
