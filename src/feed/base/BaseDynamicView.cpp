/*
 * Runs a feed inside a hosting screen, so it has no navigation of its own. Both user page methods
 * build their page through ScreenRegistry and end in the two-argument setIntent, which passes it
 * to the delegate. Pictures are different: the browser is opened directly, without asking the
 * host.
 */
#include "feed/base/BaseDynamicView.h"

#include <typeinfo>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Demangle.h"
#include "ui/ProgressHUD.h"
#include "media/PictureBrowser.h"

BaseDynamicView::BaseDynamicView(const ui::Rect& frame)
    : BaseView(frame),
      BaseDynamicCommon(Differences{.textOnlyWithoutAuthor = true,
                                    .textHeightLimit = 0,
                                    .roleInfoIsArticle = false,
                                    .commentLineExtra = 0,
                                    .followNeedsUserId = true}) {
  tqSDArray = base::Json::array();
  commentOffLineDict = base::Json::object();
}

// typeid on the dereferenced object gives its runtime class, so a subclass reports its own name.
// That name also registers the feed's requests, so a renamed subclass changes the owner under
// which they are cancelled.
std::string BaseDynamicView::className() const { return base::className(typeid(*this)); }

void BaseDynamicView::showFeedOverlay() {
  if (hud()) hud()->show(true);
}

void BaseDynamicView::hideFeedOverlay() {
  if (hud()) hud()->hide(true);
}

void BaseDynamicView::lookBigImage(const std::string& pictures, int64_t index) {
  auto browser = std::make_shared<PictureBrowser>(ui::Rect{});
  browser->showWithPictureIDs(pictureIdsForBrowser(pictures), index);
}

void BaseDynamicView::toUserInfoPage(const base::Json& user) {
  if (!user.is_object()) return;
  const std::string userId = GameCommon::fieldText(user, "userid");
  if (GameCommon::isEmtity(userId)) return;
  auto page = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", userId}, {"tempUserInfo", user}, {"className", className()}});
  if (page) setIntent(page);
}

void BaseDynamicView::toUserInfoPageByUserId(const std::string& userId) {
  if (GameCommon::isEmtity(userId)) return;
  auto page = ScreenRegistry::make("NewUserInfoController", base::Json{{"userId", userId}, {"className", className()}});
  if (page) setIntent(page);
}

void BaseDynamicView::setIntent(std::shared_ptr<ui::ViewController> controller) {
  setIntent(std::move(controller), false);
}

void BaseDynamicView::setIntent(std::shared_ptr<ui::ViewController> controller, bool present) {
  // The default answer is false, so a host that overrides intentToNextPage alone receives nothing;
  // it has to override both methods.
  if (delegate_ && delegate_->answersIntentToNextPage())
    delegate_->intentToNextPage(*this, std::move(controller), present);
}
