/*
 * Translates the drawing types into their cairo and pango counterparts. Blend modes, line caps and
 * joins map one to one, a path is replayed element by element into a cairo context, and a font
 * becomes a pango font description. Text layouts get their pango context from newPangoContext,
 * which builds it once per thread and then hands out further references to it.
 */
#include "ui/CairoSupport.h"

#include "ui/Font.h"
#include "ui/Path.h"

namespace ui::detail {

cairo_operator_t cairoOperator(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::SourceOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::Xor: return CAIRO_OPERATOR_XOR;
    case BlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
  }
  // Reached only by a value that no case names; it is then painted as Normal.
  return CAIRO_OPERATOR_OVER;
}

cairo_line_cap_t cairoLineCap(LineCap cap) {
  switch (cap) {
    case LineCap::Butt: return CAIRO_LINE_CAP_BUTT;
    case LineCap::Round: return CAIRO_LINE_CAP_ROUND;
    case LineCap::Square: return CAIRO_LINE_CAP_SQUARE;
  }
  return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t cairoLineJoin(LineJoin join) {
  switch (join) {
    case LineJoin::Miter: return CAIRO_LINE_JOIN_MITER;
    case LineJoin::Round: return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel: return CAIRO_LINE_JOIN_BEVEL;
  }
  return CAIRO_LINE_JOIN_MITER;
}

// In the drawing elements points[0] is the end point and the control points follow it, whereas
// cairo_curve_to takes the end point last.
void setCairoPath(cairo_t* cr, const Path& path) {
  cairo_new_path(cr);
  // Cairo has no quadratic curve, and converting one needs the point where it begins, so the
  // current point is followed here along with the start of the subpath.
  Point current;
  Point start;
  for (const Path::Element& e : path.elements()) {
    const Point* p = e.points;
    switch (e.type) {
      case Path::ElementType::MoveTo:
        cairo_move_to(cr, p[0].x, p[0].y);
        current = start = p[0];
        break;
      case Path::ElementType::LineTo:
        cairo_line_to(cr, p[0].x, p[0].y);
        current = p[0];
        break;
      case Path::ElementType::QuadCurveTo: {
        // The cubic with the same curve: controls two thirds of the way to the quad's control.
        Point c1{current.x + 2.0 / 3 * (p[1].x - current.x), current.y + 2.0 / 3 * (p[1].y - current.y)};
        // A quad from (0, 0) with control (3, 6) to (6, 0) gets the controls (2, 4) and (4, 4).
        Point c2{p[0].x + 2.0 / 3 * (p[1].x - p[0].x), p[0].y + 2.0 / 3 * (p[1].y - p[0].y)};
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p[0].x, p[0].y);
        current = p[0];
        break;
      }
      case Path::ElementType::CurveTo:
        cairo_curve_to(cr, p[1].x, p[1].y, p[2].x, p[2].y, p[0].x, p[0].y);
        current = p[0];
        break;
      case Path::ElementType::Close:
        cairo_close_path(cr);
        // Closing moves the current point back to the start of the subpath, as cairo does, so a
        // quad that follows directly is converted from there.
        current = start;
        break;
    }
  }
}

PangoFontDescription* newFontDescription(const Font& font) {
  PangoFontDescription* description = pango_font_description_new();
  // Pango copies the family name, so the string need not outlive the call.
  pango_font_description_set_family(description, font.family().c_str());
  pango_font_description_set_weight(description,
                                    font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description,
                                   font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Points are user units of the cairo context: an absolute size needs no resolution.
  pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
  return description;
}

namespace {

PangoContext* makePangoContext() {
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting would fit glyph shapes and advances to the pixel grid, and a text's measured width
  // would then change with the scale.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  // The context keeps its own copy of the options, so this one can go.
  cairo_font_options_destroy(options);
  // Rounding each glyph position to whole units would add up over a line and undo the unhinted
  // metrics set above.
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

// The context of the thread's layouts; released when the thread ends.
struct ThreadPangoContext {
  ThreadPangoContext() : context(makePangoContext()) {}
  // A copy would release the same reference a second time in its destructor.
  ThreadPangoContext(const ThreadPangoContext&) = delete;
  ThreadPangoContext& operator=(const ThreadPangoContext&) = delete;
  // Gives up the holder's own reference; a layout that still holds one keeps the context alive.
  ~ThreadPangoContext() { g_object_unref(context); }
  PangoContext* context;
};

}  // namespace

PangoContext* newPangoContext() {
  // Every layout of a thread shares one context (the font map behind it is the thread's too):
  // making a context and its font options costs more than laying out a short text.
  thread_local ThreadPangoContext shared;
  // The holder keeps its own reference, so a caller's unref does not free the context while the
  // thread still uses it.
  return static_cast<PangoContext*>(g_object_ref(shared.context));
}

}  // namespace ui::detail
