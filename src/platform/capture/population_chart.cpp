// Drawn with cairo, which gives both PNG and SVG from one drawing, with
// antialiased lines and real fonts.
#include "platform/capture/population_chart.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "platform/capture/plot_surface.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform::capture {

namespace {

struct Colour {
    double r, g, b;
};

// cairo takes channels from 0 to 1, so a palette byte of 255 becomes 1.0.
Colour pcColour(int number) {
    const screen::Rgb& c = screen::Palette[static_cast<std::size_t>(number)];
    return Colour{c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

// One column that can be drawn. The pointer to member lets the same loops read any of the counts
// from a row.
struct Series {
    std::string_view name;  // the column's name in the header
    std::string_view label;
    std::int64_t GenerationStats::*field;
    int colour;     // the PC colour: a cell's own for the populations
    bool outlined;  // drawn over a light line, to stand out on the dark field
};

// In the colours of the cells: goods green, military goods white, bads red,
// military bads black; the steps' numbers in light colours apart from them.
constexpr std::array<Series, 7> AllSeries{{
    {"goods", "goods", &GenerationStats::goods, 2, false},
    {"military_goods", "military goods", &GenerationStats::militaryGoods, 15, false},
    {"bads", "bads", &GenerationStats::bads, 4, false},
    {"military_bads", "military bads", &GenerationStats::militaryBads, 0, true},
    {"battle_sites", "battle sites", &GenerationStats::battleSites, 14, false},
    {"strength_bonus", "strength bonus", &GenerationStats::strengthBonus, 11, false},
    {"cells_changed", "cells changed", &GenerationStats::cellsChanged, 13, false},
}};
// The populations must stay the first entries of AllSeries: shownSeries takes this many as the
// default, and the chart's titles depend on whether a series lies before this index.
constexpr std::size_t PopulationSeries = 4;

// On the 960 x 540 chart the field spans x 84 to 760 and y 84 to 476; the legend stands in the
// strip to its right.
constexpr double Left = 84;
constexpr double Right = ChartWidth - 200;
constexpr double Top = 84;
constexpr double Bottom = ChartHeight - 64;
constexpr int FieldBlue = 1;

void setColour(cairo_t* cr, const Colour& c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

// Maps a data value in [low, high] to a pixel between from and to; low and high must differ. The
// count axis runs from Bottom to Top, so larger values lie higher: on 0 to 100, the value 25 lands
// at 476 - 98 = 378.
struct Scale {
    double low, high, from, to;
    bool logarithmic = false;
    double operator()(double v) const {
        if (logarithmic) {
            // Zero and negative counts have no logarithm, so they are drawn as 1. On an axis from
            // 1 to 1000, the value 10 lies a third of the way up.
            const double at = std::log10(std::max(v, 1.0));
            return from +
                   (at - std::log10(low)) / (std::log10(high) - std::log10(low)) * (to - from);
        }
        return from + (v - low) / (high - low) * (to - from);
    }
};

void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// The count axis' values: round steps, or each power of ten on a logarithmic axis.
std::vector<double> countTicks(const Scale& y) {
    std::vector<double> values;
    if (y.logarithmic) {
        // The small margin keeps the topmost power of ten when pow has rounded it slightly down.
        for (double v = y.low; v <= y.high * 1.0000001; v *= 10) {
            values.push_back(v);
        }
        return values;
    }
    const Ticks ticks = niceTicks(y.low, y.high, 6);
    for (int i = 0; i < ticks.count; ++i) {
        values.push_back(ticks.first + i * ticks.step);
    }
    return values;
}

void drawAxes(cairo_t* cr, const Scale& x, const Scale& y, std::string_view countName) {
    const Ticks xTicks = niceTicks(x.low, x.high, 8);
    setPlotFont(cr, 13);
    cairo_set_line_width(cr, 1);
    for (const double value : countTicks(y)) {
        // A line one unit wide centred on a half pixel fills a single row; on a whole number it
        // would blur over two.
        const double py = std::round(y(value)) + 0.5;
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.85);
        strokeLine(cr, Left, py, Right, py);
        cairo_set_source_rgb(cr, 0, 0, 0);
        strokeLine(cr, Left - 6, py, Left, py);
        placeText(cr, number(value), Left - 10, py, 1, 0.5);
    }
    for (int i = 0; i < xTicks.count; ++i) {
        const double value = xTicks.first + i * xTicks.step;
        const double px = std::round(x(value)) + 0.5;
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.85);
        strokeLine(cr, px, Top, px, Bottom);
        cairo_set_source_rgb(cr, 0, 0, 0);
        strokeLine(cr, px, Bottom, px, Bottom + 6);
        placeText(cr, number(value), px, Bottom + 10, 0.5, 0);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, Left - 0.5, Top - 0.5, Right - Left + 1, Bottom - Top + 1);
    cairo_stroke(cr);
    setPlotFont(cr, 14);
    placeText(cr, "generation", (Left + Right) / 2, Bottom + 34, 0.5, 0);
    // The origin moves to the label's centre before the quarter turn, so the text reads upwards
    // around that point. The restore brings back the upright axes for later drawing.
    cairo_save(cr);
    cairo_translate(cr, 22, (Top + Bottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    placeText(cr, std::string(countName), 0, 0, 0.5, 0.5);
    cairo_restore(cr);
}

void drawSeries(cairo_t* cr, const std::vector<LinePoint>& points, const Series& series,
                const Scale& x, const Scale& y) {
    // The clip belongs to the saved state, so the restore lifts it before the next series or the
    // legend is drawn.
    cairo_save(cr);
    cairo_rectangle(cr, Left, Top, Right - Left, Bottom - Top);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (const LinePoint& p : points) {
        // Without a current point cairo_line_to acts as a move, so the first point needs no case
        // of its own, and an empty line strokes nothing.
        cairo_line_to(cr, x(p.x), y(p.y));
    }
    if (points.size() == 1) {
        // A single generation shows as a short level line.
        cairo_rel_line_to(cr, 6, 0);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (series.outlined) {
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_set_line_width(cr, 5);
        // The path is kept for the coloured stroke on top. That one is 3 wide over 5, which leaves
        // a light edge of 1 on each side.
        cairo_stroke_preserve(cr);
    }
    setColour(cr, pcColour(series.colour));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawLegend(cairo_t* cr, const std::vector<const Series*>& shown) {
    setPlotFont(cr, 14);
    double y = Top + 10;
    for (const Series* series : shown) {
        cairo_rectangle(cr, Right + 24, y, 28, 16);
        setColour(cr, pcColour(series->colour));
        // Keeps the rectangle as the path, so the black outline below follows the same box.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        placeText(cr, std::string(series->label), Right + 62, y + 8, 0, 0.5);
        y += 30;
    }
}

// Asked columns keep the order of the request, which is also the order of drawing and of the
// legend. A name that matches no series adds nothing, and a repeated name is added again. The
// pointers refer to the constant table, so they stay valid.
std::vector<const Series*> shownSeries(const ChartView& view) {
    std::vector<const Series*> shown;
    if (view.columns.empty()) {
        for (std::size_t i = 0; i < PopulationSeries; ++i) {
            shown.push_back(&AllSeries[i]);
        }
        return shown;
    }
    for (const std::string& column : view.columns) {
        for (const Series& series : AllSeries) {
            if (series.name == column) {
                shown.push_back(&series);
            }
        }
    }
    return shown;
}

}  // namespace

// Takes the first of 1, 2, 5 or 10 times a power of ten that reaches the rough step. For 0 to 100
// with 6 wanted, the rough step is 16.7 and the power 10, so the step is 20 and the ticks run from
// 0 to 100.
Ticks niceTicks(double low, double high, int wanted) {
    Ticks ticks;
    const double range = high - low;
    // Written as a negation so that a NaN range also ends here, with a single tick at low, instead
    // of reaching the logarithm.
    if (!(range > 0) || wanted < 1) {
        ticks.first = low;
        ticks.count = 1;
        return ticks;
    }
    const double rough = range / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= rough) {
            break;
        }
    }
    step = std::max(step, 1.0);  // generations and units are whole numbers
    ticks.step = step;
    // Rounds up to a multiple of the step, so the first tick is not below low: 7 with a step of 5
    // gives 10.
    ticks.first = std::ceil(low / step) * step;
    // The tiny addend saves the last tick when the division comes out just under a whole number.
    ticks.count = static_cast<int>(std::floor((high - ticks.first) / step + 1e-9)) + 1;
    return ticks;
}

std::vector<LinePoint> pixelExtremes(const std::vector<LinePoint>& line, double firstX,
                                     double lastX, int columns) {
    // The limit is the most points the reduction can return: two for each column and the two ends.
    // A line no longer than that gains nothing, and an empty one returns here before front and
    // back are used.
    if (columns < 1 || line.size() <= 2 * static_cast<std::size_t>(columns) + 2 ||
        !(lastX > firstX)) {
        return line;
    }
    std::vector<LinePoint> kept;
    kept.reserve(2 * static_cast<std::size_t>(columns) + 2);
    kept.push_back(line.front());
    const auto columnOf = [&](double x) {
        const auto c = static_cast<int>((x - firstX) / (lastX - firstX) * columns);
        // An x equal to lastX computes to columns, one past the last index, so it is pulled back
        // into the last column.
        return std::clamp(c, 0, columns - 1);
    };
    std::size_t i = 1;
    const std::size_t end = line.size() - 1;  // the last point is kept on its own
    while (i < end) {
        const int column = columnOf(line[i].x);
        std::size_t least = i;
        std::size_t largest = i;
        // The column was taken from point i itself, so each pass consumes at least one point and
        // the outer loop ends. The strict comparisons keep the earliest of equal values.
        for (; i < end && columnOf(line[i].x) == column; ++i) {
            if (line[i].y < line[least].y) {
                least = i;
            }
            if (line[i].y > line[largest].y) {
                largest = i;
            }
        }
        // The lower index goes first to keep x increasing: for the values 5, 9, 2, 6 this keeps 9
        // and then 2. A flat column has the same index for both and gives one point.
        kept.push_back(line[std::min(least, largest)]);
        if (least != largest) {
            kept.push_back(line[std::max(least, largest)]);
        }
    }
    kept.push_back(line.back());
    return kept;
}

bool drawPopulationChart(const StatsTable& table, const ChartView& view, const std::string& path,
                         std::string& why) {
    auto plot = PlotSurface::create(path, ChartWidth, ChartHeight, why);
    if (!plot) {
        return false;
    }
    cairo_t* cr = plot->cairo();
    // A new RGB24 surface is black and an SVG one is transparent, so the white ground is painted
    // first.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    const std::vector<const Series*> shown = shownSeries(view);
    // Both bounds are inclusive, and an absent one leaves its side open.
    const auto inRange = [&view](const GenerationStats& row) {
        return (!view.from || row.generation >= *view.from) &&
               (!view.to || row.generation <= *view.to);
    };
    // These values stand when no row is in range, so the scales still have a width. Starting most
    // and least at 0 keeps zero on the linear axis.
    double firstGeneration = 0;
    double lastGeneration = 1;
    double most = 0;
    double least = 0;
    bool any = false;
    for (const GenerationStats& row : table.rows) {
        if (!inRange(row)) {
            continue;
        }
        const auto g = static_cast<double>(row.generation);
        firstGeneration = any ? std::min(firstGeneration, g) : g;
        lastGeneration = any ? std::max(lastGeneration, g) : g;
        any = true;
        for (const Series* series : shown) {
            most = std::max(most, static_cast<double>(row.*series->field));
            least = std::min(least, static_cast<double>(row.*series->field));
        }
    }
    // A single generation would make the x scale divide by zero, so the axis is at least one
    // generation wide.
    lastGeneration = std::max(lastGeneration, firstGeneration + 1);
    Scale y{0, 1, Bottom, Top, view.logarithmic};
    if (view.logarithmic) {
        y.low = 1;
        // Rounds up to a whole power of ten: 2500 gives 10000. The result is at least 10, so the
        // logarithms of low and high differ.
        y.high = std::pow(10.0, std::max(1.0, std::ceil(std::log10(std::max(most, 1.0)))));
    } else {
        // The ticks lie inside the data, so the axis is widened by a step where they stop short.
        // Values from 0 to 95 give ticks up to 80, and the top becomes 100; values from -7 to 40
        // give a first tick at 0, and the bottom becomes -10.
        const Ticks unitTicks = niceTicks(least, std::max(most, least + 10.0), 6);
        double top = unitTicks.first + (unitTicks.count - 1) * unitTicks.step;
        if (top < most) {
            top += unitTicks.step;
        }
        double bottom = std::min(0.0, unitTicks.first);
        if (bottom > least) {
            bottom -= unitTicks.step;
        }
        y.low = bottom;
        y.high = std::max(top, bottom + 10.0);
    }
    const Scale x{firstGeneration, lastGeneration, Left, Right};

    // Later drawing covers earlier: the field first, then the grid, then the series in their
    // order.
    setColour(cr, pcColour(FieldBlue));
    cairo_rectangle(cr, Left, Top, Right - Left, Bottom - Top);
    cairo_fill(cr);
    const bool populationsOnly = std::all_of(shown.begin(), shown.end(), [](const Series* s) {
        return s < &AllSeries[PopulationSeries];
    });
    drawAxes(cr, x, y, populationsOnly ? "units" : "count");
    const int pixelColumns = static_cast<int>(Right - Left);
    for (const Series* series : shown) {
        std::vector<LinePoint> line;
        for (const GenerationStats& row : table.rows) {
            if (inRange(row)) {
                line.push_back(
                    {static_cast<double>(row.generation), static_cast<double>(row.*series->field)});
            }
        }
        // The field is 676 pixels wide, so a line is drawn with at most 1354 points however long
        // the run is.
        drawSeries(cr, pixelExtremes(line, firstGeneration, lastGeneration, pixelColumns), *series,
                   x, y);
    }
    drawLegend(cr, shown);

    cairo_set_source_rgb(cr, 0, 0, 0);
    setPlotFont(cr, 20, true);
    placeText(cr, populationsOnly ? "Goods and bads per generation" : "Statistics per generation",
              ChartWidth / 2.0, 18, 0.5, 0);
    setPlotFont(cr, 13);
    std::string subtitle = table.rules.empty() ? std::string("rules not recorded") : table.rules;
    if (view.logarithmic) {
        subtitle += "; logarithmic scale";
    }
    placeText(cr, subtitle, ChartWidth / 2.0, 50, 0.5, 0);
    // The drawing calls above return no errors; the context remembers a failure, and finish
    // reports it.
    return plot->finish(why);
}

}  // namespace morv::platform::capture
