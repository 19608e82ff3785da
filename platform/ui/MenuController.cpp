/*
 * Shows a row of command buttons over a target rectangle and runs the one tapped. A caller sets
 * the items and the target, then calls setMenuVisible(true), which draws a cover over the target's
 * window and watches for touches outside the row. Taps on items, outside touches and the back key
 * all end in setMenuVisible(false), which forgets the target, removes the cover and stops the
 * watch. The controller, the drawn view and the observer token are one per process.
 */
#include "ui/MenuController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/NotificationCenter.h"
#include "ui/BackDismissible.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TouchDispatcher.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {
constexpr double kItemPadding = 12;

void post(const char* name) { base::NotificationCenter::defaultCenter().post(name, &MenuController::shared()); }

double itemWidth(const std::string& title, const Font& font) {
  return std::ceil(TextLayout::measure(title, font).width) + 2 * kItemPadding;
}

// The drawn menu: a clear cover of the target's whole window holding a dark rounded row of the
// shown items. The cover takes only the back keys: a touch anywhere but on the row hides the menu
// as it comes down (see watchTouchesElsewhere) and goes on to what lies beneath, so a list under
// the menu scrolls at once.
class MenuCover : public View, public BackDismissible {
 public:
  using View::View;
  bool dismissForBackKey() override {
    MenuController::shared().setMenuVisible(false, true);
    return true;
  }
  View* hitTest(Point point, const Event* event) override {
    View* hit = View::hitTest(point, event);
    return hit == this ? nullptr : hit;
  }
};

std::shared_ptr<View>& drawnMenu() {
  static std::shared_ptr<View> view;
  return view;
}

void removeDrawnMenu() {
  // Moving the pointer out empties the shared slot before the view is removed, so anything that
  // runs during the removal finds no drawn menu.
  if (auto view = std::move(drawnMenu())) view->removeFromSuperview();
}

void stopWatchingTouches();

// While the menu shows, a touch coming down in its window outside its row hides the menu before
// the touch finds its view.
base::NotificationCenter::Token& touchWatch() {
  static base::NotificationCenter::Token token = 0;
  return token;
}

void stopWatchingTouches() {
  // Token 0 stands for no watch; clearing it as it is read makes a second call do nothing.
  if (auto token = std::exchange(touchWatch(), 0)) base::NotificationCenter::defaultCenter().removeObserver(token);
}

void watchTouchesElsewhere() {
  stopWatchingTouches();
  touchWatch() = base::NotificationCenter::defaultCenter().addObserver(
      TouchDispatcher::kTouchWillBeginNotification, [](const base::Notification& note) {
        const auto cover = drawnMenu();
        if (!cover || note.object != cover->superview() || cover->subviews().empty()) return;
        const Point point = cover->convertPointFromView(
            {note.userInfo.value("x", 0.0), note.userInfo.value("y", 0.0)}, nullptr);
        if (cover->subviews().front()->frame().contains(point)) return;
        MenuController::shared().setMenuVisible(false, true);
      });
}

// Puts the shown items over the target's window (a target outside a window shows none).
void showDrawnMenu(MenuController& menu) {
  removeDrawnMenu();
  auto* window = dynamic_cast<Window*>(menu.targetView()->rootView());
  if (!window) return;
  watchTouchesElsewhere();
  const Font font = Font::systemFont(14);
  auto cover = std::make_shared<MenuCover>(window->bounds());
  cover->setBackgroundColor(Color::clear());
  auto bar = std::make_shared<View>(menu.menuFrame());
  bar->setBackgroundColor(Color::rgb(0.13, 0.13, 0.13, 0.92));
  bar->layer()->setCornerRadius(6);
  bar->setClipsToBounds(true);
  double x = 0;
  for (const auto& item : menu.visibleItems()) {
    const double width = itemWidth(item.title, font);
    auto button = std::make_shared<Button>(Rect::make(x, 0, width, MenuController::kItemHeight));
    button->setTitle(item.title, ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    button->setTitleColor(Color::lightGray(), ControlState::Highlighted);
    button->titleLabel()->setFont(font);
    // The button keeps the title, not the item, and performItem() looks the item up again on the
    // tap.
    button->addTarget([title = item.title](Control&) { MenuController::shared().performItem(title); },
                      ControlEvents::TouchUpInside);
    bar->addSubview(button);
    x += width;
  }
  cover->addSubview(bar);
  window->addSubview(cover);
  drawnMenu() = std::move(cover);
}

}  // namespace

MenuController& MenuController::shared() {
  static MenuController menu;
  return menu;
}

void MenuController::setTargetRect(const Rect& rect, View* view) {
  targetRect_ = rect;
  targetView_ = view;
  targetOwner_ = view ? view->weak_from_this() : std::weak_ptr<View>();
  // Records whether a shared pointer owned the view at this moment. Without it, targetView() could
  // not tell a view that has gone from one that was never shared, as both have an expired owner.
  targetShared_ = !targetOwner_.expired();
}

View* MenuController::targetView() const {
  if (targetShared_ && targetOwner_.expired()) return nullptr;
  return targetView_;
}

void MenuController::setMenuVisible(bool visible, bool animated) {
  if (visible == visible_) return;
  // Checked before any notification, so a refused show posts nothing.
  if (visible && (!targetView() || visibleItems().empty())) return;
  if (visible) {
    post(kWillShowNotification);
    // Set before drawing, because menuFrame() returns a null rectangle while the menu is hidden.
    visible_ = true;
    showDrawnMenu(*this);
    post(kDidShowNotification);
  } else {
    // Observers of this post still find the menu marked visible; by the last post it is hidden and
    // its target forgotten.
    post(kWillHideNotification);
    visible_ = false;
    targetView_ = nullptr;
    targetOwner_.reset();
    targetShared_ = false;
    removeDrawnMenu();
    stopWatchingTouches();
    post(kDidHideNotification);
  }
}

MenuResponder* MenuController::responder() const {
  for (View* view = targetView(); view; view = view->superview())
    if (auto* found = dynamic_cast<MenuResponder*>(view)) return found;
  return nullptr;
}

std::vector<MenuItem> MenuController::visibleItems() const {
  const MenuResponder* chain = responder();
  std::vector<MenuItem> shown;
  for (const auto& item : items_) {
    // An item with its own action shows without asking the responder, and its actionName is
    // ignored.
    if (item.action || (!item.actionName.empty() && chain && chain->canPerformAction(item.actionName)))
      shown.push_back(item);
  }
  return shown;
}

double MenuController::menuWidth() const {
  double width = 0;
  Font font = Font::systemFont(14);
  for (const auto& item : visibleItems()) width += itemWidth(item.title, font);
  return width;
}

Rect MenuController::menuFrame() const {
  View* targetView = this->targetView();
  if (!visible_ || !targetView) return Rect::null();
  Rect target = targetView->convertRectToView(targetRect_, nullptr);
  double width = menuWidth();
  double rootWidth = targetView->rootView()->bounds().width();
  // Centres the row on the target but keeps it inside the root: with a root 320 wide, a row of 200
  // and a target centred at 290, x goes from 190 to 120. The inner max keeps the upper bound at 0
  // when the row is wider than the root, as std::clamp needs ordered bounds.
  double x = std::clamp(target.midX() - width / 2, 0.0, std::max(0.0, rootWidth - width));
  // A target from y 30 to 50 gives 30 - 10 - 36 = -16, so the row goes below it, at 60.
  double y = target.minY() - kArrowHeight - kItemHeight;
  if (y < 0) y = target.maxY() + kArrowHeight;
  return Rect::make(x, y, width, kItemHeight);
}

bool MenuController::performItem(const std::string& title) {
  if (!visible_) return false;
  // A copy of the shown items, so the chosen one stays valid even if hiding or its action replaces
  // the menu's items. Among equal titles the first is run.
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
