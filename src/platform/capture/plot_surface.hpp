#pragma once
// A cairo drawing surface that becomes a PNG or an SVG file, by the file
// name's extension. The file is written whole or not at all.
#include <cairo.h>

#include <memory>
#include <string>

#include "platform/capture/output_file.hpp"
#include "platform/capture/plot_format.hpp"

namespace morv::platform::capture {

class PlotSurface {
  public:
    // A surface of width x height (pixels for PNG, points for SVG) for the
    // file at path. Null, with why filled, when the extension is neither or
    // the file cannot be created; nothing is drawn or written then.
    static std::unique_ptr<PlotSurface> create(const std::string& path, int width, int height,
                                               std::string& why);
    ~PlotSurface();
    PlotSurface(const PlotSurface&) = delete;
    PlotSurface& operator=(const PlotSurface&) = delete;

    cairo_t* cairo() const { return cairo_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes the file and gives it its name. False, with why filled, when
    // drawing or writing failed; the target then stays as it was.
    bool finish(std::string& why);

  private:
    PlotSurface() = default;

    PlotFormat format_ = PlotFormat::Png;
    int width_ = 0;
    int height_ = 0;
    OutputFile out_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cairo_ = nullptr;
};

// The plots' one typeface, DejaVu Sans, at size points, regular or bold.
void setPlotFont(cairo_t* cr, double size, bool bold = false);

// Text placed by a point and where that point lies on it (0 left or top, 0.5
// centre, 1 right or bottom).
void placeText(cairo_t* cr, const std::string& words, double x, double y, double alongX,
               double alongY);

// Gives back the font caches that cairo and fontconfig keep for the whole
// process (which leak checkers report otherwise). Only once no surface is left,
// as the program ends; a surface made afterwards starts them again.
void releasePlotResources();

}  // namespace morv::platform::capture
