#pragma once
// A small constraint layout for a view's subviews: each constrained view takes its fitting size,
// and its centre or edges are tied to an edge or centre of its superview or of a sibling, plus a
// constant. Constraints apply in the order they were added, so a view tied to a sibling comes
// after the sibling's own constraints.

#include <memory>
#include <vector>

namespace ui {

class View;

enum class LayoutAttribute { Left, Right, Top, Bottom, CenterX, CenterY };

struct LayoutConstraint {
  View* item = nullptr;
  LayoutAttribute attribute = LayoutAttribute::Left;
  // The item's superview or a sibling.
  const View* toItem = nullptr;
  LayoutAttribute toAttribute = LayoutAttribute::Left;
  double constant = 0;
};

class LayoutConstraints {
 public:
  // item.attribute = toItem.toAttribute + constant.
  void add(View& item, LayoutAttribute attribute, const View& toItem, LayoutAttribute toAttribute, double constant = 0);
  void removeAll() { constraints_.clear(); }
  const std::vector<LayoutConstraint>& constraints() const { return constraints_; }
  // Sizes every constrained view to fit and places it; a horizontal and a vertical attribute
  // each, the last constraint of an axis winning.
  void apply() const;

 private:
  std::vector<LayoutConstraint> constraints_;
};

}  // namespace ui
