/*
 * Builds a paged picture introduction and hands its visitors on to login or registration.
 * viewDidLoad first makes the page views, then a cyclic scroll view that fetches them by index
 * through a block, then the dots, whose page and visibility further blocks keep in step with
 * scrolling. The last picture carries the button bar made by createBottomView, and a button pushes
 * its screen by name through ScreenRegistry. A stored user-defaults flag cuts the whole thing down
 * to that last page.
 */
#include "app/screen/IntroduceViewController.h"

#include <optional>

#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "widgets/CycleScrollView.h"

namespace {

// The family of the introduction pictures for the screen's display mode.
std::string pictureFamily() {
  // The match is exact on both sides, so a mode of any other size, or no known mode at all, falls
  // back to family "5".
  const std::optional<ui::Size> mode = ui::Screen::main().currentMode();
  if (!mode) return "5";
  if (*mode == ui::Size{640, 960}) return "4";
  if (*mode == ui::Size{750, 1334}) return "6";
  if (*mode == ui::Size{1125, 2001} || *mode == ui::Size{1242, 2208}) return "6p";
  return "5";
}

}  // namespace

// Family and page number are joined without a separator: page 3 on a 750 by 1334 mode gives
// "introduce_63.jpg", and on 1242 by 2208 "introduce_6p3.jpg". The page counts from 1 and is not
// checked here.
std::string IntroduceViewController::pageImageName(int64_t page) {
  return "introduce_" + pictureFamily() + std::to_string(page) + ".jpg";
}

void IntroduceViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
  const ui::Size screen = ui::Screen::main().size();

  // Starting from an empty list keeps the indexes right if the view is loaded again; otherwise the
  // old pages would stay in front of the new ones.
  pages_.clear();
  for (int64_t page = 1; page <= kPageCount; ++page) {
    auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, screen.width, screen.height));
    picture->setImage(ui::Image::named(pageImageName(page)));
    // The login and register buttons are subviews of the last picture, so the picture has to let
    // touches through to them.
    picture->setUserInteractionEnabled(true);
    if (page == kPageCount) picture->addSubview(createBottomView(screen.height));
    pages_.push_back(picture);
  }

  mainScorllView_ = std::make_shared<CycleScrollView>(ui::Rect::make(0, 0, screen.width, screen.height));
  // The blocks belong to the screen's own views: they hold the screen weakly.
  const std::weak_ptr<IntroduceViewController> weak =
      std::static_pointer_cast<IntroduceViewController>(shared_from_this());
  // Indexes count from 0 while picture names count from 1, so index 0 yields the picture of page 1
  // and index 5 the one with the buttons. An index outside the list, or a controller already gone,
  // yields null.
  mainScorllView_->setFetchContentViewAtIndex([weak](int64_t index) -> std::shared_ptr<ui::View> {
    auto self = weak.lock();
    if (!self || index < 0 || index >= static_cast<int64_t>(self->pages_.size())) return nullptr;
    return self->pages_[static_cast<size_t>(index)];
  });
  mainScorllView_->setTotalPagesCount([] { return kPageCount; });
  mainScorllView_->setTapActionBlock(
      [](int64_t index) { base::log::debug("点击了第" + std::to_string(index) + "个"); });
  // These blocks are installed before pageControl_ is created further down, so a call during setup
  // finds it null and must do nothing.
  mainScorllView_->setScrollerCurrentBlock([weak](int64_t index) {
    auto self = weak.lock();
    if (!self || !self->pageControl_) return;
    self->pageControl_->setCurrentPage(index);
    // The dots vanish on index 5, the last page, where the button bar takes up the same strip of
    // the screen.
    self->pageControl_->setHidden(index == kPageCount - 1);
  });
  // The flag is inverted: true brings the dots back and false hides them.
  mainScorllView_->setLastPageViewShowBlock([weak](bool show) {
    auto self = weak.lock();
    if (self && self->pageControl_) self->pageControl_->setHidden(!show);
  });
  view()->addSubview(mainScorllView_);

  pageControl_ = std::make_shared<ui::PageControl>();
  pageControl_->setNumberOfPages(kPageCount);
  pageControl_->setIndicatorDiameter(10);
  pageControl_->setIndicatorSpacing(16);
  pageControl_->setPageIndicatorTintColor(ui::Color::rgb255(183, 183, 183));
  pageControl_->setCurrentPageIndicatorTintColor(ui::Color::rgb255(110, 110, 110));
  pageControl_->setBackgroundColor(ui::Color::clear());
  // The dots sit a little above the bottom edge, at a distance that grows with the screen. For a
  // height of 667 the last term is (34.684 + 10) / 0.948, about 47.1, so top is about 616.9. The
  // button bar begins at 667 - 55 = 612, which is why the two must not show together.
  const double top = screen.height - 3 - (0.052 * screen.height + 10) / 0.948;
  // The 140 wide strip is centred: a width of 375 puts it at x = 117.5.
  pageControl_->setFrame(ui::Rect::make((screen.width - 140) / 2, top, 140, 10));
  view()->addSubview(pageControl_);

  // Must come after the scroll view has its blocks and the dots exist, as it uses both. Index
  // kPageCount - 1 is the page with the buttons, and with scrolling off the user cannot leave it
  // for the earlier pictures.
  if (base::UserDefaults::standard().boolForKey(kHaveLoadedKey)) {
    pageControl_->setHidden(true);
    mainScorllView_->setPageIndex(kPageCount - 1);
    mainScorllView_->scrollView()->setScrollEnabled(false);
  }
}

// Lays the bar along the bottom edge of a page and splits it into two equal buttons around a
// divider one point wide. With a width of 375, login covers 0 to 187, the divider 187 to 188 and
// register 188 to 375. The controller must already be owned by a shared_ptr, since
// shared_from_this() throws otherwise.
std::shared_ptr<ui::View> IntroduceViewController::createBottomView(double pageHeight) {
  const double width = ui::Screen::main().size().width;
  auto bar = std::make_shared<ui::View>(ui::Rect::make(0, pageHeight - kBottomBarHeight, width, kBottomBarHeight));
  bar->setBackgroundColor(ui::Color::clear());

  loginButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect::make(0, 0, width / 2 - 0.5, kBottomBarHeight));
  loginButton_->setBackgroundColor(ui::Color::clear());
  loginButton_->setTitle("登录", ui::ControlState::Normal);
  loginButton_->setTitleColor(ui::Color::rgb255(1, 145, 192), ui::ControlState::Normal);
  loginButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
  // The controller owns the buttons and the buttons own their handlers, so a strong pointer in a
  // handler would form a cycle that keeps all of them alive.
  const std::weak_ptr<IntroduceViewController> weak =
      std::static_pointer_cast<IntroduceViewController>(shared_from_this());
  loginButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->loginButtonClick(&sender);
      },
                          ui::ControlEvents::TouchUpInside);
  bar->addSubview(loginButton_);

  // A height of 29 starting at 13 leaves 13 points free above and below within the bar's 55.
  auto divider = std::make_shared<ui::View>(ui::Rect::make(width / 2 - 0.5, 13, 1, 29));
  divider->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  bar->addSubview(divider);

  registerButton_ = std::make_shared<ui::Button>(
      ui::ButtonType::Custom, ui::Rect::make(width / 2 + 0.5, 0, width / 2 - 0.5, kBottomBarHeight));
  registerButton_->setBackgroundColor(ui::Color::clear());
  registerButton_->setTitle("注册", ui::ControlState::Normal);
  registerButton_->setTitleColor(ui::Color::gray(), ui::ControlState::Normal);
  registerButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
  registerButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->registerButtonClick(&sender);
      },
                             ui::ControlEvents::TouchUpInside);
  bar->addSubview(registerButton_);
  return bar;
}

void IntroduceViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Leaves without animation, so a signed-in user does not watch the introduction slide away.
  if (TempData::sharedInstance().isHaveLogin()) dismissViewController(false);
}

ui::StatusBarStyle IntroduceViewController::preferredStatusBarStyle() const {
  return ui::StatusBarStyle::LightContent;
}

void IntroduceViewController::loginButtonClick(ui::Control*) {
  // Without a navigation controller, or when the registry returns no screen for the name, the tap
  // has no effect.
  if (auto* navigation = navigationController()) {
    if (auto screen = ScreenRegistry::make("LoginViewController")) navigation->pushViewController(screen, true);
  }
}

void IntroduceViewController::registerButtonClick(ui::Control*) {
  if (auto* navigation = navigationController()) {
    if (auto screen = ScreenRegistry::make("NewRegisterViewController")) navigation->pushViewController(screen, true);
  }
}
