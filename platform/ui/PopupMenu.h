#pragma once
// A pop-up menu: a small list of items (a title, an optional picture, left-aligned or centred)
// that opens from a rectangle of a view, below it or above it when there is no room below. A tap
// outside the list closes it; a tap on an item closes it and then runs the item's action. One
// menu is open at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Touch.h"
#include "ui/BackDismissible.h"
#include "ui/View.h"

namespace ui {

class Button;
class Image;

struct PopupMenuItem {
  std::string title{};
  std::shared_ptr<Image> image{};
  bool centred = false;
  int64_t tag = 0;
  // Gets the item that was picked.
  std::function<void(const PopupMenuItem&)> action{};
};

class PopupMenu : public View, public BackDismissible {
 public:
  static constexpr double kRowHeight = 40;
  static constexpr double kMinWidth = 120;
  static constexpr double kGap = 6;

  // Opens the menu from `fromRect` (in the view's bounds) over the view's window (or its root
  // view when it is in none); a menu already open closes first. Nothing opens without items.
  static std::shared_ptr<PopupMenu> showMenuInView(View& view, const Rect& fromRect,
                                                   std::vector<PopupMenuItem> items);
  // Closes the open menu without running anything.
  static void dismissMenu();
  // The open menu, or null.
  static std::shared_ptr<PopupMenu> current();

  const std::vector<PopupMenuItem>& items() const { return items_; }
  // The list's frame in the menu's (the covering view's) coordinates.
  Rect listFrame() const;
  const std::vector<std::shared_ptr<Button>>& itemButtons() const { return buttons_; }
  // What a tap on the item of that title does; false when there is none.
  bool pickItem(const std::string& title);
  // Escape: as a tap outside the list.
  bool dismissForBackKey() override;

  PopupMenu(const Rect& frame, std::vector<PopupMenuItem> items);

 protected:
  bool pointInside(Point point, const Event* event) const override { return true; }
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  void layOut(const Rect& anchor);
  void close();
  void pick(size_t index);

  std::vector<PopupMenuItem> items_;
  std::shared_ptr<View> list_;
  std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace ui
