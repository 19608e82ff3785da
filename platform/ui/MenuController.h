#pragma once
// The edit menu: a row of commands (copy, delete, forward ...) shown over a target rectangle of
// a view. One menu serves the process; performing an item hides it. An item either carries its
// own action, or names an action that the responder performs: the first view from the target
// up through its superviews that is a MenuResponder decides whether such an item shows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

class View;

struct MenuItem {
  std::string title;
  // Run on a tap when set.
  std::function<void()> action;
  // Without an action of its own: the responder's action this item stands for. The item shows
  // only while the responder can perform it.
  std::string actionName = {};
};

class MenuResponder {
 public:
  virtual ~MenuResponder() = default;
  // Whether an item naming this action shows.
  virtual bool canPerformAction(const std::string& actionName) const { return false; }
  virtual void performAction(const std::string& actionName) {}
};

class MenuController {
 public:
  static constexpr const char* kWillShowNotification = "MenuControllerWillShowMenu";
  static constexpr const char* kDidShowNotification = "MenuControllerDidShowMenu";
  static constexpr const char* kWillHideNotification = "MenuControllerWillHideMenu";
  static constexpr const char* kDidHideNotification = "MenuControllerDidHideMenu";
  static constexpr double kItemHeight = 36;
  // The gap between the menu's arrow and the target.
  static constexpr double kArrowHeight = 10;

  static MenuController& shared();

  // The items as set; visibleItems() are those the menu shows.
  const std::vector<MenuItem>& menuItems() const { return items_; }
  void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
  // The items with an action of their own, and the named ones the responder can perform, in
  // the order set.
  std::vector<MenuItem> visibleItems() const;
  // The first MenuResponder from the target view up; null without one.
  MenuResponder* responder() const;

  // The rectangle (in the view's bounds) the menu points at. The view is not owned; hiding the
  // menu forgets it. A view held by a shared pointer is held weakly: once it goes, the menu has no
  // target (and no responder), as if it had been forgotten.
  void setTargetRect(const Rect& rect, View* view);
  Rect targetRect() const { return targetRect_; }
  View* targetView() const;

  bool isMenuVisible() const { return visible_; }
  // Showing needs a target and at least one visible item.
  void setMenuVisible(bool visible, bool animated = false);

  // Where the menu stands in root coordinates: above the target, or below it when there is no
  // room above; null while hidden.
  Rect menuFrame() const;

  // What a tap on an item does: hides the menu, then runs the item's action or has the
  // responder perform it. False when the menu is hidden or shows no such item.
  bool performItem(const std::string& title);

 private:
  MenuController() = default;
  double menuWidth() const;

  std::vector<MenuItem> items_;
  Rect targetRect_ = Rect::null();
  View* targetView_ = nullptr;
  // targetView_'s owner, when a shared pointer holds it.
  std::weak_ptr<View> targetOwner_;
  bool targetShared_ = false;
  bool visible_ = false;
};

}  // namespace ui
