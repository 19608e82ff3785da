/*
 * Places views by walking the constraint list once, with no solving: each constraint moves one
 * axis of its item's frame and writes the frame back at once. Later constraints therefore read the
 * positions left by earlier ones, both for the item itself and for siblings it refers to.
 */
#include "ui/LayoutConstraints.h"

#include <limits>

#include "ui/View.h"

namespace ui {

namespace {

bool horizontal(LayoutAttribute attribute) {
  return attribute == LayoutAttribute::Left || attribute == LayoutAttribute::Right ||
         attribute == LayoutAttribute::CenterX;
}

// The attribute of a rectangle.
double valueOf(const Rect& rect, LayoutAttribute attribute) {
  switch (attribute) {
    case LayoutAttribute::Left:
      return rect.minX();
    case LayoutAttribute::Right:
      return rect.maxX();
    case LayoutAttribute::Top:
      return rect.minY();
    case LayoutAttribute::Bottom:
      return rect.maxY();
    case LayoutAttribute::CenterX:
      return rect.midX();
    case LayoutAttribute::CenterY:
      return rect.midY();
  }
  return 0;
}

}  // namespace

void LayoutConstraints::add(View& item, LayoutAttribute attribute, const View& toItem, LayoutAttribute toAttribute,
                            double constant) {
  // Only addresses are stored, so both views must still exist whenever apply runs.
  constraints_.push_back({&item, attribute, &toItem, toAttribute, constant});
}

void LayoutConstraints::apply() const {
  constexpr double kUnlimited = std::numeric_limits<double>::infinity();
  std::vector<View*> sized;
  for (const auto& constraint : constraints_) {
    View& item = *constraint.item;
    Rect frame = item.frame();
    // An item is measured at its first constraint in this pass; its later constraints reuse that
    // size and change only the origin.
    bool fresh = true;
    for (View* done : sized) fresh = fresh && done != &item;
    if (fresh) {
      frame.size = item.sizeThatFits({kUnlimited, kUnlimited});
      sized.push_back(&item);
    }
    // The superview in its own bounds; a sibling by its frame.
    const Rect reference =
        constraint.toItem == item.superview() ? constraint.toItem->bounds() : constraint.toItem->frame();
    const double target = valueOf(reference, constraint.toAttribute) + constraint.constant;
    if (horizontal(constraint.attribute)) {
      // Distance from the frame's own origin to the attribute. With width 40 and CenterX it is 20,
      // so a target of 100 puts the origin at x = 80.
      const double offset = valueOf(Rect::make(0, 0, frame.width(), frame.height()), constraint.attribute);
      frame.origin.x = target - offset;
    } else {
      const double offset = valueOf(Rect::make(0, 0, frame.width(), frame.height()), constraint.attribute);
      frame.origin.y = target - offset;
    }
    item.setFrame(frame);
  }
}

}  // namespace ui
