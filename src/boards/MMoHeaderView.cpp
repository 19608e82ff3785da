/*
 * Turns the signed-in session (current game, team support, selected character) into a JSON array
 * of sections, then acts as data source and delegate of the table that shows them. updateUI
 * rebuilds that array and sizes the table; the row and tap callbacks only read it. Two server
 * requests fill separate reminder objects, and each answer reloads the table so that cellForRow
 * can merge the text into the matching row. Taps go out through a raw delegate pointer. updateUI
 * has to run again after a change of game or character, because nothing here observes one.
 */
#include "boards/MMoHeaderView.h"

#include <cstdlib>

#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "boards/MMoGirlCell.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

// The constructor is private, so the object is made with new rather than make_shared. updateUI
// runs once here, and when nobody is signed in the header comes back without a table.
std::shared_ptr<MMoHeaderView> MMoHeaderView::initWithFrame(const ui::Rect& frame) {
  std::shared_ptr<MMoHeaderView> header(new MMoHeaderView(frame));
  header->updateUI();
  return header;
}

MMoHeaderView::MMoHeaderView(const ui::Rect& frame) : ui::CollectionReusableView(frame) {}

// The table holds this header as a raw data source and delegate, and tableView() hands out shared
// ownership of it. It can therefore outlive the header, and both pointers must be cleared first.
MMoHeaderView::~MMoHeaderView() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// The three keys are a contract with cellForRow, where "tagName" picks the cell kind and reminder
// while "icon" and "title" fill the row. A tapped entry goes to the delegate in the same form.
base::Json MMoHeaderView::createDict(const std::string& tagName, const std::string& iconName,
                                     const std::string& titmeName) {
  return base::Json{{"tagName", tagName}, {"icon", iconName}, {"title", titmeName}};
}

void MMoHeaderView::updateUI() {
  auto& session = TempData::sharedInstance();
  // Leaving here touches nothing, so tableView_ may still be null long after construction. That is
  // why the request callbacks test it before reloading.
  if (!session.isHaveLogin()) return;
  const double W = ui::Screen::main().size().width;
  // The table is made once and reused by later calls. It starts with zero height, since the real
  // one is known only after the sections are built.
  if (!tableView_) {
    tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, W, 0), ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The frame set below fits the whole content, so the table has no need to scroll by itself.
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    addSubview(tableView_);
  }
  const std::string gameId = session.getGameid();
  const std::string support = GameListManager::singleton().getIsTeamSuppert(gameId);
  const base::JsonRef character = session.getCharacterInfo();
  const bool league = gameId == "2";
  const base::Json team = createDict("team", league ? "team-img2" : "group-img2.png", league ? "聊游戏" : "组队");
  const base::Json nearBy = createDict("nearBy", "group-img3.png", "全民偶遇");
  const base::Json sameRealm = createDict("sameRealm", "group-img4.png", "同服");
  const base::Json gagWall = createDict("gagWall", "group-img5.png", "吐槽墙");
  const base::Json board = createDict("momGril", "", "魔女榜");
  // strtoll gives 0 for an empty or non-numeric answer, so the team section appears only when the
  // text starts with a non-zero number.
  const bool teams = std::strtoll(support.c_str(), nullptr, 10) != 0;
  // This looks at the selected character's game, while the wording of the team entry follows the
  // session's current game. The two can differ, so neither test can replace the other.
  const bool leagueCharacter =
      character && character->is_object() && GameCommon::fieldText(*character, "gameid") == "2";
  // Section order is the order on screen: teams if supported, then the player entries, then the
  // board row, which is present in every case.
  base::Json sections = base::Json::array();
  if (teams) sections.push_back(base::Json::array({team}));
  if (leagueCharacter) {
    sections.push_back(base::Json::array({nearBy, sameRealm, gagWall}));
  } else {
    sections.push_back(base::Json::array({nearBy, sameRealm}));
  }
  sections.push_back(base::Json::array({board}));
  // The new sections must be in place before reloadData, because the table's callbacks answer from
  // dataArray_.
  dataArray_ = sections;
  // Each section adds its rows plus one gap. With teams and a character of game "2" there are 1 +
  // 3 + 1 rows in 3 sections: 5 * 40 + 3 * 10 = 230. Without either it is 3 * 40 + 2 * 10 = 140.
  double height = 0;
  for (const auto& section : dataArray_) height += kRowHeight * static_cast<double>(section.size()) + kSectionGap;
  tableView_->setFrame(ui::Rect::make(0, 0, W, height));
  tableView_->reloadData();
}

// Asks for a single result, starting at the first, and keeps it for the "team" row. An empty or
// non-array answer, like a failure, clears the previous reminder instead of leaving an old one on
// screen.
void MMoHeaderView::loadNewGoupInfo(const std::string& characterId, const std::string& gameId) {
  const base::Json params{{"characterId", GameCommon::getNewStringWithId(characterId)},
                          {"gameid", GameCommon::getNewStringWithId(gameId)},
                          {"preferenced", "1"},
                          {"firstResult", "0"},
                          {"maxSize", "1"}};
  // The request may finish after the header is gone. A weak pointer lets the callbacks notice that
  // and do nothing, and doesn't prolong the header's life.
  std::weak_ptr<ui::View> weak = weak_from_this();
  RequestForResultManager::singleton().requestResult(
      params, nullptr, RequestCode::kTeams264,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = std::static_pointer_cast<MMoHeaderView>(weak.lock());
        if (!self) return;
        self->groupDic_ = entity.is_array() && !entity.empty() ? entity.front() : base::Json();
        if (self->tableView_) self->tableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = std::static_pointer_cast<MMoHeaderView>(weak.lock());
        if (!self) return;
        base::log::info("board header: the team reminder failed: " + base::log::escaped(error.dump()));
        self->groupDic_ = nullptr;
        if (self->tableView_) self->tableView_->reloadData();
      });
}

// Works like loadNewGoupInfo but sends no parameters and expects a non-empty object, not an array.
// The result feeds the "nearBy" row.
void MMoHeaderView::loadNewNearByInfo() {
  std::weak_ptr<ui::View> weak = weak_from_this();
  RequestForResultManager::singleton().requestResult(
      nullptr, nullptr, RequestCode::kMoGirlBoard801,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = std::static_pointer_cast<MMoHeaderView>(weak.lock());
        if (!self) return;
        self->nearByDic_ = entity.is_object() && !entity.empty() ? entity : base::Json();
        if (self->tableView_) self->tableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = std::static_pointer_cast<MMoHeaderView>(weak.lock());
        if (!self) return;
        base::log::info("board header: the nearby reminder failed: " + base::log::escaped(error.dump()));
        self->nearByDic_ = nullptr;
        if (self->tableView_) self->tableView_->reloadData();
      });
}

// Reached from the board cell, whose delegate is set to this header in cellForRow. The request is
// only passed on, and without a delegate it is dropped.
void MMoHeaderView::takePhotos() {
  if (delegate_) delegate_->mmoHeaderTakePhotos();
}

int64_t MMoHeaderView::numberOfSections(ui::TableView&) { return static_cast<int64_t>(dataArray_.size()); }

int64_t MMoHeaderView::numberOfRows(ui::TableView&, int64_t section) {
  if (section < 0 || section >= static_cast<int64_t>(dataArray_.size())) return 0;
  return static_cast<int64_t>(dataArray_[section].size());
}

// The strip is as tall as heightForHeader reports and as the gap counted in updateUI. All three
// use kSectionGap and have to stay equal for the table's frame to fit.
std::shared_ptr<ui::View> MMoHeaderView::viewForHeader(ui::TableView&, int64_t) {
  auto strip = std::make_shared<ui::View>(ui::Rect::make(0, 0, ui::Screen::main().size().width, kSectionGap));
  strip->setBackgroundColor(ui::Color::rgb255(237, 240, 240));
  return strip;
}

std::shared_ptr<ui::TableViewCell> MMoHeaderView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // A reference to this object may be bound to entry below, so it has to outlive the expression.
  // An index outside dataArray_ then yields an empty entry and a plain cell.
  static const base::Json none = base::Json::object();
  const bool known = indexPath.section >= 0 && indexPath.section < static_cast<int64_t>(dataArray_.size()) &&
                     indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(dataArray_[indexPath.section].size());
  const base::Json& entry = known ? dataArray_[indexPath.section][indexPath.row] : none;
  const std::string tag = GameCommon::fieldText(entry, "tagName");
  // The board row has its own cell class and reuse identifier. If the dequeued cell is null or of
  // another type, the cast gives null and a new cell is made.
  if (tag == "momGril") {
    auto cell = std::dynamic_pointer_cast<MMoGirlDDCell>(tableView.dequeueReusableCell("mmcell"));
    if (!cell) cell = std::make_shared<MMoGirlDDCell>("mmcell");
    // The user is looked up each time the row is built, so a reload is enough to refresh the
    // button's picture: a camera for gender "1", a crown otherwise.
    const base::Json user = UserManager::singleton().getUser(GameCommon::myUserId());
    cell->cameraButton->setImage(
        ui::Image::named(GameCommon::fieldText(user, "gender") == "1" ? "camera-img.png" : "crown-img.png"),
        ui::ControlState::Normal);
    cell->setDelegate(this);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<MMoGirlCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<MMoGirlCell>("cell");
  cell->pictureView->setImage(ui::Image::named(GameCommon::fieldText(entry, "icon")));
  cell->nameLable->setText(GameCommon::fieldText(entry, "title"));
  // A reused cell may still carry the text or hidden state of another entry, so both are reset
  // before the tag-specific branches.
  cell->reminderLable->setHidden(false);
  cell->reminderLable->setText("");
  if (tag == "team") {
    // For game "2" this row is the chat entry, not team finding, so its reminder stays hidden even
    // though the text is set.
    cell->reminderLable->setHidden(TempData::sharedInstance().getGameid() == "2");
    cell->reminderLable->setText(GameCommon::fieldText(groupDic_, "description"));
  } else if (tag == "nearBy") {
    cell->reminderLable->setText(GameCommon::fieldText(nearByDic_, "intro"));
  }
  return cell;
}

void MMoHeaderView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  if (indexPath.section >= static_cast<int64_t>(dataArray_.size())) return;
  const base::Json& section = dataArray_[indexPath.section];
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(section.size())) return;
  // The delegate receives a reference into dataArray_, valid only until updateUI replaces the
  // array. Whoever needs the entry longer must copy it.
  if (delegate_) delegate_->cellIsClicked(section[indexPath.row]);
}
