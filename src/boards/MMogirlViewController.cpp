/*
 * Hosts the photo wall under a title bar and answers the wall's requests: opening screens,
 * swapping the title, scrolling to the top and starting a post. The wall is built in viewDidLoad,
 * so handlers that can run earlier test it for null. Pushing a screen hides the tab bar, and
 * viewWillAppear shows it again on return. The current game id is kept up to date by
 * selectCharacter and handed to the posting screen.
 */
#include "boards/MMogirlViewController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "boards/SendMoGirlPhotoViewController.h"
#include "sdk/Analytics.h"
#include "store/DataStoreManager.h"
#include "ui/CollectionView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

// mmoGirlView() shares ownership of the wall, so the wall may outlive this screen and must not
// keep a raw pointer to it.
MMogirlViewController::~MMogirlViewController() {
  if (mmoGirlView_) mmoGirlView_->setDelegate(nullptr);
}

void MMogirlViewController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  names_ = {"1", "2"};
  initBaseTopTitleView(kTitle, names_);
  const ui::Rect bounds = view()->bounds();
  // The wall fills what the title bar and tab bar leave. If startX were 64 and the bar 50, a view
  // 568 high would give it 568 - 64 - 50 = 454.
  mmoGirlView_ = MMoGirlView::initWithFrame(
      ui::Rect::make(0, startX, bounds.width(), bounds.height() - startX - Custom_tabbar::kBarHeight));
  mmoGirlView_->setDelegate(this);
  view()->addSubview(mmoGirlView_);
}

void MMogirlViewController::viewWillAppear(bool animated) {
  BaseScrollerController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(false);
}

void MMogirlViewController::selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) {
  // The game id is stored before the check, so it is updated even when the character counts as
  // unchanged and neither the base class nor the wall is told.
  setGameid(GameCommon::fieldText(characterDic, "gameid"));
  if (!isChangCharacter(characterDic)) return;
  BaseScrollerController::selectCharacter(menu, characterDic);
  if (mmoGirlView_) mmoGirlView_->changCharacter(characterDic);
}

// Rebuilds the bar with the back-to-top title; toptitle puts the normal one back. Both pass the
// same names_, so only the title differs.
void MMogirlViewController::changeTitle() { initBaseTopTitleView(kBackToTopTitle, names_); }

void MMogirlViewController::toptitle() { initBaseTopTitleView(kTitle, names_); }

void MMogirlViewController::titleClick() {
  // A 1 x 1 rectangle at the origin is enough to bring the very top of the wall into view.
  if (mmoGirlView_) mmoGirlView_->cView()->scrollRectToVisible(ui::Rect::make(0, 0, 1, 1), true);
}

void MMogirlViewController::didEnterNextPageWithController(std::shared_ptr<ui::ViewController> controller) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(controller), true);
}

void MMogirlViewController::lookBigImage(const std::string& messageId) {
  if (GameCommon::isEmtity(messageId)) return;
  sdk::Analytics::shared().event("request_MoGirlDetail");
  // The screen is created by name through the registry. The tab bar is hidden only once that has
  // succeeded, so a null result leaves this screen as it was.
  auto post = ScreenRegistry::make("OnceDynamicViewController", base::Json{{"messageid", messageId}, {"isMoGirl", true}});
  if (!post) return;
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(post, true);
}

void MMogirlViewController::rightBtnOnClick2222() {
  const base::Json user = DataStoreManager::getUserInfoFromDbByUserid(GameCommon::myUserId());
  const std::string gender = GameCommon::fieldText(user, "gender");
  // The level is tested before the gender, so a user who fails both sees only the level message.
  if (GameCommon::userleveSmaller(3)) {
    showAlertViewWithTitle("提示", "3级以上才可以发送魔女榜哦~", "知道了");
    return;
  }
  if (gender != "1") {
    showAlertViewWithTitle("提示", "只有女生才能发魔女榜哦~", "知道了");
    return;
  }
  auto posting = std::make_shared<SendMoGirlPhotoViewController>();
  // The game id must be set before the user publishes, because sendNewPhoto gives up when it is
  // empty.
  posting->setGameid(gameid());
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(posting, true);
}
