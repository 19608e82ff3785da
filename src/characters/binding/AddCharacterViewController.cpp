/*
 * Runs the form that binds a further game character: a game is chosen, its fields are filled in,
 * the character is looked up and then added. The inherited form collects the fields and does the
 * look-up, while this class supplies the layout, the presets and the follow-up. A tap on the
 * button leads through isHaveThisRole to addCharacterByNetWithDictionary, whose success either
 * pushes the introduction page or pops the screen. The callbacks hold the screen weakly, so an
 * answer that comes after it is gone does nothing.
 */
#include "characters/binding/AddCharacterViewController.h"

#include "app/GameCommon.h"
#include "app/NSelectGameView.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

AddCharacterViewController::~AddCharacterViewController() {
  // The alert may outlive this screen if it is still held elsewhere, so it is detached here.
  if (alertView1_) alertView1_->setDelegate({});
}

// shared_from_this needs a shared_ptr that already owns the screen, so this cannot serve the
// constructor or the destructor.
std::weak_ptr<AddCharacterViewController> AddCharacterViewController::weakAdd() {
  return std::static_pointer_cast<AddCharacterViewController>(shared_from_this());
}

// The pointer goes through this class because a static cast cannot lead straight from one base to
// an unrelated one.
std::weak_ptr<GameIntroduceControllerDelegate> AddCharacterViewController::introductionDelegate() {
  return std::static_pointer_cast<GameIntroduceControllerDelegate>(
      std::static_pointer_cast<AddCharacterViewController>(shared_from_this()));
}

void AddCharacterViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  const double w = screen.width;
  const double T = startX;
  auto weak = weakAdd();

  auto titleImage = std::make_shared<ui::ImageView>(ui::Rect::make(5, T + 5, 30, 30));
  titleImage->setImage(ui::Image::named("role_add_title"));
  view()->addSubview(titleImage);
  auto titleLabel = std::make_shared<ui::Label>(ui::Rect::make(40, T + 5, 200, 30));
  titleLabel->setBackgroundColor(ui::Color::clear());
  titleLabel->setTextColor(ui::Color::gray());
  titleLabel->setFont(ui::Font::systemFont(14));
  titleLabel->setText("添加游戏角色");
  view()->addSubview(titleLabel);

  m_myTableView = std::make_shared<ui::TableView>(
      ui::Rect::make(0, T + 44, w, view()->bounds().height() - T - 44), ui::TableViewStyle::Plain);
  m_myTableView->setRowHeight(44);
  m_myTableView->setScrollEnabled(false);
  m_myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView->setDataSource(this);
  m_myTableView->setDelegate(this);
  view()->addSubview(m_myTableView);

  // This frame is provisional: placeControls moves the button below the rows and reveals it once
  // their number is known.
  m_okButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 180, w - 20, 40));
  m_okButton->setBackgroundImage(ui::Image::named("blue_button_normal"), ui::ControlState::Normal);
  m_okButton->setBackgroundImage(ui::Image::named("blue_button_click"), ui::ControlState::Highlighted);
  m_okButton->setTitle(kAddTitle, ui::ControlState::Normal);
  m_okButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  m_okButton->setBackgroundColor(ui::Color::clear());
  m_okButton->setHidden(true);
  m_okButton->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->okButtonClick();
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(m_okButton);

  helplable_ = std::make_shared<ui::Label>(ui::Rect::make(10, T + 100, w - 20, 30));
  helplable_->setBackgroundColor(ui::Color::clear());
  helplable_->setTextColor(ui::Color::rgb255(41, 164, 246));
  helplable_->setFont(ui::Font::systemFont(12));
  helplable_->setTextAlignment(ui::TextAlignment::Right);
  helplable_->setText("为何绑定不了游戏角色");
  helplable_->setUserInteractionEnabled(true);
  helplable_->setHidden(true);
  helplable_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
    if (tap.state() != ui::GestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->enterHelp();
  }));
  view()->addSubview(helplable_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请求中..");
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);

  // Added after the form so that it covers it. With a preset game it starts hidden, since
  // gameListDidBuild makes the choice instead of the user.
  nSelectGameView = std::make_shared<NSelectGameView>(ui::Rect::make(0, T, w, screen.height - T));
  nSelectGameView->setHidden(!gameId_.empty());
  view()->addSubview(nSelectGameView);
  // The chooser, table, button and help label must exist by now, because gameListDidBuild and
  // placeControls use them without a null check.
  initGameList();
  goBack();
}

// The top entry is kept whatever it is. A stack of root, introduction, this screen becomes root,
// this screen, so going back skips the introduction. The stack is replaced without animation, and
// only when something was dropped.
void AddCharacterViewController::goBack() {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto stack = navigation->viewControllers();
  if (stack.size() <= 1) return;
  std::vector<std::shared_ptr<ui::ViewController>> kept;
  for (size_t i = 0; i < stack.size(); ++i) {
    const bool introduction = dynamic_cast<GameIntroduceController*>(stack[i].get()) != nullptr;
    if (!introduction || i + 1 == stack.size()) kept.push_back(stack[i]);
  }
  if (kept.size() != stack.size()) navigation->setViewControllers(kept, false);
}

// With a preset game, the entry whose id matches as text is selected as if the user had picked it.
// Without one the list is left to the chooser.
void AddCharacterViewController::gameListDidBuild(const base::Json& games) {
  if (gameId_.empty()) return;
  for (const auto& game : games) {
    if (GameCommon::fieldText(game, "id") != gameId_) continue;
    nSelectGameView->hiddenSelf();
    didSelectGame(game);
  }
}

// An empty result means that the row has no preset. An empty realm or name counts as not preset,
// and rows with another "param" get nothing.
std::string AddCharacterViewController::presetContent(const base::Json& row) {
  const std::string param = GameCommon::fieldText(row, "param");
  if (!realm_.empty() && param == "gamerealm") return realm_;
  if (!characterName_.empty() && param == "gamename") return characterName_;
  return {};
}

// Everything below the table shifts by 44 points a row. With 3 rows the table is 132 high and ends
// at startX + 176, the help label starts at startX + 196 and the button at startX + 226.
void AddCharacterViewController::placeControls(size_t rows) {
  const double w = ui::Screen::main().size().width;
  const double n = static_cast<double>(rows);
  m_myTableView->setFrame(ui::Rect::make(0, startX + 44, w, 44 * n));
  helplable_->setFrame(ui::Rect::make(10, startX + 64 + 44 * n, w - 20, 30));
  m_okButton->setFrame(ui::Rect::make(10, startX + 94 + 44 * n, w - 20, 40));
  m_okButton->setHidden(false);
}

// The null check covers a call made before viewDidLoad has created the label.
void AddCharacterViewController::hideHelperText(const std::string& gameId) {
  if (helplable_) helplable_->setHidden(gameId == "3");
}

// Clearing isTopic_ makes opensIntroductionOnChoice return true again, so a game picked by hand is
// treated differently from one that came with the topic.
void AddCharacterViewController::clickSelectGame() {
  isTopic_ = false;
  if (nSelectGameView) nSelectGameView->showSelf();
}

void AddCharacterViewController::okButtonClick() { isHaveThisRole(); }

// Without complete parameters nothing is sent. Otherwise the look-up shows the HUD through its
// first callback and hands both ids to the adding request through its second.
void AddCharacterViewController::isHaveThisRole() {
  const auto params = collectParams();
  if (!params) return;
  DetectNetwork();
  auto weak = weakAdd();
  lookUp(
      *params,
      [weak] {
        auto self = weak.lock();
        if (self && self->hud) self->hud->show(true);
      },
      [weak](const std::string& gameId, const std::string& characterId) {
        if (auto self = weak.lock()) self->addCharacterByNetWithDictionary(gameId, characterId);
      });
}

// Either answer hides the HUD. On success the game id is recorded and the notification posted
// before selectGameInfo is examined, so both happen even when no game is selected; the message and
// the navigation then do not.
void AddCharacterViewController::addCharacterByNetWithDictionary(const std::string& gameId,
                                                                 const std::string& characterId) {
  auto weak = weakAdd();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}, {"characterid", characterId}}, nullptr, RequestCode::kAddCharacter,
      [weak, gameId](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        UserManager::singleton().addNewGameId(gameId);
        base::NotificationCenter::defaultCenter().post("kUpdataUserInfoFromNet");
        if (!self->selectGameInfo.is_object()) return;
        self->showMessageWindowWithContent("添加成功", 0);
        auto* navigation = self->navigationController();
        // For a new game the introduction page goes on top of this screen, which stays in the
        // stack; doneBtnOnClick later steps back past both. For other games the screen simply
        // pops.
        if (GameCommon::fieldText(self->selectGameInfo, "isNew") == "1") {
          auto page = std::make_shared<GameIntroduceController>();
          page->setGameId(gameId);
          page->setBinFinish(true);
          page->setDelegate(self->introductionDelegate());
          if (navigation) navigation->pushViewController(page, true);
          return;
        }
        if (navigation) navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

void AddCharacterViewController::showErrorMsg(const base::Json& failure) {
  CharacterBindFormController::showErrorMsg(failure);
  // The base call must come first: lastAlert is read after it to pick up the alert for this
  // failure, which the destructor then detaches.
  if (GameCommon::fieldText(failure, "failErrorCode") == kBoundElsewhereCode) alertView1_ = lastAlert();
}

std::string AddCharacterViewController::boundElsewhereMessage(const base::Json& failure) const {
  return GameCommon::fieldText(failure, "failMessage");
}

void AddCharacterViewController::enterHelp() {
  const std::string gameId = GameCommon::fieldText(selectGameInfo, "id");
  // Without a chosen game there is no id to build the page address from. Game "3" is excluded here
  // just as hideHelperText hides its label.
  if (gameId.empty() || gameId == "3") return;
  auto help = ScreenRegistry::make("HelpViewController", base::Json{{"myUrl", "contentBygameid.html?" + gameId}});
  if (auto* navigation = navigationController(); navigation && help) navigation->pushViewController(help, true);
}

// The range alone goes into the decision; the replacement text is not looked at.
bool AddCharacterViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                                               const std::string&) {
  return lengthRuleAllows(range);
}

// Takes away whatever lies above this screen, without animation, so the form is simply there
// again.
void AddCharacterViewController::binBtnOnClick(GameIntroduceController&) {
  if (auto* navigation = navigationController()) navigation->popToViewController(this, false);
}

void AddCharacterViewController::doneBtnOnClick(GameIntroduceController& page) {
  auto* navigation = navigationController();
  if (!navigation) return;
  // Back past this screen, whether or not the introduction page already left.
  const auto stack = navigation->viewControllers();
  // Starts at 1 because the target is the entry below this screen. With root, list, this screen,
  // page the match is at i = 2 and the pop goes to list. If this screen is the root, nothing is
  // popped.
  for (size_t i = 1; i < stack.size(); ++i) {
    if (stack[i].get() == this) {
      navigation->popToViewController(stack[i - 1].get(), true);
      return;
    }
  }
}
