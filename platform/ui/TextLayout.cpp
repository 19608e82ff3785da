/*
 * Lays out styled text with Pango, answers questions about its size, lines, hit points and ranges,
 * and paints it with Cairo. Setters store a value and drop the built state; the next query or
 * painting calls impl(), which rebuilds it and keeps it until another setter drops it. The text
 * colour is read at painting and needs no rebuild. Callers count in points and UTF-16 units, Pango
 * in its own units and UTF-8 bytes; the index maps in Impl translate between the two. Measuring,
 * hit testing and painting read the same kept lines, so they agree on what is visible.
 */
#include "ui/TextLayout.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ui/CairoSupport.h"
#include "ui/GraphicsContext.h"
#include "ui/TextAttachment.h"

namespace ui {
namespace {

// Pango measures in integers, 1024 to the point, so 1.5 points are 1536 units.
constexpr double kScale = PANGO_SCALE;

int units(double points) { return static_cast<int>(std::lround(points * kScale)); }
double points(int units) { return units / kScale; }

guint16 channel(double component) {
  return static_cast<guint16>(std::lround(std::clamp(component, 0.0, 1.0) * 65535));
}

// The list takes ownership of the attribute, so callers must not free it. Start and end are byte
// offsets into the text, the end exclusive.
void insertAttribute(PangoAttrList* list, PangoAttribute* attribute, size_t start, size_t end) {
  attribute->start_index = static_cast<guint>(start);
  attribute->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attribute);
}

bool isTruncating(LineBreakMode mode) {
  return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
         mode == LineBreakMode::TruncateMiddle;
}

// One laid-out line, measured in points from the layout's top-left. The line pointer is borrowed
// from the PangoLayout and is no longer usable once that layout's text or settings change; the
// numbers stay usable.
struct LineBox {
  PangoLayoutLine* line = nullptr;
  double x = 0;
  double top = 0;
  double height = 0;
  double width = 0;
  double baseline = 0;
};

// Reads the logical extents, which follow the font's line height and not the ink. The loop tests
// at its end because Pango has one line even for an empty text, so the result is not empty.
std::vector<LineBox> linesOf(PangoLayout* layout) {
  std::vector<LineBox> lines;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    LineBox box;
    box.line = pango_layout_iter_get_line_readonly(iter);
    box.x = points(logical.x);
    box.top = points(logical.y);
    box.height = points(logical.height);
    box.width = points(logical.width);
    box.baseline = points(pango_layout_iter_get_baseline(iter));
    lines.push_back(box);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return lines;
}

}  // namespace

// The state built from the settings. It owns one reference to the context and one to the layout,
// released together in the destructor, so copying is forbidden.
struct TextLayout::Impl {
  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (layout) g_object_unref(layout);
    if (context) g_object_unref(context);
  }

  // Both lookups clamp to the last entry, which stands for the end of the text, so an index past
  // the end maps to the end. They need the maps filled, as each has at least that entry after
  // impl().
  size_t byteAt(size_t utf16) const { return byteAtUtf16[std::min(utf16, byteAtUtf16.size() - 1)]; }
  size_t utf16At(size_t byte) const { return utf16AtByte[std::min(byte, utf16AtByte.size() - 1)]; }

  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;
  std::string shown;  // the text given to pango
  std::vector<size_t> byteAtUtf16;
  std::vector<size_t> utf16AtByte;
  std::vector<LineBox> lines;  // the kept lines
  int naturalLineCount = 0;    // lines before any limit
  Size size;
  bool empty = true;
  bool singleLineClip = false;  // one unbroken line cut at the width
  double clipWidth = 0;
  double xShift = 0;  // alignment of an unbroken line inside the width
  bool truncated = false;
};

TextLayout::TextLayout() = default;

TextLayout::TextLayout(std::string text, Font font)
    : attributed_(std::move(text)), font_(std::move(font)) {}

TextLayout::TextLayout(AttributedString text) : attributed_(std::move(text)) {}

// Only the settings are copied. The built state stays behind, and the copy lays its text out when
// first asked.
TextLayout::TextLayout(const TextLayout& other)
    : attributed_(other.attributed_),
      font_(other.font_),
      textColor_(other.textColor_),
      lineBreakMode_(other.lineBreakMode_),
      numberOfLines_(other.numberOfLines_),
      alignment_(other.alignment_),
      width_(other.width_),
      height_(other.height_),
      lineSpacing_(other.lineSpacing_) {}

TextLayout& TextLayout::operator=(const TextLayout& other) {
  if (this != &other) {
    // Copying into a temporary and moving it in replaces the old built state too, so no layout of
    // the former text survives.
    TextLayout copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;
TextLayout::~TextLayout() = default;

Size TextLayout::measure(const std::string& text, const Font& font, Size limit, LineBreakMode mode,
                         int numberOfLines) {
  TextLayout layout(text, font);
  layout.setLineBreakMode(mode);
  layout.setNumberOfLines(numberOfLines);
  return layout.sizeThatFits(limit);
}

// Estimates the size from the proportion of the widths, then steps down by half points. A 20-point
// font whose line is 130 wide, to fit 90, starts at 13.5 (20 * 90 / 130 = 13.8, rounded down to a
// half). At the minimum size it stops even if the line is still too wide; a width of zero or less
// returns the font unchanged.
Font TextLayout::fontShrunkToFit(const Font& font, double width, double minimumSize,
                                 const std::function<double(const Font&)>& lineWidth) {
  const double natural = lineWidth(font);
  if (width <= 0 || natural <= width) return font;
  // The floor never exceeds the font's own size, which the clamp below requires of its bounds.
  const double floor = std::min(font.pointSize(), std::max(1.0, minimumSize));
  // The size the widths' proportion gives, in half points, then down until the line fits.
  double size = std::clamp(std::floor(font.pointSize() * width / natural * 2) / 2, floor, font.pointSize());
  Font fitted = font.withSize(size);
  while (size > floor && lineWidth(fitted) > width) {
    size = std::max(floor, size - 0.5);
    fitted = font.withSize(size);
  }
  return fitted;
}

const std::string& TextLayout::text() const { return attributed_.string(); }

void TextLayout::setText(std::string text) {
  attributed_ = AttributedString(std::move(text));
  invalidate();
}

void TextLayout::setAttributedText(AttributedString text) {
  attributed_ = std::move(text);
  invalidate();
}

void TextLayout::setFont(Font font) {
  font_ = std::move(font);
  invalidate();
}

void TextLayout::setTextColor(Color color) {
  textColor_ = color;  // painting reads it; the layout stays
}

void TextLayout::setLineBreakMode(LineBreakMode mode) {
  if (mode == lineBreakMode_) return;
  lineBreakMode_ = mode;
  invalidate();
}

void TextLayout::setNumberOfLines(int lines) {
  // Negative counts become 0, which means no limit on the lines.
  lines = std::max(lines, 0);
  if (lines == numberOfLines_) return;
  numberOfLines_ = lines;
  invalidate();
}

void TextLayout::setAlignment(TextAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  invalidate();
}

void TextLayout::setWidth(double width) {
  // An unchanged value keeps the built layout, so asking sizeThatFits again with the same limit
  // costs nothing.
  if (width == width_) return;
  width_ = width;
  invalidate();
}

void TextLayout::setHeight(double height) {
  if (height == height_) return;
  height_ = height;
  invalidate();
}

void TextLayout::setLineSpacing(double spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  invalidate();
}

void TextLayout::invalidate() { impl_.reset(); }

namespace {
// Process-wide totals of layouts built and bytes given to them. Relaxed order is enough because no
// other data depends on them.
std::atomic<uint64_t> gLayoutsMade{0};
std::atomic<uint64_t> gBytesLaidOut{0};
}  // namespace

uint64_t TextLayout::layoutsMade() { return gLayoutsMade.load(std::memory_order_relaxed); }
uint64_t TextLayout::bytesLaidOut() { return gBytesLaidOut.load(std::memory_order_relaxed); }

// Builds the state on first use: valid text, index maps, attributes, limits, natural lines, then
// the cut to the kept lines. Attributes need the maps and the cut needs the natural lines, so the
// order matters. impl_ is set at the very end; nothing called before that may go through impl(),
// or it would start building again.
TextLayout::Impl& TextLayout::impl() const {
  if (impl_) return *impl_;
  gLayoutsMade.fetch_add(1, std::memory_order_relaxed);
  auto impl = std::make_unique<Impl>();
  const std::string& source = attributed_.string();
  gBytesLaidOut.fetch_add(source.size(), std::memory_order_relaxed);
  impl->shown = source;
  // Pango needs valid UTF-8. The repaired text can differ in length from the source, so the maps
  // below are built from the repaired one.
  if (!g_utf8_validate(source.data(), static_cast<gssize>(source.size()), nullptr)) {
    gchar* valid = g_utf8_make_valid(source.data(), static_cast<gssize>(source.size()));
    impl->shown = valid;
    g_free(valid);
  }
  const std::string& text = impl->shown;
  impl->empty = text.empty();

  // Index maps between UTF-8 bytes and UTF-16 units.
  impl->utf16AtByte.assign(text.size() + 1, 0);
  size_t utf16 = 0;
  for (size_t byte = 0; byte < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[byte]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    length = std::min(length, text.size() - byte);
    for (size_t i = 0; i < length; ++i) impl->utf16AtByte[byte + i] = utf16;
    for (size_t i = 0; i < (length == 4 ? 2u : 1u); ++i) impl->byteAtUtf16.push_back(byte);
    utf16 += length == 4 ? 2 : 1;
    byte += length;
  }
  impl->utf16AtByte[text.size()] = utf16;
  impl->byteAtUtf16.push_back(text.size());

  impl->context = detail::newPangoContext();
  PangoLayout* layout = impl->layout = pango_layout_new(impl->context);
  PangoFontDescription* description = detail::newFontDescription(font_);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);

  PangoAttrList* attributes = pango_attr_list_new();
  for (const AttributedString::Run& run : attributed_.runs()) {
    // Runs are counted in UTF-16 units, Pango's attributes in bytes.
    size_t start = impl->byteAt(run.range.location), end = impl->byteAt(run.range.end());
    const TextAttributes& a = run.attributes;
    if (a.font) {
      PangoFontDescription* runFont = detail::newFontDescription(*a.font);
      insertAttribute(attributes, pango_attr_font_desc_new(runFont), start, end);
      pango_font_description_free(runFont);
    }
    if (a.foregroundColor) {
      const Color& c = *a.foregroundColor;
      insertAttribute(attributes, pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue)), start, end);
      // Pango reads an alpha of 0 as not set, so a fully transparent colour is given the smallest
      // alpha above it.
      insertAttribute(attributes, pango_attr_foreground_alpha_new(std::max<guint16>(channel(c.alpha), 1)), start, end);
    }
    if (a.backgroundColor && !a.backgroundColor->isClear()) {
      const Color& c = *a.backgroundColor;
      insertAttribute(attributes, pango_attr_background_new(channel(c.red), channel(c.green), channel(c.blue)), start, end);
      insertAttribute(attributes, pango_attr_background_alpha_new(channel(c.alpha)), start, end);
    }
    if (auto attachment = TextAttachment::fromAttributes(a)) {
      // The run keeps the box the attachment asks for; its picture is painted over it.
      PangoRectangle box{0, -units(attachment->ascent), units(attachment->width),
                         units(attachment->ascent + attachment->descent)};
      insertAttribute(attributes, pango_attr_shape_new(&box, &box), start, end);
    }
    if (a.underline && *a.underline != UnderlineStyle::None) {
      PangoUnderline style = *a.underline == UnderlineStyle::Double ? PANGO_UNDERLINE_DOUBLE : PANGO_UNDERLINE_SINGLE;
      insertAttribute(attributes, pango_attr_underline_new(style), start, end);
      if (a.underlineColor) {
        const Color& c = *a.underlineColor;
        insertAttribute(attributes, pango_attr_underline_color_new(channel(c.red), channel(c.green), channel(c.blue)), start, end);
      }
    }
  }
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);

  // Zero, negative and infinite limits all count as no limit.
  const bool limitedWidth = std::isfinite(width_) && width_ > 0;
  const bool limitedHeight = std::isfinite(height_) && height_ > 0;
  // This one line gets no width in Pango, which would wrap it. The cut and the alignment are done
  // here instead, through clipWidth and xShift.
  impl->singleLineClip = limitedWidth && lineBreakMode_ == LineBreakMode::Clip && numberOfLines_ == 1;
  impl->clipWidth = limitedWidth ? width_ : 0;
  if (limitedWidth && !impl->singleLineClip) pango_layout_set_width(layout, units(width_));
  // Other modes break between words, and inside a word only when it is wider than the line.
  pango_layout_set_wrap(layout, lineBreakMode_ == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
  switch (alignment_) {
    case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case TextAlignment::Justified: pango_layout_set_justify(layout, TRUE); break;
    case TextAlignment::Left:
    case TextAlignment::Natural: break;
  }
  // Otherwise Pango would take each paragraph's direction from its text and swap left and right
  // alignment for right-to-left ones.
  pango_layout_set_auto_dir(layout, FALSE);
  // A paragraph spacing of the text wins over the layout's.
  pango_layout_set_spacing(layout, units(attributed_.lineSpacing().value_or(lineSpacing_)));
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));

  // How many of the natural lines are kept: the number of lines asked for and the whole lines
  // that fit the height, at least one.
  std::vector<LineBox> lines = linesOf(layout);
  impl->naturalLineCount = static_cast<int>(lines.size());
  size_t kept = lines.size();
  if (numberOfLines_ > 0) kept = std::min(kept, static_cast<size_t>(numberOfLines_));
  if (limitedHeight) {
    size_t fitting = 0;
    while (fitting < kept && lines[fitting].top + lines[fitting].height <= height_ + 1e-6) ++fitting;
    kept = std::max<size_t>(1, fitting);
  }
  if (kept < lines.size() && limitedWidth && isTruncating(lineBreakMode_)) {
    // The last kept line ends its paragraph's text: the paragraph is cut after it and later
    // paragraphs are dropped. When the paragraph would end on that line anyway, an ellipsis is
    // added to show that text follows.
    const LineBox& lastLine = lines[kept - 1];
    size_t lineStart = static_cast<size_t>(lastLine.line->start_index);
    size_t lineEnd = lineStart + static_cast<size_t>(lastLine.line->length);
    size_t paragraphEnd = impl->shown.find_first_of("\r\n", lineStart);
    if (paragraphEnd == std::string::npos) paragraphEnd = impl->shown.size();
    // With one line kept, "One\nTwo" is cut to "One" and gets the ellipsis here, since Pango would
    // find nothing too long. A paragraph that runs on past the line is left whole for Pango to
    // shorten.
    bool endsOnLine = paragraphEnd <= lineEnd;
    impl->shown.resize(paragraphEnd);
    if (endsOnLine) impl->shown += "\u2026";
    // The text is cut only at its end, so byte offsets before the cut still match the attributes
    // and the index maps.
    pango_layout_set_text(layout, impl->shown.data(), static_cast<int>(impl->shown.size()));
    // Setting the text made the old line pointers unusable; only this box's numbers may be read
    // until the lines are collected again.
    const LineBox& last = lines[kept - 1];
    // Half a line of slack lets the kept lines fit without making room for another: for two lines
    // of 20 the height is 50, where a third would need 60.
    pango_layout_set_height(layout, units(last.top + last.height * 1.5));
    pango_layout_set_ellipsize(layout, lineBreakMode_ == LineBreakMode::TruncateHead ? PANGO_ELLIPSIZE_START
                                       : lineBreakMode_ == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                         : PANGO_ELLIPSIZE_END);
    lines = linesOf(layout);
    kept = std::min(kept, lines.size());
  }
  lines.resize(kept);
  // Lines dropped for a limit count as truncation even in modes that show no ellipsis.
  impl->truncated = kept < static_cast<size_t>(impl->naturalLineCount) || pango_layout_is_ellipsized(layout);

  double width = 0;
  for (const LineBox& line : lines) width = std::max(width, line.width);
  if (impl->singleLineClip) {
    if (width > width_) impl->truncated = true;
    // A 60-point line in a width of 100 leaves 40 free: centred it shifts by 20, right-aligned by
    // 40. A line wider than the limit leaves nothing free, starts at the left edge and loses its
    // end.
    double free = std::max(0.0, width_ - width);
    impl->xShift = alignment_ == TextAlignment::Center ? free / 2 : alignment_ == TextAlignment::Right ? free : 0;
    width = std::min(width, width_);
  }
  impl->lines = std::move(lines);
  // Empty text keeps a size of zero although Pango gives it a line with a height.
  if (!impl->empty) impl->size = {width, impl->lines.back().top + impl->lines.back().height};
  impl_ = std::move(impl);
  return *impl_;
}

Size TextLayout::size() const { return impl().size; }

// The limit stays set afterwards, so later queries and painting use the layout that was measured.
Size TextLayout::sizeThatFits(Size limit) {
  setWidth(limit.width);
  setHeight(limit.height);
  return size();
}

// Width of the longest paragraph when nothing wraps: only line breaks in the text split it. The
// work is done on a copy, so the kept layout and its line pointers stay as they are.
double TextLayout::singleLineWidth() const {
  if (text().empty()) return 0;
  PangoLayout* copy = pango_layout_copy(impl().layout);
  pango_layout_set_width(copy, -1);
  pango_layout_set_height(copy, -1);
  pango_layout_set_ellipsize(copy, PANGO_ELLIPSIZE_NONE);
  // The full text is set again because a truncated layout holds a shortened one.
  pango_layout_set_text(copy, text().data(), static_cast<int>(text().size()));
  double width = 0;
  for (const LineBox& line : linesOf(copy)) width = std::max(width, line.width);
  g_object_unref(copy);
  return width;
}

int TextLayout::lineCount() const {
  const Impl& i = impl();
  // Pango's single line for an empty text is not counted.
  return i.empty ? 0 : static_cast<int>(i.lines.size());
}

double TextLayout::firstBaseline() const {
  const Impl& i = impl();
  // Empty text takes the baseline of that one line, so a caret or label can be placed before
  // anything is typed.
  return i.lines.empty() ? font_.ascender() : i.lines.front().baseline;
}

bool TextLayout::isTruncated() const { return impl().truncated; }

std::optional<size_t> TextLayout::characterIndexAtPoint(Point point) const {
  const Impl& i = impl();
  // Pango still holds the lines dropped for a limit; checking against the kept height keeps them
  // from being hit.
  if (i.empty || point.y < 0 || point.y >= i.size.height) return std::nullopt;
  if (i.singleLineClip && (point.x < 0 || point.x >= i.clipWidth)) return std::nullopt;
  int index = 0, trailing = 0;
  // The shift is taken off because Pango knows nothing of it. A point beside the text of its line
  // is no hit. The trailing part is not used: the answer is the character under the point,
  // whichever half was hit.
  if (!pango_layout_xy_to_index(i.layout, units(point.x - i.xShift), units(point.y), &index, &trailing)) {
    return std::nullopt;
  }
  return i.utf16At(static_cast<size_t>(index));
}

// Gives at most one rectangle per kept line, spanning the leftmost to the rightmost part of the
// range there. In mixed-direction text, parts at 10 to 30 and 50 to 60 give one rectangle from 10
// to 60, including what lies between.
std::vector<Rect> TextLayout::rectsForRange(TextRange range) const {
  const Impl& i = impl();
  std::vector<Rect> rects;
  if (i.empty || range.length == 0) return rects;
  size_t from = i.byteAt(range.location), to = i.byteAt(range.end());
  for (const LineBox& box : i.lines) {
    size_t lineStart = static_cast<size_t>(box.line->start_index);
    size_t lineEnd = lineStart + static_cast<size_t>(box.line->length);
    // The range is limited to the line because Pango extends the result to the layout's edge for
    // indexes outside it.
    size_t start = std::max(from, lineStart), end = std::min(to, lineEnd);
    if (start >= end) continue;
    int* ranges = nullptr;
    int count = 0;
    pango_layout_line_get_x_ranges(box.line, static_cast<int>(start), static_cast<int>(end), &ranges, &count);
    double x0 = 0, x1 = 0;
    for (int r = 0; r < count; ++r) {
      // These positions already count from the layout's left edge, so box.x is not added, only the
      // shift Pango does not know.
      double a = points(ranges[2 * r]) + i.xShift, b = points(ranges[2 * r + 1]) + i.xShift;
      x0 = r == 0 ? a : std::min(x0, a);
      x1 = r == 0 ? b : std::max(x1, b);
    }
    g_free(ranges);
    if (i.singleLineClip) {
      // A part wholly beyond the cut shrinks to zero width here and yields no rectangle.
      x0 = std::clamp(x0, 0.0, i.clipWidth);
      x1 = std::clamp(x1, 0.0, i.clipWidth);
    }
    if (count > 0 && x1 > x0) rects.push_back(Rect::make(x0, box.top, x1 - x0, box.height));
  }
  return rects;
}

Rect TextLayout::boundingRectForRange(TextRange range) const {
  // A range that shows nothing returns this null rectangle.
  Rect result = Rect::null();
  for (const Rect& rect : rectsForRange(range)) result = result.unionWith(rect);
  return result;
}

std::optional<std::string> TextLayout::linkAtPoint(Point point) const {
  std::optional<size_t> index = characterIndexAtPoint(point);
  if (!index) return std::nullopt;
  // The index is in UTF-16 units, as the attributed text counts its runs.
  return attributed_.attributesAt(*index).link;
}

void TextLayout::draw(GraphicsContext& context, Point origin) const {
  context.drawTextLayout(*this, origin);
}

void TextLayout::paint(detail::CairoHandle& handle, Point origin) const {
  const Impl& i = impl();
  if (i.empty) return;
  cairo_t* cr = handle.cr;
  cairo_save(cr);
  cairo_translate(cr, origin.x, origin.y);
  if (i.singleLineClip) {
    // Only the sides are cut. The clip reaches one line height above and below, so accents and
    // descenders that leave the line box are still painted.
    cairo_rectangle(cr, 0, -i.size.height, i.clipWidth, 3 * i.size.height);
    cairo_clip(cr);
  }
  // Colours the text that has no foreground attribute of its own, which is why a new text colour
  // needs no new layout.
  cairo_set_source_rgba(cr, textColor_.red, textColor_.green, textColor_.blue, textColor_.alpha);
  // Painting line by line leaves out the lines dropped for a limit, which painting the whole Pango
  // layout would show.
  for (const LineBox& box : i.lines) {
    cairo_move_to(cr, i.xShift + box.x, box.baseline);
    pango_cairo_show_layout_line(cr, box.line);
  }
  // The pictures of attachments, each in its character's box on its line.
  for (const AttributedString::Run& run : attributed_.runs()) {
    auto attachment = TextAttachment::fromAttributes(run.attributes);
    cairo_surface_t* surface = attachment && attachment->image ? detail::surfaceOf(*attachment->image) : nullptr;
    if (!surface) continue;
    const double imageWidth = cairo_image_surface_get_width(surface);
    const double imageHeight = cairo_image_surface_get_height(surface);
    if (imageWidth <= 0 || imageHeight <= 0) continue;
    // Goes unit by unit, since neighbouring attachments can share a run and each needs its own
    // picture.
    for (size_t unit = run.range.location; unit < run.range.end(); ++unit) {
      for (const Rect& rect : rectsForRange(TextRange{unit, 1})) {
        // The picture stands on its line's baseline, which the rectangle does not carry, so the
        // line is looked up by its top; the rectangle's bottom is the fallback.
        double baseline = rect.maxY();
        for (const LineBox& box : i.lines)
          if (rect.y() >= box.top - 1e-6 && rect.y() < box.top + box.height) baseline = box.baseline;
        // With the baseline at 30, ascent 12 and descent 4, the cell runs from 18 to 34 before the
        // insets shrink it.
        const Rect cell = Rect::make(rect.x(), baseline - attachment->ascent, attachment->width,
                                     attachment->ascent + attachment->descent)
                              .inset(attachment->contentInsets);
        if (cell.width() <= 0 || cell.height() <= 0) continue;
        // The smaller ratio keeps the proportions: a 40 by 16 image in a 20 by 16 cell is scaled
        // by 0.5 to 20 by 8 and moved down 4 to sit in the middle.
        const double scale = std::min(cell.width() / imageWidth, cell.height() / imageHeight);
        // Saved for each picture, so its scale does not carry over to the next.
        cairo_save(cr);
        cairo_translate(cr, cell.x() + (cell.width() - imageWidth * scale) / 2,
                        cell.y() + (cell.height() - imageHeight * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
      }
    }
  }
  cairo_restore(cr);
}

}  // namespace ui
