// Drawn with cairo, which gives both PNG and SVG from one drawing, with
// antialiased lines and real fonts.
#include "platform/capture/population_chart.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/capture/plot_surface.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform::capture {

namespace {

struct Colour {
    double r, g, b;
};

Colour pcColour(int number) {
    const screen::Rgb& c = screen::Palette[static_cast<std::size_t>(number)];
    return Colour{c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

struct Series {
    const char* name;
    std::int64_t GenerationStats::*field;
    int colour;     // the cell's own colour on the PC screen
    bool outlined;  // drawn over a light line, to stand out on the dark field
};

// In the colours of the cells: goods green, military goods white, bads red,
// military bads black.
constexpr std::array<Series, 4> AllSeries{{
    {"goods", &GenerationStats::goods, 2, false},
    {"military goods", &GenerationStats::militaryGoods, 15, false},
    {"bads", &GenerationStats::bads, 4, false},
    {"military bads", &GenerationStats::militaryBads, 0, true},
}};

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

struct Scale {
    double low, high, from, to;
    double operator()(double v) const { return from + (v - low) / (high - low) * (to - from); }
};

void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void drawAxes(cairo_t* cr, const Scale& x, const Scale& y) {
    const Ticks xTicks = niceTicks(x.low, x.high, 8);
    const Ticks yTicks = niceTicks(y.low, y.high, 6);
    setPlotFont(cr, 13);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < yTicks.count; ++i) {
        const double value = yTicks.first + i * yTicks.step;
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
    cairo_save(cr);
    cairo_translate(cr, 22, (Top + Bottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    placeText(cr, "units", 0, 0, 0.5, 0.5);
    cairo_restore(cr);
}

void drawSeries(cairo_t* cr, const StatsTable& table, const Series& series, const Scale& x,
                const Scale& y) {
    cairo_save(cr);
    cairo_rectangle(cr, Left, Top, Right - Left, Bottom - Top);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (const GenerationStats& row : table.rows) {
        cairo_line_to(cr, x(static_cast<double>(row.generation)),
                      y(static_cast<double>(row.*series.field)));
    }
    if (table.rows.size() == 1) {
        // A single generation shows as a short level line.
        cairo_rel_line_to(cr, 6, 0);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (series.outlined) {
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, pcColour(series.colour));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawLegend(cairo_t* cr) {
    setPlotFont(cr, 14);
    double y = Top + 10;
    for (const Series& series : AllSeries) {
        cairo_rectangle(cr, Right + 24, y, 28, 16);
        setColour(cr, pcColour(series.colour));
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        placeText(cr, series.name, Right + 62, y + 8, 0, 0.5);
        y += 30;
    }
}

}  // namespace

Ticks niceTicks(double low, double high, int wanted) {
    Ticks ticks;
    const double range = high - low;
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
    ticks.first = std::ceil(low / step) * step;
    ticks.count = static_cast<int>(std::floor((high - ticks.first) / step + 1e-9)) + 1;
    return ticks;
}

bool drawPopulationChart(const StatsTable& table, const std::string& path, std::string& why) {
    auto plot = PlotSurface::create(path, ChartWidth, ChartHeight, why);
    if (!plot) {
        return false;
    }
    cairo_t* cr = plot->cairo();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    double firstGeneration = 0;
    double lastGeneration = 1;
    double most = 0;
    if (!table.rows.empty()) {
        firstGeneration = static_cast<double>(table.rows.front().generation);
        lastGeneration = firstGeneration;
        for (const GenerationStats& row : table.rows) {
            firstGeneration = std::min(firstGeneration, static_cast<double>(row.generation));
            lastGeneration = std::max(lastGeneration, static_cast<double>(row.generation));
            for (const Series& series : AllSeries) {
                most = std::max(most, static_cast<double>(row.*series.field));
            }
        }
    }
    lastGeneration = std::max(lastGeneration, firstGeneration + 1);
    const Ticks unitTicks = niceTicks(0, std::max(most, 10.0), 6);
    double top = unitTicks.first + (unitTicks.count - 1) * unitTicks.step;
    if (top < most) {
        top += unitTicks.step;
    }
    const Scale x{firstGeneration, lastGeneration, Left, Right};
    const Scale y{0, top, Bottom, Top};

    setColour(cr, pcColour(FieldBlue));
    cairo_rectangle(cr, Left, Top, Right - Left, Bottom - Top);
    cairo_fill(cr);
    drawAxes(cr, x, y);
    for (const Series& series : AllSeries) {
        drawSeries(cr, table, series, x, y);
    }
    drawLegend(cr);

    cairo_set_source_rgb(cr, 0, 0, 0);
    setPlotFont(cr, 20, true);
    placeText(cr, "Goods and bads per generation", ChartWidth / 2.0, 18, 0.5, 0);
    setPlotFont(cr, 13);
    placeText(cr, table.rules.empty() ? std::string("rules not recorded") : table.rules,
              ChartWidth / 2.0, 50, 0.5, 0);
    return plot->finish(why);
}

}  // namespace morv::platform::capture
