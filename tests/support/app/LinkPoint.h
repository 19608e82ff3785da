#pragma once
// Where a finger finds a text's first web link: a point of the label, in the window, on which
// the label reads a link span (the grid it walks is fine enough for a line of 14–16 point text).

#include "ui/Geometry.h"
#include "ui/LinkTextLabel.h"

namespace test {

inline bool pointOfLink(const ui::LinkTextLabel& label, ui::Point* point) {
  const ui::Rect bounds = label.bounds();
  for (double y = 2; y < bounds.height(); y += 4) {
    for (double x = 2; x < bounds.width(); x += 4) {
      const auto* span = label.spanAtPoint({x, y});
      if (span != nullptr && span->kind == ui::LinkTextKind::Link) {
        *point = label.convertPointToView({x, y}, nullptr);
        return true;
      }
    }
  }
  return false;
}

}  // namespace test
