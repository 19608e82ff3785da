/*
 * Hosts the photo wall inside a channel page and acts as the wall's delegate. viewDidLoad settles
 * whether the user may publish, builds the wall, lets the base class place its bars and finally
 * gives the wall the selected character. Taps inside the wall come back through the delegate
 * methods, which push the next screen. The bottom bar's action leads to publishMMogirl, which
 * checks level and gender before opening the posting screen.
 */
#include "boards/MMoGirlChannelContentController.h"

#include <cstdlib>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "boards/MMoGirlViewH5Controller.h"
#include "boards/SendMoGirlPhotoViewController.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// The wall holds a plain pointer to this controller and may be kept alive by others, so the
// pointer has to be cleared first.
MMoGirlChannelContentController::~MMoGirlChannelContentController() {
  if (mmoGirlView_) mmoGirlView_->setDelegate(nullptr);
}

void MMoGirlChannelContentController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  const base::Json me = DataStoreManager::getUserInfoFromDbByUserid(GameCommon::myUserId());
  // Set before referBottomView runs, because that method reads it to decide how much height the
  // wall gets.
  if (GameCommon::fieldText(me, "gender") == "0") isAllowPublish = false;
  const ui::Rect bounds = view()->bounds();
  mmoGirlView_ = ZVMoGirlView::initWithFrame(
      ui::Rect::make(0, startX, bounds.width(), bounds.height() - startX - ChannelContentBottomView::kHeight));
  mmoGirlView_->setDelegate(this);
  view()->addSubview(mmoGirlView_);
  referBottomView();
  createTopBarView();
  auto board = rightButton(ui::Image::named("girlKing2"), nullptr,
                           ui::Rect::make(ui::Screen::main().size().width - 110, 20, 65, 44),
                           [this](ui::Control&) { rButtonAction(); });
  view()->addSubview(board);
  channelInfoViewLoadData(true);
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  // With no selected character the wall is given an empty value instead of being left without a
  // call.
  mmoGirlView_->changCharacter(character ? *character : base::Json());
}

void MMoGirlChannelContentController::referBottomView() {
  BaseChannelContentController::referBottomView();
  // The wall is created partway through viewDidLoad; an earlier call has nothing to resize.
  if (!mmoGirlView_) return;
  const ui::Size screen = ui::Screen::main().size();
  // The bar's height is given to the photos just when publishing is barred and isGuanZhu reads as
  // 1. In every other combination the room stays reserved.
  const bool noBar = !isAllowPublish && std::strtoll(isGuanZhu.c_str(), nullptr, 10) == 1;
  const double height = screen.height - startX - (noBar ? 0 : ChannelContentBottomView::kHeight);
  mmoGirlView_->setFrame(ui::Rect::make(0, startX, screen.width, height));
  // The inner collection view is positioned within the wall, hence the origin 0, and is resized
  // explicitly to the same height.
  mmoGirlView_->cView()->setFrame(ui::Rect::make(0, 0, screen.width, height));
}

void MMoGirlChannelContentController::rButtonAction() { todayMMogirl(); }

void MMoGirlChannelContentController::todayMMogirl() {
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<MMoGirlViewH5Controller>(), true);
}

void MMoGirlChannelContentController::channelDetailCreateContent(ChannelContentBottomView&) { publishMMogirl(); }

void MMoGirlChannelContentController::publishMMogirl() {
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  const std::string gameId = GameCommon::fieldText(character ? *character : base::Json(), "gameid");
  const base::Json me = DataStoreManager::getUserInfoFromDbByUserid(GameCommon::myUserId());
  // A level of "2" is refused and "3" passes; text without a leading number reads as 0 and is
  // refused. Level is tested first, so a user who fails both checks sees just the level message.
  if (std::strtoll(GameCommon::fieldText(me, "level").c_str(), nullptr, 10) <= 2) {
    showAlertViewWithTitle("提示", "3级以上才可以发送魔女榜哦~", "知道了");
    return;
  }
  // Stricter than the test in viewDidLoad: there only "0" takes publishing away, here anything
  // other than "1" does, so an empty gender is stopped at this point.
  if (GameCommon::fieldText(me, "gender") != "1") {
    showAlertViewWithTitle("提示", "只有女生才能发魔女榜哦~", "知道了");
    return;
  }
  auto posting = std::make_shared<SendMoGirlPhotoViewController>();
  posting->setGameid(gameId);
  // The tab bar is hidden before the push so that it does not cover the posting screen.
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(posting, true);
}

void MMoGirlChannelContentController::didEnterNextPageWithController(std::shared_ptr<ui::ViewController> controller) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(controller), true);
}

void MMoGirlChannelContentController::lookBigImage(const std::string& messageId) {
  auto post = ScreenRegistry::make("OnceDynamicViewController", base::Json{{"messageid", messageId}});
  // A registry that returns no screen makes the tap do nothing.
  if (!post) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(post, true);
}
