/*
 * Hosts the wall's list view and connects it to the channel screen around it. viewDidLoad builds
 * the list, becomes both of its delegates, starts the first load and listens for a sent judgement,
 * which reloads the wall. Pages the list wants to open come back through the delegate calls and
 * are pushed or presented here, with the tab bar hidden first. The judging number is fetched
 * separately and kept in the user defaults.
 */
#include "boards/gagwall/ZVGagWallController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// The list may outlive the screen for a moment, because its measuring work holds it while it runs.
// Both plain delegate pointers are therefore cleared here, so that no late call reaches a
// destroyed controller.
ZVGagWallController::~ZVGagWallController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (mGagwallView_) {
    mGagwallView_->setDelegatezzz(nullptr);
    mGagwallView_->setDelegate(nullptr);
  }
}

void ZVGagWallController::viewWillAppear(bool animated) {
  BaseChannelContentController::viewWillAppear(animated);
  // The list exists from viewDidLoad on; before that there is nothing to refresh.
  if (mGagwallView_) mGagwallView_->refreshTimes();
}

void ZVGagWallController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  // The list starts at startX and takes the rest of the height: with startX 64 on a 568-point
  // screen it is 504 high.
  mGagwallView_ = ZVGagwallView::initWithFrame(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  mGagwallView_->setDelegatezzz(this);
  mGagwallView_->setDelegate(this);
  view()->addSubview(mGagwallView_);
  createTopBarView();
  if (bottomView()) bottomView()->setLeftBtnText("吐槽");
  auto judging = rightButton(ui::Image::named("tucaoPig4"), ui::Image::named("pig_430"),
                             ui::Rect::make(screen.width - 110, 20, 65, 44), [this](ui::Control&) { rightButtonClick(); });
  judging->setTag(kJudgingButtonTag);
  view()->addSubview(judging);
  channelInfoViewLoadData(true);
  // A judgement just sent from here is on the wall when the user comes back to it.
  std::weak_ptr<ZVGagWallController> weak = std::static_pointer_cast<ZVGagWallController>(shared_from_this());
  base::NotificationCenter::defaultCenter().addObserver(this, "tucaoSuccess", nullptr, [weak](const base::Notification&) {
    if (auto self = weak.lock(); self && self->mGagwallView_) self->mGagwallView_->reloadGagWall();
  });
  // Without a current character an empty value is passed; the wall loads all the same, since
  // changCharacter does not read it.
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  mGagwallView_->changCharacter(character ? *character : base::Json());
  // Asked for only while no number is stored. A failed request or an empty answer stores nothing,
  // so the next viewDidLoad asks again.
  if (!base::UserDefaults::standard().hasKey(kSerialNumKey)) getPigCount();
}

void ZVGagWallController::getPigCount() {
  std::weak_ptr<ZVGagWallController> weak = std::static_pointer_cast<ZVGagWallController>(shared_from_this());
  RequestForResultManager::singleton().requestResult(
      nullptr, [] {}, RequestCode::kBoards400,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto self = weak.lock()) self->setPigCount(entity);
      },
      [](const io::HttpOperationRef&, const base::Json&) { base::log::info("失败"); }, className());
}

void ZVGagWallController::setPigCount(const base::Json& result) {
  if (!result.is_object() || result.empty()) return;
  base::UserDefaults::standard().setString(kSerialNumKey, GameCommon::fieldText(result, "num"));
}

void ZVGagWallController::rightButtonClick() {
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  const base::Json info = character ? *character : base::Json();
  auto page = ScreenRegistry::make("OthersPigInfoViewController",
                                   base::Json{{"ptmId", ""},
                                              {"characterName", GameCommon::fieldText(info, "name")},
                                              {"realm", GameCommon::fieldText(info, "simpleRealm")},
                                              {"isMe", true}});
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void ZVGagWallController::channelDetailCreateContent(ChannelContentBottomView&) {
  auto page = ScreenRegistry::make("RecordController", base::Json{{"pigId", ""}});
  // Checked before the tab bar is hidden, so that a page that could not be made does not leave the
  // screen without its bar.
  if (!page) return;
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void ZVGagWallController::intentToNextPage(BaseDynamicView&, std::shared_ptr<ui::ViewController> controller,
                                           bool present) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (present) {
    presentViewController(std::move(controller), false);
  } else if (auto* navigation = navigationController()) {
    navigation->pushViewController(std::move(controller), true);
  }
}

void ZVGagWallController::shareToFriendCircleWithController(std::shared_ptr<ui::ViewController> controller) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(controller), true);
}
