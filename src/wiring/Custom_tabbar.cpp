/*
 * Draws the app's own tab bar in place of the platform's and keeps its buttons, badges and sliding
 * in step with the tab controller. One shared instance is made on first request under a mutex.
 * viewDidLoad builds the bar and fills two parallel lists, buttons and badges, both indexed by
 * tab; the methods that take an index check it against those lists, which are empty until the view
 * loads. A tap travels from a container's tag through button_clicked_tag to
 * when_tabbar_is_selected, which code can also call directly.
 */
#include "app/Custom_tabbar.h"

#include <mutex>

#include "base/Log.h"
#include "base/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/MsgNotifityView.h"

namespace {

// Guards every access to recordedInstance. Being a local static, it is constructed on first use,
// so callers do not depend on the initialisation order of other files.
std::mutex& instanceMutex() {
  static std::mutex mutex;
  return mutex;
}

// The single instance, recorded by the first allocation.
std::shared_ptr<Custom_tabbar>& recordedInstance() {
  static std::shared_ptr<Custom_tabbar> instance;
  return instance;
}

constexpr double kButtonWidth = 64;

}  // namespace

Custom_tabbar::Custom_tabbar(Key) {}

Custom_tabbar::~Custom_tabbar() = default;

// Makes the instance if there is none. It does not change the bar's visibility; hideTabBar(false)
// does that.
Custom_tabbar& Custom_tabbar::showTabBar() {
  std::lock_guard lock(instanceMutex());
  auto& instance = recordedInstance();
  if (!instance) instance = std::make_shared<Custom_tabbar>(Key{});
  return *instance;
}

// Only the call that creates the instance receives it. Once one exists, made here or by
// showTabBar, the result is null, so callers must check it.
std::shared_ptr<Custom_tabbar> Custom_tabbar::allocWithZone() {
  std::lock_guard lock(instanceMutex());
  auto& instance = recordedInstance();
  if (instance) return nullptr;
  instance = std::make_shared<Custom_tabbar>(Key{});
  return instance;
}

void Custom_tabbar::resetForTesting() {
  // Declared outside the locked block so that the last reference is dropped after the unlock. A
  // destructor that came back for the instance would otherwise deadlock on this non-recursive
  // mutex.
  std::shared_ptr<Custom_tabbar> released;
  {
    std::lock_guard lock(instanceMutex());
    released = std::move(recordedInstance());
    recordedInstance().reset();
  }
}

void Custom_tabbar::viewDidLoad() {
  ui::TabBarController::viewDidLoad();

  // The two lists must stay equally long: the loop below counts the first and reads the second at
  // the same index.
  backgroud_image_ = {"tab-b1", "tab-b100", "tab-b3", "tab-b4", "tab-b5"};
  select_image_ = {"tab-a1", "tab-a100", "tab-a3", "tab-a4", "tab-a5"};
  const ui::Size screen = ui::Screen::main().size();
  tabBarView_ = std::make_shared<ui::View>(
      ui::Rect::make(0, screen.height - kBarHeight, screen.width, kBarHeight));
  tabBarView_->setBackgroundColor(ui::Color::rgb(0.2, 0.2, 0.2, 1));

  // The platform's own bar gives way to the drawn one.
  const auto& platformBar = tabBar();
  for (const auto& subview : view()->subviews()) {
    if (subview == platformBar) {
      platformBar->removeFromSuperview();
      platformBar->setHidden(true);
      // The list of subviews may have just changed, so the walk must not go on.
      break;
    }
  }

  view()->addSubview(tabBarView_);
  // Starting from empty keeps a position in either list equal to its tab index.
  tab_btn_.clear();
  tab_dot_.clear();
  const auto count = static_cast<int64_t>(backgroud_image_.size());
  const double width = screen.width / static_cast<double>(count);
  for (int64_t i = 0; i < count; ++i) {
    // The container fills the tab's whole share of the width and takes the touches; the button
    // inside only shows the picture. On a screen 320 wide with five tabs each share is 64 and the
    // button starts at 0; at 375 the share is 75 and it starts at 5.5.
    auto container = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                  ui::Rect::make(static_cast<double>(i) * width, 0, width, kBarHeight));
    container->setBackgroundColor(ui::Color::clear());
    container->setUserInteractionEnabled(true);

    auto button = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect::make((width - kButtonWidth) / 2, 0, kButtonWidth, kBarHeight));
    button->setImage(ui::Image::named(backgroud_image_[i]), ui::ControlState::Normal);
    button->setImage(ui::Image::named(select_image_[i]), ui::ControlState::Selected);
    button->setAdjustsImageWhenHighlighted(false);
    button->setUserInteractionEnabled(false);
    button->setBackgroundColor(ui::Color::clear());
    button->titleLabel()->setFont(ui::Font::systemFont(12));
    button->setSelected(i == 0);

    container->setTag(i);
    button->setTag(i);
    tab_btn_.push_back(button);
    container->addSubview(button);
    tabBarView_->addSubview(container);
    container->addTarget(
        this, "button_clicked_tag", [this](ui::Control& sender) { button_clicked_tag(sender); },
        ui::ControlEvents::TouchUpInside);

    // The badge is placed in the container's coordinates, not the button's, and lets touches
    // through so that a tap on it still selects the tab.
    auto badge = std::make_shared<MsgNotifityView>(ui::Rect::make(40, 4, 22, 18));
    badge->setUserInteractionEnabled(false);
    badge->setHidden(true);
    container->addSubview(badge);
    tab_dot_.push_back(badge);
  }
}

void Custom_tabbar::viewDidAppear(bool animated) {
  ui::TabBarController::viewDidAppear(animated);
  setExclusiveTouchForButtons(*view());
}

void Custom_tabbar::didSetTabBarHidden(bool hidden) {
  // Only the hiding: the screens that want the bar show it as they appear, and a stack whose
  // screens keep it away themselves must not have it shown over them.
  if (hidden) hideTabBar(true);
}

// Descends through plain views but stops at a button, so the tab containers are marked and the
// picture buttons inside them are not.
void Custom_tabbar::setExclusiveTouchForButtons(ui::View& view) {
  for (const auto& subview : view.subviews()) {
    if (auto* button = dynamic_cast<ui::Button*>(subview.get())) {
      button->setExclusiveTouch(true);
    } else {
      setExclusiveTouchForButtons(*subview);
    }
  }
}

void Custom_tabbar::when_tabbar_is_selected(int64_t index) {
  base::UserDefaults::standard().setInteger(kTabIdKey, index);
  // Guards the highlighting alone, which is skipped while no buttons exist; the index is stored
  // and passed on either way.
  if (index >= 0 && index < static_cast<int64_t>(tab_btn_.size())) {
    for (size_t i = 0; i < tab_btn_.size(); ++i) {
      tab_btn_[i]->setSelected(static_cast<int64_t>(i) == index);
    }
  }
  setSelectedIndex(index);
}

void Custom_tabbar::button_clicked_tag(ui::Control& sender) { when_tabbar_is_selected(sender.tag()); }

void Custom_tabbar::hideTabBar(bool hide) {
  if (!tabBarView_) return;
  const ui::Size screen = ui::Screen::main().size();
  // Counts every call, including a show that returns early below. If a hide takes 1 and a show
  // then makes it 2, the hide's completion finds 1 against 2 and leaves the bar unhidden.
  const unsigned generation = ++slideGeneration_;
  auto bar = tabBarView_;
  if (hide) {
    // Held by the completion so that the controller outlives the slide. It requires that a
    // shared_ptr owns the controller, as both creating functions ensure.
    auto self = std::static_pointer_cast<Custom_tabbar>(shared_from_this());
    ui::View::animate(
        kSlideDuration,
        [bar, screen] { bar->setFrame(ui::Rect::make(0, screen.height, screen.width, kBarHeight)); },
        [self, bar, generation](bool) {
          // A show that came during the slide keeps the bar visible.
          if (generation == self->slideGeneration_) bar->setHidden(true);
        });
  } else {
    const ui::Rect shown = ui::Rect::make(0, screen.height - kBarHeight, screen.width, kBarHeight);
    // Already showing where it belongs: nothing to slide.
    if (!bar->isHidden() && bar->frame() == shown) return;
    // Must come before the animation, or the bar would slide in unseen.
    bar->setHidden(false);
    ui::View::animate(kSlideDuration, [bar, shown] { bar->setFrame(shown); });
  }
}

void Custom_tabbar::notificationWithNumber(bool showNumber, int64_t number, bool showDot, int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(tab_dot_.size())) {
    base::log::debug(fmt::format("Custom_tabbar: no badge for tab {}", index));
    return;
  }
  const auto& badge = tab_dot_[static_cast<size_t>(index)];
  badge->setHidden(false);
  // The number wins when both flags are set.
  if (showNumber) {
    badge->setMsgCount(number);
  } else if (showDot) {
    badge->setMsgCount(1, true);
  }
}

// Hides the badge and clears its count but keeps it in place, ready for the next notification.
void Custom_tabbar::removeNotificatonOfIndex(int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(tab_dot_.size())) return;
  const auto& badge = tab_dot_[static_cast<size_t>(index)];
  badge->setHidden(true);
  badge->setMsgCount(0, true);
}

// Changes the pictures of the existing button only; its selected state and the two name lists stay
// as they are.
void Custom_tabbar::setButtonImage(int64_t index, const std::string& normal, const std::string& select) {
  if (index < 0 || index >= static_cast<int64_t>(tab_btn_.size())) return;
  const auto& button = tab_btn_[static_cast<size_t>(index)];
  button->setImage(ui::Image::named(normal), ui::ControlState::Normal);
  button->setImage(ui::Image::named(select), ui::ControlState::Selected);
}

ui::ViewController* Custom_tabbar::getCurrentController() const { return selectedViewController(); }
