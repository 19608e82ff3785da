/*
 * Gives every tag the same fixed grey through one shared instance; the stored dictionary has no
 * influence on the colour.
 */
#include "discover/samerealm/TagColorManager.h"

TagColorManager& TagColorManager::singleton() {
  static TagColorManager manager;
  return manager;
}

ui::Color TagColorManager::getTagColor(const std::string&) const { return getTagColor(); }

ui::Color TagColorManager::getTagColor() const { return ui::Color::rgb255(237, 237, 237); }

void TagColorManager::clearColorCache() {
  if (colorDict_.is_object()) colorDict_.clear();
}
