/*
 * Adapts the inherited character form to searching. viewDidLoad builds the table, help link,
 * button, chooser and progress view, then starts the game list; placeControls later fits the
 * controls to the number of form rows and reveals them. The search button checks the form, sends
 * the request and opens the result page only when characters come back. Callbacks hold the
 * controller weakly, so an answer that arrives after the page is gone does nothing.
 */
#include "discover/search/SearchJSViewController.h"

#include <cstdlib>

#include "app/GameCommon.h"
#include "app/NSelectGameView.h"
#include "app/ScreenRegistry.h"
#include "discover/search/SearchWithGameViewController.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

std::weak_ptr<SearchJSViewController> SearchJSViewController::weakSearch() {
  // Works only while a shared_ptr owns the controller, so it must not be called from a
  // constructor; shared_from_this would throw there.
  return std::static_pointer_cast<SearchJSViewController>(shared_from_this());
}

void SearchJSViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  const double w = screen.width;
  const double T = startX;
  auto weak = weakSearch();
  setTopViewWithTitle(kTitle, true);

  auto titleImage = std::make_shared<ui::ImageView>(ui::Rect::make(5, T + 5, 30, 30));
  titleImage->setImage(ui::Image::named("role_add_title"));
  view()->addSubview(titleImage);
  auto titleLabel = std::make_shared<ui::Label>(ui::Rect::make(40, T + 5, 200, 30));
  titleLabel->setBackgroundColor(ui::Color::clear());
  titleLabel->setTextColor(ui::Color::gray());
  titleLabel->setFont(ui::Font::systemFont(14));
  titleLabel->setText("通过游戏角色来搜索玩家");
  view()->addSubview(titleLabel);

  // One row high for now; placeControls sets the height again when the number of rows changes. The
  // table does not scroll, so its frame has to show every row.
  m_myTableView = std::make_shared<ui::TableView>(ui::Rect::make(0, T + 44, w, 44), ui::TableViewStyle::Plain);
  m_myTableView->setRowHeight(44);
  m_myTableView->setScrollEnabled(false);
  m_myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView->setDataSource(this);
  m_myTableView->setDelegate(this);
  setExtraCellLineHidden(*m_myTableView);
  view()->addSubview(m_myTableView);

  helpLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, T + 94, w - 20, 20));
  helpLabel_->setBackgroundColor(ui::Color::clear());
  helpLabel_->setTextColor(ui::Color::rgb255(41, 164, 246));
  helpLabel_->setFont(ui::Font::systemFont(12));
  helpLabel_->setTextAlignment(ui::TextAlignment::Right);
  helpLabel_->setText("为何查询不到角色");
  helpLabel_->setUserInteractionEnabled(true);
  // Help link and search button stay hidden until placeControls runs, so no search can be started
  // from the button before the form is laid out.
  helpLabel_->setHidden(true);
  helpLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
    // The handler can be called for other states as well; acting on the end alone opens the help
    // page once per tap.
    if (tap.state() != ui::GestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->enterHelp();
  }));
  view()->addSubview(helpLabel_);

  m_okButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, T + 118, w - 20, 40));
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

  // The chooser covers the content area below the top bar, so that the way back stays in reach.
  nSelectGameView = std::make_shared<NSelectGameView>(ui::Rect::make(0, T, w, screen.height - T));
  nSelectGameView->setHidden(true);
  // Added after the form so that it covers it; the progress view comes later still and lies above
  // both.
  view()->addSubview(nSelectGameView);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("搜索中...");
  view()->addSubview(hud);
  initGameList();
}

// Stacks the controls under a table with 44 per row. For three rows the table is 132 high and ends
// at startX + 176, the help link starts at startX + 182 and the button at startX + 206. One row
// gives the same positions as viewDidLoad, 94 and 118 below startX.
void SearchJSViewController::placeControls(size_t rows) {
  const double w = ui::Screen::main().size().width;
  const double n = static_cast<double>(rows);
  m_myTableView->setFrame(ui::Rect::make(0, startX + 44, w, 44 * n));
  helpLabel_->setFrame(ui::Rect::make(10, startX + 50 + 44 * n, w - 20, 20));
  helpLabel_->setHidden(false);
  m_okButton->setFrame(ui::Rect::make(10, startX + 74 + 44 * n, w - 20, 40));
  m_okButton->setHidden(false);
}

void SearchJSViewController::searchRole() {
  const auto params = collectParams();
  // No parameters means the form did not pass its check, so nothing is sent.
  if (!params) return;
  // Read before sending and captured by value, so the result page gets the game that was searched
  // even if the form changes while the request runs. The game is taken from the first form row and
  // is empty when there are no rows.
  const std::string gameId = m_dataArray.empty() ? std::string() : GameCommon::fieldText(m_dataArray[0], "gameid");
  auto weak = weakSearch();
  RequestForResultManager::singleton().requestResult(
      *params,
      [weak] {
        if (auto self = weak.lock(); self && self->hud) self->hud->show(true);
      },
      RequestCode::kDiscover215,
      [weak, gameId](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // The checks go from outside in, so an answer of another shape counts as nothing found
        // instead of being indexed.
        const bool found = entity.is_object() && entity.contains("characters") &&
                           entity["characters"].is_array() && !entity["characters"].empty();
        if (!found) {
          self->showAlertViewWithTitle("提示", kNothingFoundText, "确定");
          return;
        }
        auto results = std::make_shared<SearchWithGameViewController>();
        // The result page gets its data before the push, so it is complete when it appears.
        results->dataDic = entity;
        results->myInfoType = 1;
        results->setGameid(gameId);
        if (auto* navigation = self->navigationController()) navigation->pushViewController(results, true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

void SearchJSViewController::enterHelp() {
  const std::string gameId = m_dataArray.empty() ? std::string() : GameCommon::fieldText(m_dataArray[0], "gameid");
  // The id is compared as a number: "1" opens the first page, and anything else, including an
  // empty id, which reads as 0, opens the second.
  auto help = ScreenRegistry::make(
      "HelpViewController", base::Json{{"myUrl", std::atoll(gameId.c_str()) == 1 ? "content.html?5" : "content.html?8"}});
  if (auto* navigation = navigationController(); navigation && help) navigation->pushViewController(help, true);
}

// Names the base class directly, which passes over any handling in the form class between the two.
void SearchJSViewController::showErrorMsg(const base::Json& failure) { BaseViewController::showErrorMsg(failure); }

bool SearchJSViewController::wishIsEmpty(const std::string& typed) const { return GameCommon::isEmtity(typed); }

bool SearchJSViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range, const std::string&) {
  // Only the range being edited decides; the replacement text is not looked at.
  return lengthRuleAllows(range);
}
