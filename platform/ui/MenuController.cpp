#include "ui/MenuController.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace ui {

namespace {
constexpr double kItemPadding = 12;

void post(const char* name) { base::NotificationCenter::defaultCenter().post(name, &MenuController::shared()); }
}  // namespace

MenuController& MenuController::shared() {
  static MenuController menu;
  return menu;
}

void MenuController::setTargetRect(const Rect& rect, View* view) {
  targetRect_ = rect;
  targetView_ = view;
}

void MenuController::setMenuVisible(bool visible, bool animated) {
  if (visible == visible_) return;
  if (visible && (!targetView_ || visibleItems().empty())) return;
  if (visible) {
    post(kWillShowNotification);
    visible_ = true;
    post(kDidShowNotification);
  } else {
    post(kWillHideNotification);
    visible_ = false;
    targetView_ = nullptr;
    post(kDidHideNotification);
  }
}

MenuResponder* MenuController::responder() const {
  for (View* view = targetView_; view; view = view->superview())
    if (auto* found = dynamic_cast<MenuResponder*>(view)) return found;
  return nullptr;
}

std::vector<MenuItem> MenuController::visibleItems() const {
  const MenuResponder* chain = responder();
  std::vector<MenuItem> shown;
  for (const auto& item : items_) {
    if (item.action || (!item.actionName.empty() && chain && chain->canPerformAction(item.actionName)))
      shown.push_back(item);
  }
  return shown;
}

double MenuController::menuWidth() const {
  double width = 0;
  Font font = Font::systemFont(14);
  for (const auto& item : visibleItems()) width += std::ceil(TextLayout::measure(item.title, font).width) + 2 * kItemPadding;
  return width;
}

Rect MenuController::menuFrame() const {
  if (!visible_ || !targetView_) return Rect::null();
  Rect target = targetView_->convertRectToView(targetRect_, nullptr);
  double width = menuWidth();
  double rootWidth = const_cast<View*>(targetView_)->rootView()->bounds().width();
  double x = std::clamp(target.midX() - width / 2, 0.0, std::max(0.0, rootWidth - width));
  double y = target.minY() - kArrowHeight - kItemHeight;
  if (y < 0) y = target.maxY() + kArrowHeight;
  return Rect::make(x, y, width, kItemHeight);
}

bool MenuController::performItem(const std::string& title) {
  if (!visible_) return false;
  const std::vector<MenuItem> shown = visibleItems();
  auto it = std::find_if(shown.begin(), shown.end(), [&](const MenuItem& item) { return item.title == title; });
  if (it == shown.end()) return false;
  // Hiding forgets the target, and with it the way to the responder.
  MenuResponder* performer = it->action ? nullptr : responder();
  setMenuVisible(false);
  if (it->action) {
    it->action();
  } else if (performer) {
    performer->performAction(it->actionName);
  }
  return true;
}

}  // namespace ui
