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
  if (visible && (!targetView_ || items_.empty())) return;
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

double MenuController::menuWidth() const {
  double width = 0;
  Font font = Font::systemFont(14);
  for (const auto& item : items_) width += std::ceil(TextLayout::measure(item.title, font).width) + 2 * kItemPadding;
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
  auto it = std::find_if(items_.begin(), items_.end(), [&](const MenuItem& item) { return item.title == title; });
  if (it == items_.end()) return false;
  std::function<void()> action = it->action;
  setMenuVisible(false);
  if (action) action();
  return true;
}

}  // namespace ui
