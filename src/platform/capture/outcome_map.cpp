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

constexpr double Left = 110;
constexpr double Top = 90;
constexpr double LegendWidth = 230;
constexpr double Bottom = MapHeight - 80;
constexpr double Right = MapWidth - LegendWidth;
constexpr double PalestMix = 0.75;  // how far a share near nothing fades to white
constexpr double SmallestLabelledCell = 34;

Colour faded(const Colour& c, double share) {
    const double white = PalestMix * (1.0 - share);
    return Colour{c.r + (1 - c.r) * white, c.g + (1 - c.g) * white, c.b + (1 - c.b) * white};
}

void drawLegend(cairo_t* cr, const OutcomeMap& map) {
    const double x = Right + 30;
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

}  // namespace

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
    auto surface = PlotSurface::create(path, MapWidth, MapHeight, why);
    if (!surface) {
        return false;
    }
    cairo_t* cr = surface->cairo();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    // The values in order, each found by a binary search: n log n however many.
    std::vector<int> xs;
    std::vector<int> ys;
    for (const auto& cell : map.cells) {
        xs.push_back(cell.x);
        ys.push_back(cell.y);
    }
    for (std::vector<int>* values : {&xs, &ys}) {
        std::sort(values->begin(), values->end());
        values->erase(std::unique(values->begin(), values->end()), values->end());
    }
    const double side =
        std::max(4.0, std::floor(std::min((Right - Left) / std::max<std::size_t>(1, xs.size()),
                                          (Bottom - Top) / std::max<std::size_t>(1, ys.size()))));
    const auto column = [&](int v) {
        return static_cast<double>(std::lower_bound(xs.begin(), xs.end(), v) - xs.begin());
    };
    const auto row = [&](int v) {
        return static_cast<double>(std::lower_bound(ys.begin(), ys.end(), v) - ys.begin());
    };
    const double gridBottom = Top + side * static_cast<double>(ys.size());

    setPlotFont(cr, 18, true);
    cairo_set_source_rgb(cr, 0, 0, 0);
    placeText(cr, "Outcomes by " + map.xName + " and " + map.yName, Left, 24, 0, 0);
    setPlotFont(cr, 13);
    placeText(cr, map.note, Left, 52, 0, 0);

    for (const auto& cell : map.cells) {
        const Majority m = majorityOf(cell.counts);
        const Colour c = faded(CategoryColours[m.category % CategoryColours.size()], m.share);
        const double px = Left + column(cell.x) * side;
        const double py = gridBottom - (row(cell.y) + 1) * side;  // upwards, as on a graph
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_rectangle(cr, px, py, side, side);
        cairo_fill(cr);
        if (side >= SmallestLabelledCell) {
            char label[8];
            std::snprintf(label, sizeof label, "%d", static_cast<int>(std::lround(m.share * 100)));
            setPlotFont(cr, std::min(14.0, side / 3));
            cairo_set_source_rgb(cr, 0, 0, 0);
            placeText(cr, label, px + side / 2, py + side / 2, 0.5, 0.5);
        }
    }
    // Thin white lines between the cells, then the frame.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1);
    for (std::size_t i = 1; i < xs.size(); ++i) {
        cairo_move_to(cr, Left + static_cast<double>(i) * side, Top);
        cairo_line_to(cr, Left + static_cast<double>(i) * side, gridBottom);
    }
    for (std::size_t i = 1; i < ys.size(); ++i) {
        cairo_move_to(cr, Left, gridBottom - static_cast<double>(i) * side);
        cairo_line_to(cr, Left + static_cast<double>(xs.size()) * side,
                      gridBottom - static_cast<double>(i) * side);
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, Left - 0.5, Top - 0.5, side * static_cast<double>(xs.size()) + 1,
                    side * static_cast<double>(ys.size()) + 1);
    cairo_stroke(cr);

    setPlotFont(cr, 13);
    const std::size_t labelEvery = side >= 14 ? 1 : static_cast<std::size_t>(std::ceil(14 / side));
    std::size_t i = 0;
    for (const int v : xs) {
        if (i++ % labelEvery == 0) {
            placeText(cr, std::to_string(v), Left + (column(v) + 0.5) * side, gridBottom + 8, 0.5,
                      0);
        }
    }
    i = 0;
    for (const int v : ys) {
        if (i++ % labelEvery == 0) {
            placeText(cr, std::to_string(v), Left - 8, gridBottom - (row(v) + 0.5) * side, 1, 0.5);
        }
    }
    setPlotFont(cr, 14);
    placeText(cr, map.xName, Left + side * static_cast<double>(xs.size()) / 2, gridBottom + 34, 0.5,
              0);
    cairo_save(cr);
    cairo_translate(cr, 30, (Top + gridBottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    placeText(cr, map.yName, 0, 0, 0.5, 0.5);
    cairo_restore(cr);

    drawLegend(cr, map);
    return surface->finish(why);
}

}  // namespace morv::platform::capture
