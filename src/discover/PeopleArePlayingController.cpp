/*
 * Loads a group's games and players with one request and shows them as a scrolling strip above a
 * table. The table gives each game a section of its own with a single row, so a section number is
 * also the index into the game list, and the footers make the gaps between games. Taps come back
 * through the table, cell and strip delegates and end in a game introduction, an outside link or a
 * player's page.
 */
#include "discover/PeopleArePlayingController.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "web/GameIntroduceController.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

PeopleArePlayingController::~PeopleArePlayingController() {
  // The table and the strip hold plain pointers to this controller and are shared objects that may
  // outlive it, so the pointers are cleared here.
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
  if (srollView_) srollView_->delegate = nullptr;
}

void PeopleArePlayingController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  m_dataArray_ = base::Json::array();
  setTopViewWithTitle(kTitle, true);
  const ui::Size screen = ui::Screen::main().size();
  // The strip becomes the table's header view further down, so it scrolls away together with the
  // rows instead of staying fixed.
  srollView_ = std::make_shared<SrollCollecttionView>(ui::Rect::make(0, 0, screen.width, SrollCollecttionView::kItemHeight));
  srollView_->delegate = this;
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setBackgroundColor(ui::Color::clear());
  m_myTableView_->setShowsVerticalScrollIndicator(false);
  m_myTableView_->setShowsHorizontalScrollIndicator(false);
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  m_myTableView_->setTableHeaderView(srollView_);
  view()->addSubview(m_myTableView_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  // Comes last because the request's handlers use the HUD, the strip and the table built above.
  getDataByNet();
}

void PeopleArePlayingController::getDataByNet() {
  // The handlers hold the controller weakly: a page closed before the answer arrives is not kept
  // alive, and its answer is dropped. This needs the controller to be owned by a shared_ptr.
  auto weak = std::weak_ptr<PeopleArePlayingController>(
      std::static_pointer_cast<PeopleArePlayingController>(shared_from_this()));
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId_}},
      [weak] {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        self->hud->setLabelText("正在请求...");
        self->hud->show(true);
      },
      RequestCode::kDiscover710,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // An answer that is no object leaves the games and the strip as they were. In an object, a
        // missing or mistyped "games" or "users" counts as an empty list and clears the old
        // content.
        if (entity.is_object()) {
          const auto games = entity.find("games");
          self->m_dataArray_ = games != entity.end() && games->is_array() ? *games : base::Json::array();
          const auto users = entity.find("users");
          self->srollView_->setDataArray(users != entity.end() && users->is_array() ? *users : base::Json::array());
        }
        self->m_myTableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

// Keeps the order of "gameUser" and yields an empty array when the game or its player list is
// missing, so the result can go to the cell's tags unchecked.
base::Json PeopleArePlayingController::getNameArray(const base::Json& game) {
  base::Json names = base::Json::array();
  if (!game.is_object()) return names;
  const auto players = game.find("gameUser");
  if (players == game.end() || !players->is_array()) return names;
  for (const auto& player : *players) {
    names.push_back(base::Json{{"tagName", GameCommon::fieldText(player, "nickname")},
                               {"userid", GameCommon::fieldText(player, "userid")}});
  }
  return names;
}

// Shared by the table rows and the strip, so both treat a game alike. A "cooperation" of "0" stays
// inside the app; with another value the link is opened, and an empty link does nothing.
void PeopleArePlayingController::openGame(const base::Json& record) {
  if (GameCommon::fieldText(record, "cooperation") == "0") {
    auto introduction = std::make_shared<GameIntroduceController>();
    introduction->setBinFinish(false);
    introduction->setGameId(GameCommon::fieldText(record, "gameid"));
    introduction->setIsTopic(true);
    if (auto* navigation = navigationController()) navigation->pushViewController(introduction, true);
    return;
  }
  // Outward only as http or https, never through a shell.
  const std::string link = GameCommon::fieldText(record, "urlLink");
  if (!link.empty()) ui::Application::shared().openURL(link);
}

int64_t PeopleArePlayingController::numberOfSections(ui::TableView&) {
  // One section per game: three games give sections 0 to 2 with one row each.
  return static_cast<int64_t>(m_dataArray_.size());
}

int64_t PeopleArePlayingController::numberOfRows(ui::TableView&, int64_t) { return 1; }

double PeopleArePlayingController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return PeopleArePlayingCell::kRowHeight;
}

// The first section alone has a band above it; the later ones are set apart by the 7.5-point
// footer of the section before. The heights here must agree with the frames made in viewForHeader
// and viewForFooter.
double PeopleArePlayingController::heightForHeader(ui::TableView&, int64_t section) { return section == 0 ? 13 : 0; }

double PeopleArePlayingController::heightForFooter(ui::TableView&, int64_t) { return 7.5; }

std::shared_ptr<ui::View> PeopleArePlayingController::viewForHeader(ui::TableView& tableView, int64_t section) {
  auto band = std::make_shared<ui::View>(ui::Rect::make(0, 0, tableView.bounds().width(), section == 0 ? 13 : 0));
  band->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  return band;
}

std::shared_ptr<ui::View> PeopleArePlayingController::viewForFooter(ui::TableView& tableView, int64_t) {
  auto band = std::make_shared<ui::View>(ui::Rect::make(0, 0, tableView.bounds().width(), 7.5));
  band->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  return band;
}

std::shared_ptr<ui::TableViewCell> PeopleArePlayingController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<PeopleArePlayingCell>(tableView.dequeueReusableCell(kCellIdentifier));
  if (!cell) cell = std::make_shared<PeopleArePlayingCell>(kCellIdentifier);
  cell->delegate = this;
  // The table must get a cell even for a section the list no longer has, so the cell is returned
  // without new content.
  if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(m_dataArray_.size())) return cell;
  const base::Json& game = m_dataArray_[indexPath.section];
  // The total comes from the server's "userTotal" and not from the number of names, so the two may
  // differ.
  cell->lll->setTags(getNameArray(game), GameCommon::fieldText(game, "userTotal"));
  // The tag carries the game's index to didDownBtnAction, which receives the cell and no index
  // path. It has to be set again whenever a cell is reused.
  cell->setTag(indexPath.section);
  UIImageViewNetImage::setImageWithURL(*cell->headImageV, ImageService::getImageStr(GameCommon::fieldText(game, "img"), 90),
                                       ui::Image::named("SmallPlaceholder"));
  cell->nameLabel->setText(GameCommon::fieldText(game, "name"));
  cell->contentLabel->setText(GameCommon::fieldText(game, "introduction"));
  return cell;
}

void PeopleArePlayingController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(m_dataArray_.size())) return;
  openGame(m_dataArray_[indexPath.section]);
}

// Opens the link whatever "cooperation" says, unlike openGame. The tag is checked against the
// current list, which may have been replaced since the cell was filled.
void PeopleArePlayingController::didDownBtnAction(PeopleArePlayingCell& cell) {
  if (cell.tag() < 0 || cell.tag() >= static_cast<int64_t>(m_dataArray_.size())) return;
  const std::string link = GameCommon::fieldText(m_dataArray_[cell.tag()], "urlLink");
  if (!link.empty()) ui::Application::shared().openURL(link);
}

void PeopleArePlayingController::clickTagWithUserid(const std::string& userId) {
  auto page =
      ScreenRegistry::make("NewUserInfoController", base::Json{{"userId", userId}, {"className", "PeopleArePlayingController"}});
  // Pushes the page only when there is a navigation controller and the registry returned a screen.
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}

void PeopleArePlayingController::didCellWithDictionary(const base::Json& record) { openGame(record); }
