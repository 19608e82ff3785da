/*
 * Builds font values and measures them through Pango. The factories start from the default font
 * and change fields, named() checks the requested family against the installed ones, and the
 * metric getters lay out a sample line, then answer equal fonts from a cache shared by the whole
 * process. That cache and the set of installed families are each guarded by their own mutex.
 */
#include "ui/Font.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "ui/CairoSupport.h"

namespace ui {
namespace {

std::string lowercase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

struct Metrics {
  double ascender = 0;
  double descender = 0;
  double lineHeight = 0;
};

// Measured once per font with the same kind of layout that TextLayout uses, so the font's line
// height is the height of a laid-out line.
Metrics metricsOf(const Font& font) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, double, bool, bool>, Metrics> cache;
  // name_ is not part of the key: fonts asked for by different names that ended up with the same
  // family, size and style share one entry.
  auto key = std::make_tuple(font.family(), font.pointSize(), font.isBold(), font.isItalic());
  {
    std::lock_guard lock(mutex);
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
  }
  PangoContext* context = detail::newPangoContext();
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* description = detail::newFontDescription(font);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, "Ag", -1);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  Metrics metrics;
  metrics.ascender = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
  metrics.lineHeight = logical.height / double(PANGO_SCALE);
  metrics.descender = metrics.ascender - metrics.lineHeight;
  pango_font_description_free(description);
  g_object_unref(layout);
  g_object_unref(context);
  std::lock_guard lock(mutex);
  // The lock is not held while measuring, so two threads may measure the same font; emplace keeps
  // the first entry and both return their own result.
  cache.emplace(key, metrics);
  return metrics;
}

}  // namespace

const std::string& Font::systemFamily() {
  // Built on first use, so a Font created during static initialisation still finds its default
  // family.
  static const std::string family = "Noto Sans CJK SC";
  return family;
}

bool Font::isFamilyInstalled(std::string_view family) {
  static std::mutex mutex;
  static std::set<std::string> installed;
  std::lock_guard lock(mutex);
  if (installed.empty()) {
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
    for (int i = 0; i < count; ++i) installed.insert(lowercase(pango_font_family_get_name(families[i])));
    // Frees only the array; the families belong to the font map.
    g_free(families);
  }
  return installed.count(lowercase(family)) > 0;
}

Font Font::systemFont(double size) { return Font().withSize(size); }

Font Font::boldSystemFont(double size) { return systemFont(size).withBold(true); }

Font Font::italicSystemFont(double size) {
  Font font = systemFont(size);
  font.italic_ = true;
  return font;
}

Font Font::named(std::string_view name, double size) {
  Font font = systemFont(size);
  font.name_ = std::string(name);
  std::string family(name);
  // "Family-Style" as PostScript names write it, or "Family Style".
  size_t cut = family.rfind('-');
  std::string style;
  if (cut != std::string::npos) {
    // "Helvetica-Bold" splits into the family "Helvetica" and the style "bold".
    style = lowercase(family.substr(cut + 1));
    family.resize(cut);
  } else {
    for (std::string_view suffix : {" bold", " italic", " oblique"}) {
      if (endsWith(lowercase(family), suffix)) {
        style = std::string(suffix.substr(1));
        family.resize(family.size() - suffix.size());
        break;
      }
    }
  }
  // Substring search, so a style such as "boldoblique" sets both flags.
  font.bold_ = style.find("bold") != std::string::npos || style.find("heavy") != std::string::npos ||
               style.find("black") != std::string::npos;
  font.italic_ = style.find("italic") != std::string::npos || style.find("oblique") != std::string::npos;
  // If neither test succeeds, the system family from systemFont() stays and the parsed weight and
  // style still apply.
  if (isFamilyInstalled(family)) {
    font.family_ = family;
  } else if (isFamilyInstalled(name)) {
    font.family_ = std::string(name);  // a family whose own name has a dash
    // The supposed style was part of the family name, so the flags read from it are dropped.
    font.bold_ = font.italic_ = false;
  }
  return font;
}

Font Font::withSize(double size) const {
  Font font = *this;
  font.pointSize_ = size;
  return font;
}

Font Font::withBold(bool bold) const {
  Font font = *this;
  font.bold_ = bold;
  return font;
}

double Font::ascender() const { return metricsOf(*this).ascender; }
double Font::descender() const { return metricsOf(*this).descender; }
double Font::lineHeight() const { return metricsOf(*this).lineHeight; }

std::string Font::description() const {
  PangoFontDescription* description = detail::newFontDescription(*this);
  // Pango takes the size as an integer in 1/PANGO_SCALE points: 17 points become 17 * 1024 =
  // 17408.
  pango_font_description_set_size(description, static_cast<int>(pointSize_ * PANGO_SCALE));
  char* text = pango_font_description_to_string(description);
  std::string result = text;
  g_free(text);
  pango_font_description_free(description);
  return result;
}

}  // namespace ui
