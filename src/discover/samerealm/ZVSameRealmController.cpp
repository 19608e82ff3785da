/*
 * Hosts the card list under the top bar and acts as its delegate: the pages the list hands over
 * are pushed here, with the tab bar hidden first. The list gets the selected character once, while
 * the page loads. The edit button collects that character and the user's own card from the list
 * and passes both to the editor. A dark cover with a picture can lie over the page until a tap or
 * the edit button removes it.
 */
#include "discover/samerealm/ZVSameRealmController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/UserDefaults.h"
#include "discover/samerealm/CreateSameRealmController.h"
#include "sdk/Analytics.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

ZVSameRealmController::~ZVSameRealmController() {
  // The list holds a plain pointer to this controller and is shared, so it could outlive it; the
  // pointer is cleared here. The list is null if the page never loaded.
  if (sameServerView_) sameServerView_->delegate = nullptr;
}

void ZVSameRealmController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  sameServerView_ = MSameRealmView::create(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  sameServerView_->delegate = this;
  view()->addSubview(sameServerView_);
  sameServerView_->mTableView()->setTableHeaderView(nullptr);
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  sameServerView_->isLoaded = true;
  // Without a selected character the list is given a null value rather than being left uncalled.
  sameServerView_->changCharacter(character ? *character : base::Json());
  setTopViewWithTitle(kTitle, true);
  // The way to the own card.
  editButton_ = rightButton(ui::Image::named("sameRealm_edit"), nullptr,
                            [this](ui::Control& sender) { rightButtonClick(&sender); });
  view()->addSubview(editButton_);
}

void ZVSameRealmController::pushHidingTabBar(std::shared_ptr<ui::ViewController> controller) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(controller), true);
}

void ZVSameRealmController::didEnterNextPageWithController(MSameRealmView&, std::shared_ptr<ui::ViewController> controller) {
  pushHidingTabBar(std::move(controller));
}

void ZVSameRealmController::tagOnClick(MSameRealmView&, std::shared_ptr<ui::ViewController> viewController, bool) {
  pushHidingTabBar(std::move(viewController));
}

void ZVSameRealmController::rightButtonClick(ui::Control*) {
  removepromptView();
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  const base::Json characterInfo = character ? *character : base::Json();
  const std::string gameId = GameCommon::fieldText(characterInfo, "gameid");
  // Needs the list, so the button can only work once viewDidLoad has run.
  const base::Json mine = sameServerView_->getMySameRealm();
  sdk::Analytics::shared().event("request_SameRealmClickEditBtn");
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto editor = std::make_shared<CreateSameRealmController>();
  editor->setGameid(gameId);
  editor->setCharacterInfo(characterInfo);
  // A null result means the list holds no own card; the editor then opens without one.
  if (!mine.is_null()) editor->setSameRealmInfo(mine);
  if (auto* navigation = navigationController()) navigation->pushViewController(editor, true);
}

void ZVSameRealmController::showpromptViewWIthImage() {
  const ui::Size screen = ui::Screen::main().size();
  backGroundView_ = std::make_shared<ui::Button>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  backGroundView_->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.7));
  // Sits flush with the right edge: on a screen 375 wide it starts at 59.5 and ends at 375.
  auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(screen.width - 315.5, 0, 315.5, 264));
  picture->setImage(ui::Image::named("SameRealmbackGroudImage"));
  backGroundView_->addSubview(picture);
  backGroundView_->addTarget([this](ui::Control& sender) { onClickBgView(sender); }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(backGroundView_);
}

void ZVSameRealmController::onClickBgView(ui::Control&) { removepromptView(); }

void ZVSameRealmController::removepromptView() {
  // Written on every call, even when no cover is up, so opening the editor also marks the prompt
  // as seen. The key doubles as the stored value.
  base::UserDefaults::standard().setString(kPromptKey, kPromptKey);
  if (backGroundView_) {
    backGroundView_->removeFromSuperview();
    backGroundView_.reset();
  }
}
