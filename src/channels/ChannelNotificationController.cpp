/*
 * Hosts three pages of notices in a pager and loads each one when it is shown. tempIndex_ is the
 * shared state: the notice type sets it first, scrollerToIndex updates it on each change, and
 * viewDidAppear chooses that page again. The pages ask for their own data and hand screens to open
 * back through tagOnClick. A page must be marked as loaded before changCharacter is called, or it
 * sends no request.
 */
#include "channels/ChannelNotificationController.h"

#include "app/Custom_tabbar.h"
#include "app/TempData.h"
#include "channels/ChannelNotifyCommentView.h"
#include "channels/ChannelNotifyPraiseView.h"
#include "channels/ChannelNotifyVoteView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// A page's running request holds the page, which can therefore outlive this screen. Clearing the
// delegates keeps a late answer from reaching a destroyed object; the pages test for null before
// they call.
ChannelNotificationController::~ChannelNotificationController() {
  if (commentView_) commentView_->setDelegate(nullptr);
  if (praiseView_) praiseView_->setDelegate(nullptr);
  if (voteView_) voteView_->setDelegate(nullptr);
}

int64_t ChannelNotificationController::pageOfType(const std::string& notificationType) {
  if (notificationType == "ravezivodAboutMeForZan") return 1;
  if (notificationType == "ravezivodAboutMeForVote") return 2;
  return 0;
}

void ChannelNotificationController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  tempIndex_ = pageOfType(notificationType_);
  const ui::Size screen = ui::Screen::main().size();
  // Page frames start at 0 because they lie inside the pager, which itself begins at startX; both
  // have the same height.
  const ui::Rect pageFrame = ui::Rect::make(0, 0, screen.width, screen.height - startX);
  commentView_ = std::make_shared<ChannelNotifyCommentView>(pageFrame);
  praiseView_ = std::make_shared<ChannelNotifyPraiseView>(pageFrame);
  voteView_ = std::make_shared<ChannelNotifyVoteView>(pageFrame);
  // The delegates are set before the pager is built, so that a page can report from its first load
  // on.
  for (ChannelNotifyBaseView* page :
       {static_cast<ChannelNotifyBaseView*>(commentView_.get()), static_cast<ChannelNotifyBaseView*>(praiseView_.get()),
        static_cast<ChannelNotifyBaseView*>(voteView_.get())})
    page->setDelegate(this);

  initMainView(ui::Rect::make(0, startX, screen.width, screen.height - startX), kTitle,
               {commentView_, praiseView_, voteView_}, {"评论", "点赞", "投票"}, true);
  if (baseTopView()) baseTopView()->setCharacterHideState(true);

  auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 20, 40, 44));
  back->setImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  back->setImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  back->setBackgroundColor(ui::Color::clear());
  // The view owns the button and the button owns this block. A strong pointer here would make a
  // cycle and the screen would never be freed.
  std::weak_ptr<ChannelNotificationController> weak =
      std::static_pointer_cast<ChannelNotificationController>(shared_from_this());
  back->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->backButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(back);
  if (scroll()) scroll()->changScrollerIndex(tempIndex_);
}

// None of the base screens' appearance work (showing the tab bar among it): the tab bar stays
// hidden while this screen shows, also on coming back to it.
void ChannelNotificationController::viewWillAppear(bool animated) { ui::ViewController::viewWillAppear(animated); }

// The notices are the user's, whatever the character: the screen keeps the current one.
void ChannelNotificationController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  setExclusiveTouchForButtons(*view());
  if (!scroll()) return;
  // The pager builds its titles when it is first drawn; the page is chosen by their places.
  view()->layoutIfNeeded();
  if (!scroll()->isBuilt()) scroll()->displayIfNeeded();
  // Uses the remembered page, so coming back from a pushed screen returns to the page the user
  // left, not to the one the notice type chose.
  scroll()->changScrollerIndex(tempIndex_);
}

// Opens what a page hands over by pushing it; the flag for presenting is ignored. The tab bar is
// hidden first so that it doesn't show over the new screen.
void ChannelNotificationController::tagOnClick(ChannelNotifyBaseView&,
                                               const std::shared_ptr<ui::ViewController>& viewController, bool) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(viewController, true);
}

void ChannelNotificationController::scrollerToIndex(XLScrollViewer& scroller, int64_t index) {
  tempIndex_ = index;
  BaseScrollerController::scrollerToIndex(scroller, index);
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  if (index == 0) {
    // Without a character the comments page stays unmarked and asks for nothing; the next time it
    // is shown, it is tried again.
    if (!character) return;
    // The mark comes first because changCharacter does nothing on a page that isn't loaded.
    commentView_->setIsLoaded(true);
    commentView_->changCharacter(*character);
    return;
  }
  ChannelNotifyBaseView* page = index == 1 ? static_cast<ChannelNotifyBaseView*>(praiseView_.get())
                                           : static_cast<ChannelNotifyBaseView*>(voteView_.get());
  // Likes and votes load on their first showing only; after that, a pull or a reload renews them.
  if (index > 2 || page->isLoaded()) return;
  page->setIsLoaded(true);
  // These pages load even without a character and are then given a null value.
  page->changCharacter(character ? *character : base::Json());
}

// Passes the header's state to the pages that aren't showing: with page 1 current, the comments
// and votes pages receive it.
void ChannelNotificationController::headViewState(XLScrollViewer&, int64_t state, int64_t currentIndex) {
  if (currentIndex != 0) commentView_->showContentView(state);
  if (currentIndex != 1) praiseView_->showContentView(state);
  if (currentIndex != 2) voteView_->showContentView(state);
}
