/*
 * Runs a feed as a full screen: it feeds keyboard notifications to the comment bar while the
 * screen shows, drives the busy overlay and opens pictures and user pages. Observers are added in
 * viewWillAppear and removed in viewWillDisappear or the destructor, with keyboardTokens_ as the
 * state these steps share. User pages are made by name through ScreenRegistry and pushed on the
 * navigation controller; if either gives nothing, the tap has no effect.
 */
#include "feed/base/BaseDynamicController.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "feed/interactions/FeedInteractions.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "media/PictureBrowser.h"

BaseDynamicController::BaseDynamicController()
    : BaseDynamicCommon(Differences{.textOnlyWithoutAuthor = false,
                                    .textHeightLimit = 10000,
                                    .roleInfoIsArticle = true,
                                    .commentLineExtra = 1,
                                    .followNeedsUserId = false}) {}

BaseDynamicController::~BaseDynamicController() { stopFollowingKeyboard(); }

void BaseDynamicController::viewDidLoad() {
  // Reset before the base class runs, so a hook it calls finds an empty list and an empty
  // dictionary.
  tqSDArray = base::Json::array();
  commentOffLineDict = base::Json::object();
  BaseViewController::viewDidLoad();
}

void BaseDynamicController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Two appearances without a disappearance between them would otherwise leave two sets of
  // observers, and each keyboard move would be handled twice.
  stopFollowingKeyboard();
  if (!keyboardFeed()) return;
  // The observers hold the screen weakly, so registering them doesn't keep it alive. The plain
  // feed pointer is touched only after the lock succeeds, which requires the feed to live as long
  // as its screen.
  std::weak_ptr<void> life = shared_from_this();
  FeedInteractions* feed = keyboardFeed();
  auto& center = base::NotificationCenter::defaultCenter();
  keyboardTokens_.push_back(center.addObserver(
      ui::Keyboard::kDidShowNotification, [life, feed](const base::Notification& notification) {
        if (auto alive = life.lock()) feed->feedKeyboardDidShow(notification);
      }));
  keyboardTokens_.push_back(center.addObserver(
      ui::Keyboard::kWillHideNotification, [life, feed](const base::Notification& notification) {
        if (auto alive = life.lock()) feed->feedKeyboardWillHide(notification);
      }));
}

void BaseDynamicController::viewWillDisappear(bool animated) {
  // The bar and keyboard close while the observers are still registered, so a hide notification
  // sent during endEditing still reaches the feed.
  if (FeedInteractions* feed = keyboardFeed()) {
    feed->hideKeyView();
    if (view()) ui::Keyboard::shared().endEditing(*view(), true);
  }
  stopFollowingKeyboard();
  BaseViewController::viewWillDisappear(animated);
}

void BaseDynamicController::stopFollowingKeyboard() {
  auto& center = base::NotificationCenter::defaultCenter();
  for (auto token : keyboardTokens_) center.removeObserver(token);
  keyboardTokens_.clear();
}

void BaseDynamicController::showFeedOverlay() {
  if (hud) hud->show(true);
}

void BaseDynamicController::hideFeedOverlay() {
  if (hud) hud->hide(true);
}

void BaseDynamicController::lookBigImage(const std::string& pictures, int64_t index) {
  lookBigImage(pictures, index, nullptr);
}

void BaseDynamicController::lookBigImage(const std::string& pictures, int64_t index,
                                         const std::shared_ptr<ui::ImageView>& imageV) {
  auto browser = std::make_shared<PictureBrowser>(ui::Rect{});
  if (imageV) browser->setImageV(imageV);
  browser->showWithPictureIDs(pictureIdsForBrowser(pictures), index);
}

void BaseDynamicController::toUserInfoPage(const base::Json& user) {
  if (!user.is_object()) return;
  auto page = ScreenRegistry::make(
      "NewUserInfoController",
      base::Json{{"userId", GameCommon::fieldText(user, "userid")}, {"tempUserInfo", user}, {"className", className()}});
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void BaseDynamicController::toUserInfoPageByUserId(const std::string& userId) {
  if (GameCommon::isEmtity(userId)) return;
  auto page = ScreenRegistry::make("NewUserInfoController", base::Json{{"userId", userId}, {"className", className()}});
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}
