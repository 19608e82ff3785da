#pragma once
// What the shared edit menu looks like while it shows: a dark rounded bar of its items where the
// menu stands, in the window of its target, over a clear layer of the whole window. A tap on an
// item performs it; a tap anywhere else hides the menu. The view comes and goes with the menu.

#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

class Button;

class EditMenuView : public View {
 public:
  static constexpr double kCornerRadius = 6;
  static constexpr double kFontSize = 14;

  // From now on the menu is drawn whenever it shows (once per process; further calls do nothing).
  static void install();
  // The view now drawing the menu, if any.
  static std::shared_ptr<EditMenuView> current();

  const std::shared_ptr<View>& bar() const { return bar_; }
  const std::vector<std::shared_ptr<Button>>& itemButtons() const { return buttons_; }

  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  explicit EditMenuView(const Rect& frame);
  static void menuShown();
  static void menuHidden();

  std::shared_ptr<View> bar_;
  std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace ui
