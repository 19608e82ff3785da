#pragma once
// A font as a value: a family, a point size and a weight. The system face is a sans that covers
// Chinese; named faces that are not installed fall back to it. Metrics are those of the text
// layouts that use the font.

#include <string>
#include <string_view>

namespace ui {

class Font {
 public:
  // The system font of 17 points.
  Font() = default;

  static Font systemFont(double size);
  static Font boldSystemFont(double size);
  static Font italicSystemFont(double size);
  // A face by its name, e.g. "Helvetica", "Helvetica-Bold", "Noto Sans CJK SC Bold": a trailing
  // "-Bold"/" Bold" (or "-Oblique"/"-Italic") picks the weight (style); a family that is not
  // installed falls back to the system family with the same weight.
  static Font named(std::string_view name, double size);

  // The family of the system face ("Noto Sans CJK SC").
  static const std::string& systemFamily();
  static bool isFamilyInstalled(std::string_view family);

  // The family actually used (after the fallback).
  const std::string& family() const { return family_; }
  // The name it was asked for (the family for system fonts).
  const std::string& name() const { return name_.empty() ? family_ : name_; }
  double pointSize() const { return pointSize_; }
  bool isBold() const { return bold_; }
  bool isItalic() const { return italic_; }
  Font withSize(double size) const;
  Font withBold(bool bold) const;

  // Distance from the top of a line to its baseline (positive).
  double ascender() const;
  // Distance from the baseline to the bottom of a line, negative as on the platform.
  double descender() const;
  // The height of one line of text in this font: ascender - descender.
  double lineHeight() const;

  // "Noto Sans CJK SC Bold 17" (a pango font description).
  std::string description() const;

  bool operator==(const Font&) const = default;

 private:
  std::string family_ = systemFamily();
  std::string name_;
  double pointSize_ = 17;
  bool bold_ = false;
  bool italic_ = false;
};

}  // namespace ui
