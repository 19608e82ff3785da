#pragma once
// The search bar of every searchable list: the platform's bar with its own background replaced by
// a flat light grey.

#include "ui/SearchBar.h"

class MySearchBar : public ui::SearchBar {
 public:
  static constexpr double kBackgroundHeight = 44;

  explicit MySearchBar(const ui::Rect& frame = ui::Rect::make(0, 0, 320, kDefaultHeight));

  // Hides and removes the platform's background and puts a plain one (screen wide, 44 high,
  // RGB 230, 231, 232) at the back of the bar.
  void changeBarTextfieldWithColor();
};
