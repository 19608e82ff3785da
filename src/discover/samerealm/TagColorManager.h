#pragma once
// The one colour service of the same-realm tags: every tag's background colour, by tag id.

#include <string>

#include "base/Json.h"
#include "ui/Color.h"

class TagColorManager {
 public:
  static TagColorManager& singleton();
  TagColorManager(const TagColorManager&) = delete;
  TagColorManager& operator=(const TagColorManager&) = delete;

  // The light grey (237, 237, 237) for every id; nothing is kept.
  ui::Color getTagColor(const std::string& tagId) const;
  ui::Color getTagColor() const;
  // Empties colorDict; the lists call it when they reload from their first entry.
  void clearColorCache();

  const base::Json& colorDict() const { return colorDict_; }
  void setColorDict(base::Json dict) { colorDict_ = std::move(dict); }

 private:
  TagColorManager() = default;
  base::Json colorDict_ = base::Json::object();
};
