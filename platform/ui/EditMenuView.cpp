/*
 * Draws the shared menu in answer to MenuController's notifications. install subscribes once;
 * after that a show notification builds a fresh view with one button per item, and a hide
 * notification removes it. At most one view is held at a time, in shown(). Taps act on the
 * controller and don't touch the view directly.
 */
#include "ui/EditMenuView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/MenuController.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace ui {

namespace {

std::shared_ptr<EditMenuView>& shown() {
  static std::shared_ptr<EditMenuView> view;
  return view;
}

}  // namespace

void EditMenuView::install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Only its address matters: it identifies the observer, and being static it stays valid for the
  // whole process.
  static int owner;
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(&owner, MenuController::kDidShowNotification, nullptr,
                     [](const base::Notification&) { menuShown(); });
  center.addObserver(&owner, MenuController::kWillHideNotification, nullptr,
                     [](const base::Notification&) { menuHidden(); });
}

std::shared_ptr<EditMenuView> EditMenuView::current() { return shown(); }

EditMenuView::EditMenuView(const Rect& frame) : View(frame) { setBackgroundColor(Color::clear()); }

void EditMenuView::menuShown() {
  // A menu shown again replaces the earlier view. This comes before the checks below, so the old
  // view goes even when there is no window or frame to draw in.
  menuHidden();
  auto& menu = MenuController::shared();
  View* target = menu.targetView();
  Window* window = target ? target->window() : nullptr;
  const Rect frame = menu.menuFrame();
  if (!window || frame.isNull()) return;

  // The view covers the window, so that taps beside the bar reach touchesEnded.
  auto view = std::shared_ptr<EditMenuView>(new EditMenuView(window->bounds()));
  view->bar_ = std::make_shared<View>(frame);
  view->bar_->setBackgroundColor(Color::white(0.1, 0.9));
  view->bar_->layer()->setCornerRadius(kCornerRadius);
  view->bar_->setClipsToBounds(true);
  view->addSubview(view->bar_);
  // Each item as wide as its title, the menu's room beyond the titles shared out evenly.
  const Font font = Font::systemFont(kFontSize);
  const auto& items = menu.menuItems();
  std::vector<double> titles;
  double used = 0;
  for (const auto& item : items) {
    titles.push_back(std::ceil(TextLayout::measure(item.title, font).width));
    used += titles.back();
  }
  // In a bar 120 wide, titles of 30 and 50 leave 40, so each button gains 20 and they measure 50
  // and 70. Titles wider than the bar get no spare room, and the bar clips what runs over.
  const double spare = items.empty() ? 0 : std::max(0.0, frame.width() - used) / static_cast<double>(items.size());
  double x = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    const double width = titles[i] + spare;
    auto button = std::make_shared<Button>(Rect::make(x, 0, width, frame.height()));
    button->setTitle(item.title, ControlState::Normal);
    button->setTitleColor(Color::white(1), ControlState::Normal);
    button->titleLabel()->setFont(font);
    const std::string title = item.title;
    // The title is copied because the button may be tapped long after this loop's references have
    // ended.
    button->addTarget([title](Control&) { MenuController::shared().performItem(title); }, ControlEvents::TouchUpInside);
    view->bar_->addSubview(button);
    view->buttons_.push_back(button);
    x += width;
  }
  window->addSubview(view);
  shown() = view;
}

void EditMenuView::menuHidden() {
  if (auto view = shown()) {
    // Cleared before the removal, while the local pointer keeps the view alive until it has left
    // its superview.
    shown().reset();
    view->removeFromSuperview();
  }
}

void EditMenuView::touchesEnded(const TouchSet&, const Event&) {
  // A tap outside the bar.
  MenuController::shared().setMenuVisible(false, true);
}

}  // namespace ui
