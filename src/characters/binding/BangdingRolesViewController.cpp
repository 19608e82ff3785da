/*
 * Drives the binding of a game character after registration, on a navigation stack that is
 * dismissed as a whole at the end. viewDidLoad builds a scrolling form with the game chooser over
 * it, and overridden hooks such as placeControls and hideHelperText fit the form to the chosen
 * game. step2ButtonOK collects the values, looks the character up and passes the ids to
 * addCharacter, which records the binding and then shows the introduction page or closes the flow.
 * The other way out is to sign out, after a confirmation.
 */
#include "characters/binding/BangdingRolesViewController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/screen/IntroduceViewController.h"
#include "app/NSelectGameView.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "characters/CharacterAndTitleService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

// Gives both text links under the button the same look; they differ in title, alignment and frame.
std::shared_ptr<ui::Button> bangdingLink(const std::string& title, ui::ControlContentHorizontalAlignment alignment,
                                         const ui::Rect& frame) {
  auto link = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  link->setTitle(title, ui::ControlState::Normal);
  link->setTitleColor(ui::Color::rgb255(153, 153, 153), ui::ControlState::Normal);
  link->setBackgroundColor(ui::Color::clear());
  link->titleLabel()->setFont(ui::Font::boldSystemFont(14));
  link->setContentHorizontalAlignment(alignment);
  return link;
}

}  // namespace

BangdingRolesViewController::~BangdingRolesViewController() {
  // The observers were registered under this pointer, so they are removed before it becomes
  // invalid. Their weak references alone would make the handlers do nothing but would leave them
  // registered.
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

void BangdingRolesViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
  std::weak_ptr<BangdingRolesViewController> weakSelfRef =
      std::static_pointer_cast<BangdingRolesViewController>(shared_from_this());
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, ui::Keyboard::kWillShowNotification, nullptr, [weakSelfRef](const base::Notification&) {
    if (auto self = weakSelfRef.lock()) self->keyboardWillShow();
  });
  center.addObserver(this, ui::Keyboard::kWillHideNotification, nullptr, [weakSelfRef](const base::Notification&) {
    if (auto self = weakSelfRef.lock()) self->keyboardWillHide();
  });

  const ui::Size screen = ui::Screen::main().size();
  const double T = startX;
  mainScrollView = std::make_shared<ui::ScrollView>(ui::Rect::make(0, T + 8, screen.width, screen.height - T - 28));
  mainScrollView->setBackgroundColor(ui::Color::clear());
  mainScrollView->setDelegate(this);
  // Content 1.3 times as high as the view leaves room to scroll even when the form is short. With
  // a 568-point screen and T = 64 the view is 476 high and the content 618.8.
  mainScrollView->setContentSize(ui::Size{screen.width, (screen.height - T - 28) * 1.3});
  view()->addSubview(mainScrollView);
  // Needs mainScrollView, to which every part of the form is added.
  setStep_2View();

  // Lies over the form, as it is added later, and is not hidden here, so the user starts with the
  // choice of a game.
  nSelectGameView = std::make_shared<NSelectGameView>(ui::Rect::make(0, T, screen.width, screen.height - T));
  view()->addSubview(nSelectGameView);
  // Comes after the form is built, because placeControls uses the table, the button and the links
  // without a null check.
  initGameList();

  // Added after the chooser so that it appears above both the chooser and the form.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, false);
}

void BangdingRolesViewController::setStep_2View() {
  const double w = ui::Screen::main().size().width;
  hintLabel = std::make_shared<ui::Label>(ui::Rect::make(10, 0, w - 20, 50));
  hintLabel->setNumberOfLines(2);
  hintLabel->setFont(ui::Font::boldSystemFont(12));
  hintLabel->setTextColor(ui::Color::rgb255(128, 128, 128));
  hintLabel->setBackgroundColor(ui::Color::clear());
  hintLabel->setText("如果您拥有多名角色，请先绑定最主要的，其他游戏角色可在注册完成之后，在设置面板中添加");
  mainScrollView->addSubview(hintLabel);

  // The height is provisional; placeControls sets it from the number of rows.
  m_myTableView = std::make_shared<ui::TableView>(
      ui::Rect::make(0, 60, w, view()->bounds().height() - startX - 44), ui::TableViewStyle::Plain);
  m_myTableView->setDataSource(this);
  m_myTableView->setDelegate(this);
  m_myTableView->setScrollEnabled(false);
  m_myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  mainScrollView->addSubview(m_myTableView);

  auto weak = std::weak_ptr<BangdingRolesViewController>(
      std::static_pointer_cast<BangdingRolesViewController>(shared_from_this()));
  m_okButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 192, w - 20, 40));
  m_okButton->setTitle(kTitle, ui::ControlState::Normal);
  m_okButton->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
  m_okButton->layer()->setCornerRadius(5);
  // Without clipping, the background image would keep its square corners in spite of the corner
  // radius.
  m_okButton->setClipsToBounds(true);
  m_okButton->titleLabel()->setFont(ui::Font::boldSystemFont(17));
  // Must follow the creation of the button with its frame, because the background image is made in
  // that size.
  setOkButtonEnabled(false);
  // Grey, but a tap still looks the values up (and finds them missing).
  m_okButton->setEnabled(true);
  m_okButton->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->step2ButtonOK();
      },
      ui::ControlEvents::TouchUpInside);
  mainScrollView->addSubview(m_okButton);

  findPasButton = bangdingLink("退出登录", ui::ControlContentHorizontalAlignment::Right,
                               ui::Rect::make(0, 240, w / 2 - 5, 15));
  findPasButton->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->backToRegister();
      },
      ui::ControlEvents::TouchUpInside);
  mainScrollView->addSubview(findPasButton);

  lineView = std::make_shared<ui::View>(ui::Rect::make(w / 2 + 2, 242.5, 1, 15));
  lineView->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  mainScrollView->addSubview(lineView);

  registerButton = bangdingLink("遇到问题", ui::ControlContentHorizontalAlignment::Left,
                                ui::Rect::make(w / 2 + 5, 240, w / 2 - 5, 15));
  registerButton->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->hitRegisterButton();
      },
      ui::ControlEvents::TouchUpInside);
  mainScrollView->addSubview(registerButton);
}

// The table starts at 60 and everything below it moves by 44 points a row. With 3 rows it ends at
// 192, the button covers 236 to 276 and the links start at 291.
void BangdingRolesViewController::placeControls(size_t rows) {
  const double w = ui::Screen::main().size().width;
  const double n = static_cast<double>(rows);
  m_myTableView->setFrame(ui::Rect::make(0, 60, w, 44 * n));
  m_okButton->setFrame(ui::Rect::make(10, 44 * n + 104, w - 20, 40));
  registerButton->setFrame(ui::Rect::make(w / 2, 44 * n + 159, w / 2 - 5, 20));
  // Reads the state that hideHelperText set, so that method has to run first for the layout to fit
  // the chosen game. With the help link hidden, the sign-out link takes the middle: at a width of
  // 320 it starts at 80 and is 155 wide.
  if (registerButton->isHidden()) {
    findPasButton->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
    findPasButton->setFrame(ui::Rect::make(w / 4, 44 * n + 159, w / 2 - 5, 20));
  } else {
    findPasButton->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
    findPasButton->setFrame(ui::Rect::make(0, 44 * n + 159, w / 2 - 5, 20));
  }
  // Takes its height on the screen from the sign-out link, so it has to be placed after that link.
  lineView->setFrame(ui::Rect::make(w / 2 - 3, findPasButton->frame().minY() + 2.5, 1.5, 15));
}

// The null checks allow a call before setStep_2View has made the views. placeControls later reads
// the link's hidden state to arrange what remains.
void BangdingRolesViewController::hideHelperText(const std::string& gameId) {
  const bool hidden = gameId == "3";
  if (lineView) lineView->setHidden(hidden);
  if (registerButton) registerButton->setHidden(hidden);
}

// Sets behaviour and look together: blue with a white title, or light grey with a grey title. The
// plain-coloured image is made in the button's present size, which placeControls leaves unchanged
// at w - 20 by 40.
void BangdingRolesViewController::setOkButtonEnabled(bool enabled) {
  const ui::Rect frame = m_okButton->frame();
  const ui::Size size{frame.width(), frame.height()};
  m_okButton->setEnabled(enabled);
  m_okButton->setTitleColor(enabled ? ui::Color::whiteColor() : ui::Color::gray(), ui::ControlState::Normal);
  m_okButton->setBackgroundImage(
      GameCommon::imageWithColor(enabled ? ui::Color::rgb255(0, 188, 251) : ui::Color::rgb255(237, 237, 237), size),
      ui::ControlState::Normal);
}

// The base handling runs first; then the text of the field being edited, as getNewStringWithId
// returns it, decides the button's state. An empty result turns the button grey and disables it.
void BangdingRolesViewController::changeButtonImage(ui::TextField& textField) {
  CharacterBindFormController::changeButtonImage(textField);
  setOkButtonEnabled(!GameCommon::getNewStringWithId(textField.text()).empty());
}

double BangdingRolesViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return 44.5; }

void BangdingRolesViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // Compared by address, so a drag reported by another scroll view does not end the editing.
  if (&scrollView == mainScrollView.get()) endEditing();
}

void BangdingRolesViewController::step2ButtonOK() {
  hud->setLabelText("获取中...");
  const auto params = collectParams();
  // With no parameters the HUD is hidden and no request is made.
  if (!params) {
    hud->hide(true);
    return;
  }
  auto weak = std::weak_ptr<BangdingRolesViewController>(
      std::static_pointer_cast<BangdingRolesViewController>(shared_from_this()));
  // The look-up finds the character's id, and its second callback starts the adding. Both
  // callbacks hold the screen weakly, so closing it in the meantime ends the chain.
  lookUp(
      *params,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Set again for each look-up, because addCharacter changes the label to its own text and
        // an earlier attempt may have left it there.
        self->hud->setLabelText("获取中...");
        self->hud->show(true);
      },
      [weak](const std::string& gameId, const std::string& characterId) {
        if (auto self = weak.lock()) self->addCharacter(gameId, characterId);
      });
}

// Sends both ids and finishes the binding when the server accepts them. A refusal hides the HUD
// and goes to showErrorMsg, leaving the form open for another try.
void BangdingRolesViewController::addCharacter(const std::string& gameId, const std::string& characterId) {
  auto weak = std::weak_ptr<BangdingRolesViewController>(
      std::static_pointer_cast<BangdingRolesViewController>(shared_from_this()));
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}, {"characterId", characterId}},
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->hud->setLabelText("添加中...");
        self->hud->show(true);
      },
      RequestCode::kCharacters262,
      [weak, gameId](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        // The records and the refresh come before the navigation, so they are done on both ways
        // out: through the introduction page and straight out of the flow.
        UserManager::singleton().addNewGameId(gameId);
        const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
        UserManager::singleton().requestUserFromNet(base::Json(userId));
        CharacterAndTitleService::singleton().getCharacterInfo(userId);
        TempData::sharedInstance().isBindingRolesWithBool(true);
        // For a new game the flow stays open with the introduction page on top. This screen is its
        // delegate, so the page's buttons arrive at binBtnOnClick and doneBtnOnClick.
        if (GameCommon::fieldText(self->selectGameInfo, "isNew") == "1") {
          auto page = std::make_shared<GameIntroduceController>();
          page->setBinFinish(true);
          page->setGameId(gameId);
          page->setDelegate(std::static_pointer_cast<GameIntroduceControllerDelegate>(
              std::static_pointer_cast<BangdingRolesViewController>(self)));
          if (auto* navigation = self->navigationController()) navigation->pushViewController(page, true);
          return;
        }
        // The tab at index 0 is selected before the flow closes. If there is no navigation
        // controller to dismiss, the screen dismisses itself.
        Custom_tabbar::showTabBar().when_tabbar_is_selected(0);
        if (auto* navigation = self->navigationController())
          navigation->dismissViewController(true);
        else
          self->dismissViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

// Replaces the inherited reaction with an alert that has a single button title.
void BangdingRolesViewController::showTransportFailure() {
  showAlertViewWithTitle("提示", kTransportFailureText, "确定");
}

// Refuses game "3", for which hideHelperText hides this link, and does nothing until a game is
// chosen. The id is appended to the address as its whole query.
void BangdingRolesViewController::hitRegisterButton() {
  const std::string gameId = GameCommon::fieldText(selectGameInfo, "id");
  if (gameId.empty() || gameId == "3") return;
  auto help = ScreenRegistry::make("HelpViewController", base::Json{{"myUrl", "contentBygameid.html?" + gameId}});
  if (auto* navigation = navigationController(); navigation && help) navigation->pushViewController(help, true);
}

void BangdingRolesViewController::backToRegister() {
  // The confirming title stands in the place of the cancel button, and alertButtonClicked takes
  // index 0 as consent. The order of the titles and that index must be changed together.
  auto alert = std::make_shared<ui::AlertView>("提示", "注册已成功，您需要完成角色绑定以便与其他玩家交流，是否退出绑定？",
                                               alertDelegate(), "确定退出", std::vector<std::string>{"取消"});
  alert->setTag(kSignOutAlertTag);
  showFormAlert(alert);
}

void BangdingRolesViewController::alertButtonClicked(ui::AlertView& alert, int64_t buttonIndex) {
  // Both the tag and the index are tested, so the first button of another form alert does not sign
  // the user out.
  if (alert.tag() == kSignOutAlertTag && buttonIndex == 0) signOut();
}

void BangdingRolesViewController::signOut() {
  // The answer is not awaited: signing out goes on here whatever it is.
  RequestForResultManager::singleton().requestResult(
      nullptr, nullptr, RequestCode::kSignOutOnServer, [](const io::HttpOperationRef&, const base::Json&) {},
      [](const io::HttpOperationRef&, const base::Json&) {}, className());
  GameCommon::loginOut();
  // The introduction screen is pushed onto the binding flow's own stack, without animation; the
  // flow is not dismissed on this way out.
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<IntroduceViewController>(), false);
}

// Only while the screen is on screen: the keyboard of a screen covering it is not its own.
void BangdingRolesViewController::keyboardWillShow() {
  if (!isOnScreen()) return;
  // The links under the form take no taps while the keyboard is up; keyboardWillHide turns them on
  // again.
  findPasButton->setUserInteractionEnabled(false);
  registerButton->setUserInteractionEnabled(false);
  // The animation block holds the scroll view itself, so it does not depend on the screen staying
  // alive.
  auto scroll = mainScrollView;
  ui::View::animate(0.3, [scroll] { scroll->setContentOffset(ui::Point{0, kKeyboardLift}); });
}

void BangdingRolesViewController::keyboardWillHide() {
  if (!isOnScreen()) return;
  findPasButton->setUserInteractionEnabled(true);
  registerButton->setUserInteractionEnabled(true);
  auto scroll = mainScrollView;
  // Goes back to the top of the form, not to the offset that the user had before the keyboard
  // came.
  ui::View::animate(0.3, [scroll] { scroll->setContentOffset(ui::Point{0, 0}); });
}

// Pops to this form, so the values entered before the page was opened can be worked on again.
void BangdingRolesViewController::binBtnOnClick(GameIntroduceController&) {
  if (auto* navigation = navigationController()) navigation->popToViewController(this, false);
}

// Dismissing through the navigation controller closes the page and this form together. The other
// branch serves a screen that has no navigation controller.
void BangdingRolesViewController::doneBtnOnClick(GameIntroduceController&) {
  if (auto* navigation = navigationController())
    navigation->dismissViewController(true);
  else
    dismissViewController(true);
}
