/*
 * Hosts two list views in a pager and opens a user page for taps in either. tabType_ ties the
 * parts together: the caller may set it before the screen shows, viewDidAppear moves the pager to
 * it, and scrollerToIndex writes the pager's position back. The lists report taps through delegate
 * pointers to this screen, set in viewDidLoad and cleared in the destructor.
 */
#include "profile/relations/FansAndAttentionController.h"

#include <fmt/format.h>

#include "base/UserDefaults.h"
#include "profile/page/NewUserInfoController.h"
#include "sdk/Analytics.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

FansAndAttentionController::~FansAndAttentionController() {
  // The lists keep bare pointers to this screen but are shared and may outlive it, so the pointers
  // are cleared here. Both are null if the screen never loaded.
  if (fansView_) fansView_->delegate = nullptr;
  if (attentionView_) attentionView_->delegate = nullptr;
}

void FansAndAttentionController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  const ui::Rect listFrame = ui::Rect::make(0, 0, screen.width, screen.height - startX);
  fansView_ = FansView::initWithFrame(listFrame);
  attentionView_ = AttentionView::initWithFrame(listFrame);
  fansView_->delegate = this;
  attentionView_->delegate = this;
  // Copied once, so setNewCount has to be called before the screen loads to reach the list.
  fansView_->newCount = newCount_;
  attentionView_->setBackgroundColor(ui::Color::clear());

  // The order of the views and titles fixes the page numbers used by tabType_: 0 for the fans, 1
  // for the followed users.
  initMainView(ui::Rect::make(0, startX, screen.width, screen.height - startX), kTitle,
               {fansView_, attentionView_}, {"粉丝", "关注"}, true);
  if (baseTopView()) baseTopView()->setCharacterHideState(true);

  auto& defaults = base::UserDefaults::standard();
  // Opening the screen resets the stored number of new fans. The key is kept per user: for the id
  // "42" it is "newFansCount_42". newCount_ is separate and keeps its value for the list.
  defaults.setInteger(fmt::format("newFansCount_{}", defaults.stringForKey("MyUserId").value_or("")), 0);

  auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 20, 40, 44));
  back->setImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  back->setImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  back->setBackgroundColor(ui::Color::clear());
  // Held weakly, since the screen's view owns the button and a strong reference in its handler
  // would keep the screen alive for good.
  std::weak_ptr<FansAndAttentionController> weak = std::static_pointer_cast<FansAndAttentionController>(shared_from_this());
  back->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->backButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(back);
}

// The base screens' appearance work (showing the tab bar among it) is left out: the tab bar
// stays hidden while this screen shows.
void FansAndAttentionController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
}

void FansAndAttentionController::viewDidAppear(bool animated) {
  BaseScrollerController::viewDidAppear(animated);
  if (scroll()) {
    // The pager builds its titles when it is first drawn; the page is chosen by their places.
    view()->layoutIfNeeded();
    if (!scroll()->isBuilt()) scroll()->displayIfNeeded();
    // Runs on each appearance, not just the first. Because scrollerToIndex stores page changes,
    // coming back from a user page returns to the list the user left.
    scroll()->changScrollerIndex(tabType_);
  }
  sdk::Analytics::shared().beginLogPageView(pageViewName());
}

void FansAndAttentionController::viewDidDisappear(bool animated) {
  BaseScrollerController::viewDidDisappear(animated);
  sdk::Analytics::shared().endLogPageView(pageViewName());
}

std::string FansAndAttentionController::pageViewName() const {
  // Any index other than 0 is named "Attention", which fits as long as the pager has two pages.
  return fmt::format("{}_{}", className(), tabType_ == 0 ? "Fans" : "Attention");
}

// The top bar names the page shown once the strip has scrolled away, as on every paged screen.
void FansAndAttentionController::scrollerToIndex(XLScrollViewer& scroller, int64_t index) {
  BaseScrollerController::scrollerToIndex(scroller, index);
  // Remembered for the next appearance and for the page name given to the analytics.
  tabType_ = index;
}

void FansAndAttentionController::headViewState(XLScrollViewer&, int64_t state, int64_t currentIndex) {
  if (currentIndex == 1 && fansView_) fansView_->showContentView(state);
  if (currentIndex == 0 && attentionView_) attentionView_->showContentView(state);
}

void FansAndAttentionController::jumpToPersonPageWithUserId(const std::string& userId) {
  openUserPage(userId, "FansView");
}

void FansAndAttentionController::didAttentionCellWithUserID(const std::string& userId) {
  openUserPage(userId, "AttentionView");
}

// Both delegate methods end here; className tells the user page which list it was opened from.
// Without a navigation controller the new page is simply released.
void FansAndAttentionController::openUserPage(const std::string& userId, const std::string& className) {
  auto page = std::make_shared<NewUserInfoController>();
  page->setUserId(userId);
  page->setClassName(className);
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}
