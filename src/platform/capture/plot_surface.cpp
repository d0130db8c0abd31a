/*
 * Turns cairo drawing into a PNG or SVG file. create chooses the backend from the path's format
 * and opens the output before anything is drawn, callers then draw on the context, and finish ends
 * the drawing and commits the output. Both formats send their encoded bytes through one callback
 * into the same OutputFile, so its failure state decides the result for either.
 */
#include "platform/capture/plot_surface.hpp"

#include <cairo-svg.h>
#include <fontconfig/fontconfig.h>

namespace morv::platform::capture {

namespace {

cairo_status_t writeToOutput(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<OutputFile*>(closure);
    out->write(std::span(data, length));
    return out->failed() ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::unique_ptr<PlotSurface> PlotSurface::create(const std::string& path, int width, int height,
                                                 std::string& why) {
    const auto format = plotFormatFor(path);
    if (!format) {
        why = "a chart is written as .png or .svg";
        return nullptr;
    }
    std::unique_ptr<PlotSurface> plot(new PlotSurface());
    plot->format_ = *format;
    plot->width_ = width;
    plot->height_ = height;
    if (!plot->out_.open(path)) {
        why = plot->out_.why();
        return nullptr;
    }
    // The PNG is drawn in memory and encoded only in finish. The SVG surface keeps a pointer to
    // out_, which stays valid because the object lives on the heap and is not copied.
    plot->surface_ =
        *format == PlotFormat::Png
            ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)
            : cairo_svg_surface_create_for_stream(writeToOutput, &plot->out_, width, height);
    plot->cairo_ = cairo_create(plot->surface_);
    // cairo_create never returns null: its context carries the surface's error, so this one check
    // covers both.
    if (cairo_status(plot->cairo_) != CAIRO_STATUS_SUCCESS) {
        why = cairo_status_to_string(cairo_status(plot->cairo_));
        return nullptr;
    }
    return plot;
}

// The surface goes before the member out_, because an SVG surface may still write through the
// callback while it is destroyed.
PlotSurface::~PlotSurface() {
    if (cairo_ != nullptr) {
        cairo_destroy(cairo_);
    }
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
}

bool PlotSurface::finish(std::string& why) {
    // Read before the context is destroyed, since a drawing error is kept there.
    cairo_status_t status = cairo_status(cairo_);
    cairo_destroy(cairo_);
    cairo_ = nullptr;
    if (status == CAIRO_STATUS_SUCCESS) {
        if (format_ == PlotFormat::Png) {
            status = cairo_surface_write_to_png_stream(surface_, writeToOutput, &out_);
        } else {
            // Finishing pushes the rest of the SVG through the callback, so it must come before
            // commit.
            cairo_surface_finish(surface_);
            status = cairo_surface_status(surface_);
        }
    }
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    // A failure of the output itself keeps its own reason, which says more than cairo's general
    // write error.
    if (status != CAIRO_STATUS_SUCCESS && !out_.failed()) {
        out_.fail(cairo_status_to_string(status));
    }
    if (!out_.commit()) {
        why = out_.why();
        return false;
    }
    return true;
}

void setPlotFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

void placeText(cairo_t* cr, const std::string& words, double x, double y, double alongX,
               double alongY) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, words.c_str(), &extents);
    // The bearings are taken off so that the ink, not the pen's origin, is aligned. With x 100,
    // alongX 0.5, bearing 2 and width 40 the pen starts at 78 and the ink covers 80 to 120.
    cairo_move_to(cr, x - extents.x_bearing - extents.width * alongX,
                  y - extents.y_bearing - extents.height * alongY);
    cairo_show_text(cr, words.c_str());
}

void releasePlotResources() {
    // cairo goes first because its font caches hold fontconfig objects.
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace morv::platform::capture
