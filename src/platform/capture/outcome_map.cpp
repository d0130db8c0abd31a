/*
 * Paints a heat map with cairo: square cells on a grid of two numbers, in one or more panels, with
 * a legend at the right. drawOutcomeMap gathers the distinct x and y values of all panels, sizes
 * the cells by how many there are, then paints the panels and last the legend. Without a scale a
 * cell's colour comes from majorityOf and faded; with one it comes from placeOnScale and
 * scaleColour, and the bar is built from the same stops. Later painting covers earlier, so the
 * order of the steps matters.
 */
#include "platform/capture/outcome_map.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "platform/capture/plot_surface.hpp"

namespace morv::platform::capture {

namespace {

struct Colour {
    double r, g, b;
};

// Grey for none left, the cells' own green and red for one side left, and
// three colours apart from them for the ways both sides live on.
constexpr std::array<Colour, 6> CategoryColours{{
    {0.55, 0.55, 0.55},
    {0.0, 0.67, 0.0},
    {0.67, 0.0, 0.0},
    {0.15, 0.35, 0.85},
    {0.6, 0.3, 0.8},
    {0.95, 0.6, 0.1},
}};

// The layout in image units, y growing downwards. PanelWidth comes to 960 - 230 - 110 = 620 and
// the height for cells to 640 - 90 = 550.
constexpr double Left = 110;
constexpr double Top = 90;
constexpr double LegendWidth = 230;
constexpr double Bottom = MapHeight - 80;
constexpr double PanelWidth = MapWidth - LegendWidth - Left;
constexpr double PanelGap = 60;
constexpr double PalestMix = 0.75;  // how far a share near nothing fades to white
constexpr double SmallestLabelledCell = 34;

// Viridis' five stops: dark blue through green to yellow, of even lightness steps,
// read alike by colour-blind eyes and in grey.
constexpr std::array<ScaleColour, 5> ScaleStops{{
    {68 / 255.0, 1 / 255.0, 84 / 255.0},
    {59 / 255.0, 82 / 255.0, 139 / 255.0},
    {33 / 255.0, 145 / 255.0, 140 / 255.0},
    {94 / 255.0, 201 / 255.0, 98 / 255.0},
    {253 / 255.0, 231 / 255.0, 37 / 255.0},
}};

// Mixes the colour towards white by what the share lacks of 1. A share of 1 keeps the full colour;
// 0.6 gives white = 0.75 * 0.4 = 0.3, so a channel of 0.15 becomes 0.15 + 0.85 * 0.3 = 0.405.
Colour faded(const Colour& c, double share) {
    const double white = PalestMix * (1.0 - share);
    return Colour{c.r + (1 - c.r) * white, c.g + (1 - c.g) * white, c.b + (1 - c.b) * white};
}

// At least 1, since a map without panels is still drawn as one, from its own cells, and mapWidth
// must leave room for it.
std::size_t panelCount(const OutcomeMap& map) {
    return std::max<std::size_t>(1, map.panels.size());
}

double legendLeft(const OutcomeMap& map) {
    return mapWidth(map) - LegendWidth + 30;
}

void drawCategoryLegend(cairo_t* cr, const OutcomeMap& map) {
    const double x = legendLeft(map);
    double y = Top;
    setPlotFont(cr, 14, true);
    cairo_set_source_rgb(cr, 0, 0, 0);
    placeText(cr, "most runs end", x, y, 0, 0);
    y += 28;
    setPlotFont(cr, 13);
    for (std::size_t i = 0; i < map.categories.size() && i < CategoryColours.size(); ++i) {
        const Colour& c = CategoryColours[i];
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_rectangle(cr, x, y, 22, 16);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        placeText(cr, map.categories[i], x + 32, y + 8, 0, 0.5);
        y += 26;
    }
    y += 14;
    setPlotFont(cr, 12);
    placeText(cr, "paler: a smaller majority;", x, y, 0, 0);
    placeText(cr, "the number is its share", x, y + 17, 0, 0);
    // The fading scale itself, from a bare majority to all runs.
    y += 44;
    // The samples go through faded as the cells do, at shares 0.2 to 1.0, so a change to the
    // fading shows here too. Five boxes of 30 end at x + 150.
    for (int step = 0; step < 5; ++step) {
        const Colour c = faded(CategoryColours[3], 0.2 + 0.2 * step);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_rectangle(cr, x + step * 30, y, 30, 14);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    placeText(cr, "20%", x, y + 20, 0, 0);
    placeText(cr, "100%", x + 150, y + 20, 1, 0);
}

// The value's place between low (0) and high (1), held at the ends: on a scale from 0 to 50, 20
// lands at 0.4 and 70 at 1. A scale without width gives the middle, which avoids a division by
// zero.
double placeOnScale(const ColourScale& scale, double value) {
    if (!(scale.high > scale.low)) {
        return 0.5;
    }
    return std::clamp((value - scale.low) / (scale.high - scale.low), 0.0, 1.0);
}

// A share is rounded to whole per cent, 0.437 giving 44%; other values keep four significant
// digits, 1234.56 giving 1235. drawOutcomeMap relies on the per cent sign being the last
// character.
std::string scaleLabel(const ColourScale& scale, double value) {
    char text[32];
    if (scale.percent) {
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(value * 100)));
    } else {
        std::snprintf(text, sizeof text, "%.4g", value);
    }
    return text;
}

// The bar: the scale's colours from low at the bottom to high at the top, with
// round values marked beside it.
void drawColourBar(cairo_t* cr, const OutcomeMap& map, const ColourScale& scale) {
    const double x = legendLeft(map);
    const double top = Top + 40;
    const double bottom = Top + 400;
    const double width = 28;
    setPlotFont(cr, 14, true);
    cairo_set_source_rgb(cr, 0, 0, 0);
    placeText(cr, scale.name, x, Top, 0, 0);
    // Runs from the bottom up, so that offset 0, the low end, lies at the larger y. The stops are
    // spaced evenly, as scaleColour takes them to be.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, bottom, 0, top);
    for (std::size_t i = 0; i < ScaleStops.size(); ++i) {
        const ScaleColour& c = ScaleStops[i];
        cairo_pattern_add_color_stop_rgb(gradient, static_cast<double>(i) / (ScaleStops.size() - 1),
                                         c.r, c.g, c.b);
    }
    cairo_rectangle(cr, x, top, width, bottom - top);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x - 0.5, top - 0.5, width + 1, bottom - top + 1);
    cairo_stroke(cr);
    setPlotFont(cr, 12);
    const double range = scale.high - scale.low;
    std::vector<double> marks;
    if (range > 0) {
        // Picks the first of 1, 2, 5 and 10 times a power of ten that is no less than a fifth of
        // the range. From 3 to 40 a fifth is 7.4 and the power 1, so the step is 10 and the marks
        // are 10, 20, 30 and 40.
        const double rough = range / 5;
        const double power = std::pow(10.0, std::floor(std::log10(rough)));
        double step = power;
        for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
            step = factor * power;
            if (step >= rough) {
                break;
            }
        }
        // Starts at the first multiple of the step not below low. The tiny tolerances keep a mark
        // that falls right on an end from being lost to rounding.
        for (double v = std::ceil(scale.low / step - 1e-9) * step; v <= scale.high + 1e-9 * step;
             v += step) {
            marks.push_back(v);
        }
    } else {
        marks.push_back(scale.low);
    }
    for (const double v : marks) {
        const double py = bottom - placeOnScale(scale, v) * (bottom - top);
        cairo_move_to(cr, x + width, std::round(py) + 0.5);
        cairo_line_to(cr, x + width + 6, std::round(py) + 0.5);
        cairo_stroke(cr);
        placeText(cr, scaleLabel(scale, v), x + width + 10, py, 0, 0.5);
    }
    placeText(cr, "grey: no value", x, bottom + 16, 0, 0);
}

}  // namespace

// There is one gap fewer than there are panels: two panels take 110 + 2 * 620 + 60 + 230 = 1640.
int mapWidth(const OutcomeMap& map) {
    const auto panels = static_cast<double>(panelCount(map));
    return static_cast<int>(Left + panels * PanelWidth + (panels - 1) * PanelGap + LegendWidth);
}

ScaleColour scaleColour(double place) {
    // A NaN would pass through clamp unchanged and has no valid index, so it counts as the low
    // end.
    place = std::clamp(std::isnan(place) ? 0.0 : place, 0.0, 1.0);
    const double at = place * (ScaleStops.size() - 1);
    // The cap leaves a stop above to mix with: place 1 gives at = 4, below = 3 and t = 1, which is
    // the last stop itself. Place 0.6 gives at = 2.4, so 0.4 of the way from the third stop to the
    // fourth.
    const auto below = std::min(static_cast<std::size_t>(at), ScaleStops.size() - 2);
    const double t = at - static_cast<double>(below);
    const ScaleColour& a = ScaleStops[below];
    const ScaleColour& b = ScaleStops[below + 1];
    return ScaleColour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Counts of 3, 5 and 5 give category 1 with 5 / 13, about 0.38, as max_element returns the first
// of equals. Empty or all-zero counts return early with category 0 and share 0, before the
// division.
Majority majorityOf(const std::vector<std::uint64_t>& counts) {
    Majority m;
    const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
    if (total == 0) {
        return m;
    }
    m.category =
        static_cast<std::size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    m.share = static_cast<double>(counts[m.category]) / static_cast<double>(total);
    return m;
}

bool drawOutcomeMap(const OutcomeMap& map, const std::string& path, std::string& why) {
    auto surface = PlotSurface::create(path, mapWidth(map), MapHeight, why);
    if (!surface) {
        return false;
    }
    cairo_t* cr = surface->cairo();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    std::vector<MapPanel> panels = map.panels;
    if (panels.empty()) {
        panels.push_back(MapPanel{"", map.cells});
    }
    // One grid for all panels, so that they line up; the values in order, each
    // found by a binary search: n log n however many.
    std::vector<int> xs;
    std::vector<int> ys;
    for (const MapPanel& panel : panels) {
        for (const auto& cell : panel.cells) {
            xs.push_back(cell.x);
            ys.push_back(cell.y);
        }
    }
    // Columns and rows stand for the distinct values in order, evenly spaced whatever the gaps: x
    // values 1, 2 and 10 take columns 0, 1 and 2. The binary searches below need the lists sorted
    // and free of duplicates.
    for (std::vector<int>* values : {&xs, &ys}) {
        std::sort(values->begin(), values->end());
        values->erase(std::unique(values->begin(), values->end()), values->end());
    }
    // The largest whole side that fits both ways, but no less than 4: ten columns and ten rows
    // give min(62, 55) = 55. Counting an empty list as 1 avoids dividing by zero.
    const double side =
        std::max(4.0, std::floor(std::min(PanelWidth / std::max<std::size_t>(1, xs.size()),
                                          (Bottom - Top) / std::max<std::size_t>(1, ys.size()))));
    const auto column = [&](int v) {
        return static_cast<double>(std::lower_bound(xs.begin(), xs.end(), v) - xs.begin());
    };
    const auto row = [&](int v) {
        return static_cast<double>(std::lower_bound(ys.begin(), ys.end(), v) - ys.begin());
    };
    const double gridBottom = Top + side * static_cast<double>(ys.size());
    const double gridWidth = side * static_cast<double>(xs.size());

    setPlotFont(cr, 18, true);
    cairo_set_source_rgb(cr, 0, 0, 0);
    placeText(cr,
              (map.scale ? map.scale->name : std::string("Outcomes")) + " by " + map.xName +
                  " and " + map.yName,
              Left, 24, 0, 0);
    setPlotFont(cr, 13);
    placeText(cr, map.note, Left, 52, 0, 0);

    for (std::size_t p = 0; p < panels.size(); ++p) {
        const double left = Left + static_cast<double>(p) * (PanelWidth + PanelGap);
        const MapPanel& panel = panels[p];
        if (!panel.title.empty()) {
            setPlotFont(cr, 14, true);
            cairo_set_source_rgb(cr, 0, 0, 0);
            placeText(cr, panel.title, left + gridWidth / 2, Top - 8, 0.5, 1);
        }
        for (const auto& cell : panel.cells) {
            const double px = left + column(cell.x) * side;
            // Row 0, the smallest y value, sits at the bottom; the + 1 is there because a
            // rectangle is placed by its top edge.
            const double py = gridBottom - (row(cell.y) + 1) * side;  // upwards, as on a graph
            std::string label;
            bool darkCell = false;
            if (map.scale) {
                if (cell.value) {
                    const ScaleColour c = scaleColour(placeOnScale(*map.scale, *cell.value));
                    cairo_set_source_rgb(cr, c.r, c.g, c.b);
                    // A weighted brightness under one half, green counting most, gets a white
                    // label instead of a black one.
                    darkCell = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b < 0.5;
                    label = scaleLabel(*map.scale, *cell.value);
                    if (map.scale->percent) {
                        label.pop_back();  // the bar says per cent
                    }
                } else {
                    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
                }
            } else {
                // A cell without counts comes back as category 0 with share 0, so it is painted in
                // the palest first colour and labelled 0.
                const Majority m = majorityOf(cell.counts);
                const Colour c =
                    faded(CategoryColours[m.category % CategoryColours.size()], m.share);
                cairo_set_source_rgb(cr, c.r, c.g, c.b);
                char text[8];
                std::snprintf(text, sizeof text, "%d",
                              static_cast<int>(std::lround(m.share * 100)));
                label = text;
            }
            cairo_rectangle(cr, px, py, side, side);
            cairo_fill(cr);
            if (side >= SmallestLabelledCell && !label.empty()) {
                setPlotFont(cr, std::min(14.0, side / 3));
                const double shade = darkCell ? 1.0 : 0.0;
                cairo_set_source_rgb(cr, shade, shade, shade);
                placeText(cr, label, px + side / 2, py + side / 2, 0.5, 0.5);
            }
        }
        // Thin white lines between the cells, then the frame.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1);
        for (std::size_t i = 1; i < xs.size(); ++i) {
            cairo_move_to(cr, left + static_cast<double>(i) * side, Top);
            cairo_line_to(cr, left + static_cast<double>(i) * side, gridBottom);
        }
        for (std::size_t i = 1; i < ys.size(); ++i) {
            cairo_move_to(cr, left, gridBottom - static_cast<double>(i) * side);
            cairo_line_to(cr, left + gridWidth, gridBottom - static_cast<double>(i) * side);
        }
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, left - 0.5, Top - 0.5, gridWidth + 1,
                        side * static_cast<double>(ys.size()) + 1);
        cairo_stroke(cr);

        setPlotFont(cr, 13);
        // Narrow cells skip labels so that those drawn stay about 14 units apart or more: a side
        // of 4 gives ceil(3.5) = 4, every fourth value.
        const std::size_t labelEvery =
            side >= 14 ? 1 : static_cast<std::size_t>(std::ceil(14 / side));
        std::size_t i = 0;
        for (const int v : xs) {
            if (i++ % labelEvery == 0) {
                placeText(cr, std::to_string(v), left + (column(v) + 0.5) * side, gridBottom + 8,
                          0.5, 0);
            }
        }
        i = 0;
        for (const int v : ys) {
            if (i++ % labelEvery == 0) {
                placeText(cr, std::to_string(v), left - 8, gridBottom - (row(v) + 0.5) * side, 1,
                          0.5);
            }
        }
        setPlotFont(cr, 14);
        placeText(cr, map.xName, left + gridWidth / 2, gridBottom + 34, 0.5, 0);
    }
    // The save and restore confine the shift and the quarter turn to the y name; without them the
    // legend would be drawn turned as well.
    cairo_save(cr);
    cairo_translate(cr, 30, (Top + gridBottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    placeText(cr, map.yName, 0, 0, 0.5, 0.5);
    cairo_restore(cr);

    if (map.scale) {
        drawColourBar(cr, map, *map.scale);
    } else {
        drawCategoryLegend(cr, map);
    }
    return surface->finish(why);
}

}  // namespace morv::platform::capture
