/*
 * Builds a list of buttons on a transparent view that covers the window, and runs the action of
 * the item picked. showMenuInView closes the open menu, adds the new one to its host, lays it out
 * and then records it as current. Taps and pickItem both go through pick, which closes the menu
 * before the action runs; touches that no button takes reach touchesEnded and just close it.
 */
#include "ui/PopupMenu.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace ui {

namespace {

// A weak reference, so the record alone does not keep a menu alive once it has left its host.
std::weak_ptr<PopupMenu>& popupMenuOpen() {
  static std::weak_ptr<PopupMenu> open;
  return open;
}

}  // namespace

PopupMenu::PopupMenu(const Rect& frame, std::vector<PopupMenuItem> items)
    : View(frame), items_(std::move(items)) {
  setBackgroundColor(Color::clear());
}

std::shared_ptr<PopupMenu> PopupMenu::showMenuInView(View& view, const Rect& fromRect,
                                                     std::vector<PopupMenuItem> items) {
  // Comes before the empty check, so a call without items still closes the open menu.
  dismissMenu();
  if (items.empty()) return nullptr;
  View* host = view.window();
  if (!host) {
    host = &view;
    while (host->superview()) host = host->superview();
  }
  auto menu = std::make_shared<PopupMenu>(host->bounds(), std::move(items));
  host->addSubview(menu);
  // Layout cannot move into the constructor: the buttons capture weak_from_this, which is empty
  // until make_shared has finished.
  menu->layOut(view.convertRectToView(fromRect, host));
  popupMenuOpen() = menu;
  return menu;
}

void PopupMenu::dismissMenu() {
  if (auto menu = popupMenuOpen().lock()) menu->close();
}

std::shared_ptr<PopupMenu> PopupMenu::current() { return popupMenuOpen().lock(); }

Rect PopupMenu::listFrame() const { return list_ ? list_->frame() : Rect{}; }

void PopupMenu::layOut(const Rect& anchor) {
  const Font font = Font::systemFont(15);
  double width = kMinWidth;
  for (const auto& item : items_) {
    const double picture = item.image ? item.image->size().width + 8 : 0;
    width = std::max(width, TextLayout::measure(item.title, font).width + picture + 30);
  }
  const double height = kRowHeight * static_cast<double>(items_.size());
  const Rect area = bounds();
  double x = anchor.midX() - width / 2;
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not allow; a list too wide for the area stays 5 points from the left edge.
  x = std::clamp(x, area.x() + 5, std::max(area.x() + 5, area.maxX() - width - 5));
  double y = anchor.maxY() + kGap;
  // Three items are 120 high. In an area 480 high, an anchor from 400 to 440 puts the list at 446,
  // past the bottom, so it goes above at 274. If neither side has room, it stays below.
  if (y + height > area.maxY() && anchor.y() - kGap - height >= area.y()) y = anchor.y() - kGap - height;

  list_ = std::make_shared<View>(Rect::make(x, y, width, height));
  list_->setBackgroundColor(Color::white(0.15, 0.92));
  list_->layer()->setCornerRadius(5);
  list_->setClipsToBounds(true);
  addSubview(list_);

  for (size_t i = 0; i < items_.size(); ++i) {
    const PopupMenuItem& item = items_[i];
    auto button = std::make_shared<Button>(ButtonType::Custom,
                                           Rect::make(0, kRowHeight * static_cast<double>(i), width, kRowHeight));
    button->setTitle(item.title, ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    button->setTitleColor(Color::white(0.7), ControlState::Highlighted);
    button->titleLabel()->setFont(font);
    if (item.image) button->setImage(item.image, ControlState::Normal);
    button->setContentHorizontalAlignment(item.centred ? ControlContentHorizontalAlignment::Center
                                                       : ControlContentHorizontalAlignment::Left);
    if (!item.centred) button->setContentEdgeInsets({0, 12, 0, 12});
    button->setTag(item.tag);
    // A shared pointer here would form a cycle, as the menu owns its buttons and they own this
    // handler.
    std::weak_ptr<View> weakSelf = weak_from_this();
    button->addTarget(
        [weakSelf, i](Control&) {
          if (auto self = weakSelf.lock()) static_cast<PopupMenu&>(*self).pick(i);
        },
        ControlEvents::TouchUpInside);
    list_->addSubview(button);
    buttons_.push_back(button);
    if (i + 1 < items_.size()) {
      auto line = std::make_shared<View>(Rect::make(8, kRowHeight * static_cast<double>(i + 1) - 0.5, width - 16, 0.5));
      line->setBackgroundColor(Color::white(1, 0.2));
      list_->addSubview(line);
    }
  }
}

void PopupMenu::touchesEnded(const TouchSet&, const Event&) {
  // A tap that no item took lies outside the list.
  close();
}

bool PopupMenu::dismissForBackKey() {
  close();
  return true;
}

void PopupMenu::close() {
  // Removal may drop the last other owner, so this reference holds the menu until the function
  // returns.
  auto keep = shared_from_this();
  if (popupMenuOpen().lock().get() == this) popupMenuOpen().reset();
  removeFromSuperview();
}

void PopupMenu::pick(size_t index) {
  if (index >= items_.size()) return;
  // Copied because the menu and its items may be gone after close, while the action still needs
  // its item.
  const PopupMenuItem item = items_[index];
  close();
  if (item.action) item.action(item);
}

bool PopupMenu::pickItem(const std::string& title) {
  // With equal titles the first item is picked.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].title != title) continue;
    pick(i);
    return true;
  }
  return false;
}

}  // namespace ui
