/*
 * Builds a form table and a search button, then loads the locally kept games and selects the one
 * whose id equals the current game id. The form rows live in m_dataArray; a press on the button
 * reads realm and name back from them and opens the judging page. Callbacks hold the screen
 * weakly, so a late answer to a closed screen does nothing.
 */
#include "discover/search/SearchWithCharacterController.h"

#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

std::weak_ptr<SearchWithCharacterController> SearchWithCharacterController::weakLookup() {
  return std::static_pointer_cast<SearchWithCharacterController>(shared_from_this());
}

void SearchWithCharacterController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double w = ui::Screen::main().size().width;
  auto weak = weakLookup();
  setTopViewWithTitle(kTitle, true);

  // 132 points hold exactly three rows of 44, which is why scrolling can be off. The button starts
  // 196 below startX, 64 points under the table.
  m_myTableView = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, w, 132), ui::TableViewStyle::Plain);
  m_myTableView->setRowHeight(44);
  m_myTableView->setScrollEnabled(false);
  m_myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView->setDataSource(this);
  m_myTableView->setDelegate(this);
  setExtraCellLineHidden(*m_myTableView);
  view()->addSubview(m_myTableView);

  m_okButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, startX + 196, w - 20, 40));
  m_okButton->setBackgroundImage(ui::Image::named("blue_button_normal"), ui::ControlState::Normal);
  m_okButton->setBackgroundImage(ui::Image::named("blue_button_click"), ui::ControlState::Highlighted);
  m_okButton->setTitle("搜 索", ui::ControlState::Normal);
  m_okButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  m_okButton->setBackgroundColor(ui::Color::clear());
  m_okButton->setHidden(true);
  m_okButton->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->okButtonClick();
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(m_okButton);

  // Comes last because the callback may select a game, which needs the table and button in place.
  GameListManager::singleton().getGameListFromLocal(
      [weak](const base::Json& games) {
        auto self = weak.lock();
        if (!self || !games.is_array()) return;
        // All games are stored before one is selected, since selectGame returns at once while
        // gameInfoArray is empty. If no id matches, no form is chosen.
        for (const auto& game : games) self->gameInfoArray.push_back(game);
        const std::string current = TempData::sharedInstance().getGameid();
        for (const auto& game : games)
          if (GameCommon::fieldText(game, "id") == current) self->selectGame(game);
      },
      [weak](const base::Json& error) {
        if (auto self = weak.lock()) self->showErrorMsg(error);
      });
}

void SearchWithCharacterController::selectGame(const base::Json& game) {
  if (gameInfoArray.empty()) return;
  didSelectGame(game);
}

void SearchWithCharacterController::okButtonClick() {
  std::string realm;
  std::string name;
  // Rows are found by their param and not by position; if two rows share a param, the later one
  // wins.
  for (const auto& row : m_dataArray) {
    const std::string param = GameCommon::fieldText(row, "param");
    if (param == "gamerealm")
      realm = GameCommon::fieldText(row, "content");
    else if (param == "gamename")
      name = GameCommon::fieldText(row, "content");
  }
  // Realm is checked first, so with both fields empty only the realm message appears.
  if (GameCommon::isEmtity(realm)) {
    showMessageWithContent(kNoRealmText);
    return;
  }
  if (GameCommon::isEmtity(name)) {
    showMessageWithContent(kNoNameText);
    return;
  }
  auto page = ScreenRegistry::make("OthersPigInfoViewController",
                                   base::Json{{"ptmId", ""}, {"characterName", name}, {"realm", realm}, {"isMe", false}});
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}

void SearchWithCharacterController::showErrorMsg(const base::Json& failure) {
  BaseViewController::showErrorMsg(failure);
}
