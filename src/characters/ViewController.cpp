/*
 * Keeps two character views in the same frame and lets selectCharacter decide which one is seen.
 * viewDidLoad builds both hidden, from values the opener must have set by then, so neither shows
 * until a character is selected. isbtn_ stands for the pushed form of the page, which leaves the
 * tab bar alone when it appears, and isAdd_ decides whether the right-hand button opens a menu or
 * takes the screenshot at once. The views hand back the screens they want opened through the two
 * delegate methods at the end.
 */
#include "characters/ViewController.h"

#include "app/CharacterGuideView2.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "sdk/Analytics.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PopupMenu.h"
#include "ui/Screen.h"
#include "web/SelectUserController.h"

void ViewController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  if (isbtn_) {
    setTopViewWithTitle(kTitle, true);
  } else {
    initBaseTopTitleView(kTitle, {});
  }
  const ui::Size screen = ui::Screen::main().size();

  rightBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                           ui::Rect::make(screen.width - 65, marginTop, 65, 44));
  rightBtn_->titleLabel()->setFont(ui::Font::boldSystemFont(15));
  rightBtn_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  // The actions hold the page weakly, because the page owns the button and a strong pointer would
  // keep both alive.
  auto weak = std::weak_ptr<ViewController>(std::static_pointer_cast<ViewController>(shared_from_this()));
  if (isAdd_) {
    rightBtn_->setImage(ui::Image::named("dian"), ui::ControlState::Normal);
    rightBtn_->addTarget(
        [weak](ui::Control&) {
          if (auto self = weak.lock()) self->onAdd();
        },
        ui::ControlEvents::TouchUpInside);
  } else {
    rightBtn_->setTitle(std::string(kShotTitle), ui::ControlState::Normal);
    rightBtn_->addTarget(
        [weak](ui::Control&) {
          if (auto self = weak.lock()) self->on();
        },
        ui::ControlEvents::TouchUpInside);
  }
  // Both things the button leads to act on lolView_, so it stays hidden until selectCharacter
  // shows that view.
  rightBtn_->setHidden(true);
  view()->addSubview(rightBtn_);

  // As a tab's root the page stops above the tab bar: a screen 568 high with startX at 64 leaves
  // 568 - 64 - 50 = 454. The pushed form takes off marginTop in place of the bar.
  double height = screen.height - startX - kTabBarHeight;
  if (isbtn_) {
    height = screen.height - startX - marginTop;
  } else if (ui::Application::shared().systemVersionNumber() < 7) {
    // Before iOS 7 the status bar's 20 points lay outside the view, so the height is shortened by
    // them.
    height -= 20;
  }
  const ui::Rect frame = ui::Rect::make(0, startX, screen.width, height);

  lolView_ = ZVLOLCharacterView::create(frame, isSwitch_, characterName_, isbtn_, realm_, characterId_, gameID_);
  lolView_->delegate = this;
  view()->addSubview(lolView_);

  webView_ = ZVCharacterView::create(frame);
  webView_->delegate = this;
  view()->addSubview(webView_);

  lolView_->setHidden(true);
  webView_->setHidden(true);
}

void ViewController::viewWillAppear(bool animated) {
  // The platform's step only: this screen decides about the tab bar itself.
  ui::ViewController::viewWillAppear(animated);
  // Brings back the bar that didClickTableViewCellEnterNextPageWithController hides before its
  // push.
  if (!isbtn_) Custom_tabbar::showTabBar().hideTabBar(false);
}

void ViewController::selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) {
  // Selecting a character that does not count as a change ends here, leaving both views as they
  // are.
  if (!isChangCharacter(characterDic)) return;
  BaseScrollerController::selectCharacter(menu, characterDic);
  const std::string gameId = GameCommon::fieldText(characterDic, "gameid");
  // Either source is enough: a page opened with gameID_ "2" keeps the native view even when the
  // selected character carries another gameid or none.
  if (gameId == "2" || gameID_ == "2") {
    lolView_->setHidden(false);
    rightBtn_->setHidden(false);
    webView_->setHidden(true);
    lolView_->selectCharacter(characterDic);
    if (!base::UserDefaults::standard().boolForKey(CharacterGuideView2::kHaveUsedKey)) buideGuideView();
  } else {
    rightBtn_->setHidden(true);
    lolView_->setHidden(true);
    webView_->setHidden(false);
    webView_->selectCharacter(characterDic);
  }
}

// The battle records' tags explained once on this installation, over the native page from the
// top bar down to the tab bar.
void ViewController::buideGuideView() {
  // The flag is written as the guide goes up, not when it is closed, so a guide that was cut short
  // does not come back.
  base::UserDefaults::standard().setBool(CharacterGuideView2::kHaveUsedKey, true);
  const ui::Size screen = ui::Screen::main().size();
  view()->addSubview(std::make_shared<CharacterGuideView2>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - kTabBarHeight)));
}

void ViewController::onAdd() { showActionMenu(); }

// Reached from the button directly or through the menu. The event is recorded before the picture
// is saved, so it counts requests, not saved pictures.
void ViewController::on() {
  sdk::Analytics::shared().event("jietu");
  lolView_->saveScreenImage();
}

void ViewController::showActionMenu() {
  auto weak = std::weak_ptr<ViewController>(std::static_pointer_cast<ViewController>(shared_from_this()));
  // Both items share this handler, and pushMenuItem tells them apart by tag.
  auto run = [weak](const ui::PopupMenuItem& item) {
    if (auto self = weak.lock()) self->pushMenuItem(item);
  };
  std::vector<ui::PopupMenuItem> items;
  items.push_back(ui::PopupMenuItem{kShotTitle, nullptr, true, kShotTag, run});
  items.push_back(ui::PopupMenuItem{kBindTitle, nullptr, true, kBindTag, run});
  const double width = ui::Screen::main().size().width;
  // The anchor lies within the right-hand button: at a width of 320 it spans x 265 to 315, while
  // the button spans 255 to 320.
  ui::PopupMenu::showMenuInView(*view(), ui::Rect::make(width - 55, startX - 40, 50, 25), std::move(items));
}

void ViewController::pushMenuItem(const ui::PopupMenuItem& item) {
  if (item.tag == kShotTag) {
    on();
  } else if (item.tag == kBindTag) {
    lolView_->bangdingrole();
  }
}

void ViewController::didClickTableViewCellEnterNextPageWithController(
    const std::shared_ptr<ui::ViewController>& controller) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(controller, true);
}

// The user selection is presented modally and other controllers are pushed. Unlike the method
// above, this one does not touch the tab bar.
void ViewController::pushViewController(const std::shared_ptr<ui::ViewController>& controller) {
  if (std::dynamic_pointer_cast<SelectUserController>(controller)) {
    presentViewController(controller, true);
    return;
  }
  if (auto* navigation = navigationController()) navigation->pushViewController(controller, true);
}
