/*
 * Shows a list of teams that loads in pages, with a bar for the user's current team that slides in
 * over it. selectCharacter_ decides which teams are requested and which kind of row draws them;
 * answers fill m_dataArray_, from which the table is drawn. Notifications registered in setUp
 * reload, filter or patch that array. The current team is stored in the defaults as "newTeamInfo":
 * joining writes it, viewWillApear restores the bar from it, and leaving removes it. Taps on the
 * bar open the chat or an alert, whose buttons send the dissolve or quit request and post the
 * notifications this view listens to.
 */
#include "teams/TeamView.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/Teamlimit.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "media/UIButtonNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "teams/BaseItemCell.h"
#include "net/ItemManager.h"
#include "teams/TeamManager.h"
#include "teams/TeamUserHeadView.h"
#include "teams/info/ItemInfoViewController.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

constexpr double kTeamViewSlide = 0.3;
// The age in seconds at which a row stops counting as online: 179 still does, 180 does not.
constexpr int64_t kTeamViewOnlineSeconds = 180;

double teamViewScreenWidth() { return ui::Screen::main().bounds().width(); }
double teamViewScreenHeight() { return ui::Screen::main().bounds().height(); }

// A field of a row, read by the app's rule: a row that is no dictionary reads empty.
std::string teamViewField(const base::Json& row, const char* key) {
  return GameCommon::fieldText(row, key);
}

// Gives null for a row that is no dictionary or lacks the key, so lookups can be chained, as in
// type then value, without a check at each step.
base::Json teamViewNested(const base::Json& row, const char* key) {
  if (!row.is_object()) return base::Json();
  const auto found = row.find(key);
  return found == row.end() ? base::Json() : *found;
}

std::string teamViewUid() { return GameCommon::myUserId(); }

}  // namespace

std::shared_ptr<TeamView> TeamView::initWithFrame(const ui::Rect& frame) {
  // setUp runs after make_shared has returned, because shared_from_this and weak_from_this do not
  // work while the constructor is still running.
  auto view = std::make_shared<TeamView>(frame);
  view->setUp();
  return view;
}

TeamView::TeamView(const ui::Rect& frame) : BaseView(frame) {}

TeamView::~TeamView() {
  // The observers capture a bare this, so they must be gone before the view is. The bar and the
  // table are shared objects that may outlive it (a running slide holds the bar, for one), so
  // their pointers back to the view are cleared as well.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (teamMessageView_) teamMessageView_->setDelegate(nullptr);
  if (m_myTabelView_) {
    m_myTabelView_->setDataSource(nullptr);
    m_myTabelView_->setDelegate(nullptr);
  }
}

std::shared_ptr<TeamView> TeamView::self() {
  return std::static_pointer_cast<TeamView>(shared_from_this());
}

void TeamView::setUp() {
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "refreshTeamList_tq", nullptr, [this](const base::Notification&) { refreshMyList(); });
  center.addObserver(this, "teamTopTipNotification", nullptr,
                     [this](const base::Notification&) { refreshMyList(); });
  center.addObserver(this, "updateRoomState", nullptr, [this](const base::Notification& note) {
    updateRoomList(GameCommon::fieldText(note.userInfo, "roomId"),
                   GameCommon::fieldText(note.userInfo, "gameid"));
  });
  // The captain's program hears of his own dissolution as "disbandMyTeam", a member's as
  // "disbandGroup" (the team's chat group is gone): either way the team leaves the list.
  for (const char* name : {"disbandMyTeam", "disbandGroup"}) {
    center.addObserver(this, name, nullptr, [this](const base::Notification& note) {
      onDisbandGroup(GameCommon::fieldText(note.userInfo, "groupId"));
    });
  }
  // The user removed from a team, his current one or another.
  center.addObserver(this, "kickOffMyTeam", nullptr, [this](const base::Notification& note) {
    onLeftTeam(GameCommon::fieldText(note.userInfo, "groupId"));
  });
  center.addObserver(this, "roleRemoveNotify", nullptr, [this](const base::Notification& note) {
    removeCharacterFromMenuList(GameCommon::fieldText(note.userInfo, "characterId"));
  });
  center.addObserver(this, "joinTeamChatRoom", nullptr, [this](const base::Notification& note) {
    // The object travels as an untyped pointer and is cast unchecked, so whoever posts this name
    // must pass a base::Json. A missing object becomes null, which the handler turns away.
    joinTeamChatRoomNotifacation(note.object ? *static_cast<const base::Json*>(note.object) : base::Json());
  });
  center.addObserver(this, "exitTeamChatRoom", nullptr, [this](const base::Notification& note) {
    exitTeamChatRoomNotifacation(note.object ? *static_cast<const base::Json*>(note.object) : base::Json());
  });

  m_dataArray_ = base::Json::array();
  m_myTabelView_ = std::make_shared<ui::TableView>(bounds(), ui::TableViewStyle::Plain);
  m_myTabelView_->setBackgroundColor(ui::Color::rgb(243.0 / 255, 243.0 / 255, 243.0 / 255));
  m_myTabelView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  GameCommon::setExtraCellLineHidden(*m_myTabelView_);
  m_myTabelView_->setDataSource(this);
  m_myTabelView_->setDelegate(this);
  addSubview(m_myTabelView_);
  addFootView(m_myTabelView_);
  addheadView(m_myTabelView_);
  baseViewAddFriendlyLoadingView(bounds());

  // The bar starts just outside the left edge. On a 375 by 667 screen it is 311 wide and 50 high
  // at x = -311, with its lower edge 48 above the bottom of this view.
  const double W = teamViewScreenWidth();
  const double barWidth = W * 311 / 375;
  const double barHeight = W * 50 / 375;
  const double bottom = bounds().height() - teamViewScreenHeight() * 48 / 667;
  teamMessageView_ = std::make_shared<TeamMessageView>(
      ui::Rect::make(-barWidth, bottom - barHeight, barWidth, barHeight));
  teamMessageView_->setHidden(true);
  teamMessageView_->setDelegate(this);
  addSubview(teamMessageView_);

  auto overlay = std::make_shared<ui::ProgressHUD>(*this);
  addSubview(overlay);
  setHud(overlay);
}

// ---- Loading ----

void TeamView::changCharacter(const base::Json& character) {
  // A null character keeps the present selection and its rows. Any other one restarts the list
  // from offset 0.
  if (character.is_null()) return;
  selectCharacter_ = character;
  m_currentPage_ = 0;
  reloTeamListWithIsRefer(true);
}

void TeamView::headerRefreshing() {
  m_currentPage_ = 0;
  reloTeamListWithIsRefer(true);
}

void TeamView::footerRefreshing() {
  // Despite its name, m_currentPage_ is a row offset: with 20 rows held the next request starts at
  // 20. With no rows it is 0, and the load then acts as a refresh.
  m_currentPage_ = static_cast<int64_t>(m_dataArray_.size());
  reloTeamListWithIsRefer(false);
}

void TeamView::baseViewReloadData() {
  m_currentPage_ = 0;
  reloTeamListWithIsRefer(true);
}

void TeamView::refreshMyList() {
  m_currentPage_ = 0;
  reloTeamListWithIsRefer(true);
}

void TeamView::reloTeamListWithIsRefer(bool isRefre) {
  getInfoFromNetWithDic(teamViewField(selectCharacter_, "gameid"),
                        teamViewField(selectCharacter_, "id"), isRefre);
}

void TeamView::getInfoFromNetWithDic(const std::string& gameId, const std::string& characterId,
                                     bool /*isRefre*/) {
  // With no character selected nothing is requested, so no answer will come to end the header and
  // footer spinners; they are ended here.
  if (selectCharacter_.is_null()) {
    endHeaderFreshing(*m_myTabelView_);
    endFooterFreshing(*m_myTabelView_);
    return;
  }
  const base::Json params{{"characterId", GameCommon::getNewStringWithId(characterId)},
                          {"gameid", GameCommon::getNewStringWithId(gameId)},
                          {"preferenced", "1"},
                          {"firstResult", std::to_string(m_currentPage_)},
                          {"maxSize", std::to_string(kPageSize)}};
  // The callbacks hold the view weakly and lock it when they run. An answer that arrives after the
  // view is gone finds null and is dropped.
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto list = [weak] { return std::static_pointer_cast<TeamView>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      params,
      [list] {
        if (auto view = list()) view->showfriendlyLoadingText();
      },
      RequestCode::kTeams264,
      [list](const io::HttpOperationRef&, const base::Json& entity) {
        auto view = list();
        if (!view) return;
        view->endHeaderFreshing(*view->m_myTabelView_);
        view->endFooterFreshing(*view->m_myTabelView_);
        view->hidefriendlyLoadingText(entity);
        if (!entity.is_array()) return;
        // Offset 0 replaces the rows and any other offset appends. Without the clearing a refresh
        // would list the same teams twice. Only a replaced list scrolls back to the top; an
        // appended page leaves the user where he was.
        if (view->m_currentPage_ == 0) view->m_dataArray_ = base::Json::array();
        for (const auto& team : entity) view->m_dataArray_.push_back(team);
        view->m_myTabelView_->reloadData();
        if (view->m_currentPage_ == 0) view->m_myTabelView_->setContentOffset({0, 0}, false);
      },
      [list](const io::HttpOperationRef&, const base::Json& error) {
        auto view = list();
        if (!view) return;
        view->errorfriendlyLoadingText();
        view->endHeaderFreshing(*view->m_myTabelView_);
        view->endFooterFreshing(*view->m_myTabelView_);
        // A failure empties the list whichever page was asked for, so the next footer load starts
        // from offset 0 again.
        view->m_dataArray_ = base::Json::array();
        view->m_myTabelView_->reloadData();
        view->showErrorMsg(error);
      },
      "TeamView");
}

// The empty prompt belongs to the first page alone. An empty answer at offset 20 just means there
// are no further teams, and the 20 rows above must not be covered by it.
void TeamView::hidefriendlyLoadingText(const base::Json& entity) {
  const bool empty = !entity.is_array() || entity.empty();
  if (empty && m_currentPage_ == 0) {
    showPromptViewWithTextBtnEnable(kEmptyText);
  } else {
    BaseView::hidefriendlyLoadingText();
  }
}

// ---- Rows ----

bool TeamView::usesNewRows() const { return teamViewField(selectCharacter_, "gameid") == "2"; }

double TeamView::rowHeight() const {
  // On a screen 667 high a new row is 72.5 high, while the old row has a fixed height.
  return usesNewRows() ? teamViewScreenHeight() * 72 / 667 + 0.5 : OldTeamTableViewCell::kHeight;
}

int64_t TeamView::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_dataArray_.size());
}

double TeamView::heightForRow(ui::TableView&, const ui::IndexPath&) { return rowHeight(); }

// Gives an image name for ranks 2 and 9 and an empty text for all others, which the fill methods
// take as "hide the badge". updateRoomList and onLeftTeam rely on this when they write "2" and "0"
// into a row.
std::string TeamView::getMyRank(const std::string& rank) {
  switch (base::integerValue(rank)) {
    case 2:
      return "m_team_players_icon_2";
    case 9:
      return "m_team_captain_icon_2";
    default:
      return "";
  }
}

std::string TeamView::genderImage(const std::string& gender) {
  return base::integerValue(gender) != 0 ? "gender_girl" : "gender_boy";
}

std::shared_ptr<ui::TableViewCell> TeamView::cellForRow(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) {
  // A row index past the end of the list gives a null team, whose fields read empty, instead of an
  // access outside the array.
  const base::Json team = indexPath.row < static_cast<int64_t>(m_dataArray_.size())
                              ? m_dataArray_[static_cast<size_t>(indexPath.row)]
                              : base::Json();
  if (usesNewRows()) {
    auto cell = std::dynamic_pointer_cast<BaseItemCell>(
        tableView.dequeueReusableCell(BaseItemCell::kReuseIdentifier));
    if (!cell) {
      cell = std::make_shared<BaseItemCell>(ui::TableViewCellStyle::Default,
                                            BaseItemCell::kReuseIdentifier);
    }
    cell->setTag(indexPath.row + 100);
    fillBaseItemCell(*cell, team);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<OldTeamTableViewCell>(
      tableView.dequeueReusableCell(OldTeamTableViewCell::kReuseIdentifier));
  if (!cell) {
    cell = std::make_shared<OldTeamTableViewCell>(ui::TableViewCellStyle::Default,
                                                  OldTeamTableViewCell::kReuseIdentifier);
  }
  // The delegate and the tag are set on each use, because a reused cell still carries those of the
  // row it showed before.
  cell->setMydelegate(this);
  // Row 3 gets tag 103, and enterPersonInfoPage takes the 100 off again to find the team. Both
  // places must use the same offset.
  cell->setTag(indexPath.row + 100);
  fillOldCell(*cell, team);
  return cell;
}

// Cells are reused, so each element is set whatever the team holds: the dot and the badge are
// shown or hidden explicitly, or the state of the row drawn before would remain.
void TeamView::fillBaseItemCell(BaseItemCell& cell, const base::Json& team) {
  const base::Json members = teamViewNested(team, "userMaps");
  cell.headViews()->setTeamUsers(members.is_array() ? members : base::Json::array());
  cell.titleLabel()->setText(teamViewField(team, "description"));
  cell.contentLabel()->setText(teamViewField(teamViewNested(team, "type"), "value"));
  const base::Json creator = teamViewNested(team, "createTeamUser");
  cell.danLabel()->setText(teamViewField(creator, "memberInfo"));
  // createDate is in milliseconds and base::now() in seconds, hence the division. A createDate of
  // 1000000 becomes 1000: at 1179 the age is 179 and the row is online, at 1180 it shows its age
  // instead. A creation time ahead of the device's clock gives a negative age and counts as
  // online.
  const int64_t created = base::integerValue(teamViewField(team, "createDate")) / 1000;
  const int64_t age = static_cast<int64_t>(base::now()) - created;
  if (age >= kTeamViewOnlineSeconds) {
    cell.dianImageV()->setHidden(true);
    cell.zaixianLabel()->setText(base::relativeTimeText(static_cast<double>(created)));
  } else {
    cell.dianImageV()->setHidden(false);
    cell.zaixianLabel()->setText("在线");
  }
  const std::string rank = getMyRank(teamViewField(team, "myRank"));
  cell.rankImage()->setImage(rank.empty() ? nullptr : ui::Image::named(rank));
  cell.rankImage()->setHidden(rank.empty());
  cell.setNeedsLayout();
}

void TeamView::fillOldCell(OldTeamTableViewCell& cell, const base::Json& team) {
  const base::Json creator = teamViewNested(team, "createTeamUser");
  const std::string gender = teamViewField(creator, "gender");
  UIButtonNetImage::setImageWithURL(*cell.headBtn(),
                                    ImageService::getImageStr(teamViewField(creator, "img"), 120),
                                    ui::ControlState::Normal, GameCommon::headPlaceholderImage(gender));
  cell.genderImage()->setImage(ui::Image::named(genderImage(gender)));
  cell.titleLabel()->setText(teamViewField(team, "description"));
  cell.memberCountLabel()->setText(teamViewField(team, "memberCount"));
  // These rows show no age: the text is the same whatever createDate holds.
  cell.zaixianLabel()->setText("在线");
  cell.contentLabel()->setText(teamViewField(creator, "realm") + " | " +
                               teamViewField(teamViewNested(team, "type"), "value"));
  const std::string rank = getMyRank(teamViewField(team, "myRank"));
  cell.rankImage()->setImage(rank.empty() ? nullptr : ui::Image::named(rank));
  cell.rankImage()->setHidden(rank.empty());
  cell.setNeedsLayout();
}

void TeamView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // The list may have become shorter since the table was drawn, so the index is checked before it
  // is used.
  if (indexPath.row >= static_cast<int64_t>(m_dataArray_.size())) return;
  const base::Json team = m_dataArray_[static_cast<size_t>(indexPath.row)];
  const std::string role = teamViewField(team, "teamUsershipType");
  const int64_t value = base::integerValue(role);
  // Roles 0 and 1 open the team's chat, anything else the info page. The empty text is tested
  // separately so that it cannot be taken for the number 0. onLeftTeam depends on this: it blanks
  // the role, and a tap on that row then leads to the info page.
  if (role.empty() || (value != 0 && value != 1)) {
    auto page = std::make_shared<ItemInfoViewController>();
    page->setItemId(teamViewField(team, "roomId"));
    page->setGameid(teamViewField(team, "gameid"));
    initNextIntent(page);
    return;
  }
  const std::string gameId = teamViewField(teamViewNested(team, "createTeamUser"), "gameid");
  auto chat = ScreenRegistry::make("KKChatController", base::Json{{"unreadMsgCount", 0},
                                                                  {"chatWithUser", teamViewField(team, "groupId")},
                                                                  {"type", "group"},
                                                                  {"roomId", teamViewField(team, "roomId")},
                                                                  {"gameId", gameId},
                                                                  {"isTeam", true}});
  if (chat) initNextIntent(chat);
}

void TeamView::enterPersonInfoPage(OldTeamTableViewCell& cell) {
  // Undoes the offset of 100 given in cellForRow. The range check covers a cell whose tag no
  // longer matches a row, for instance after the list was shortened.
  const int64_t index = cell.tag() - 100;
  if (index < 0 || index >= static_cast<int64_t>(m_dataArray_.size())) return;
  auto page = ScreenRegistry::make(
      "NewUserInfoController",
      base::Json{{"className", "TeamView"},
                 {"userId", teamViewField(teamViewNested(m_dataArray_[static_cast<size_t>(index)], "createTeamUser"),
                                          "userid")}});
  if (page) initNextIntent(page);
}

void TeamView::initNextIntent(std::shared_ptr<ui::ViewController> controller) {
  if (delegate_) delegate_->didClickTableViewCellEnterNextPageWithController(std::move(controller));
}

// A team the user has just joined (posted once the join is stored): its row takes the member's
// badge, the one the list's next answer gives it, whether or not an answer asked before the join
// arrives first.
void TeamView::updateRoomList(const std::string& roomId, const std::string& gameId) {
  const std::string room = GameCommon::getNewStringWithId(roomId);
  const std::string game = GameCommon::getNewStringWithId(gameId);
  // The room and the game must both match. The loop takes each team by reference, since the new
  // rank has to be written into the list itself and not into a copy.
  for (auto& team : m_dataArray_) {
    if (teamViewField(team, "roomId") == room && teamViewField(team, "gameid") == game && team.is_object())
      team["myRank"] = "2";
  }
  m_myTabelView_->reloadData();
}

// Copies the teams to keep into a new array, so nothing is erased while the loop runs. The footer
// offset is taken from the array's size: after one of 20 teams is dropped, the next page is asked
// for from 19.
void TeamView::onDisbandGroup(const std::string& groupId) {
  const std::string group = GameCommon::getNewStringWithId(groupId);
  base::Json kept = base::Json::array();
  for (const auto& team : m_dataArray_) {
    if (teamViewField(team, "groupId") != group) kept.push_back(team);
  }
  m_dataArray_ = std::move(kept);
  m_myTabelView_->reloadData();
}

// Unlike a dissolved team, one the user has left stays in the list. Its role is blanked and its
// rank set to "0", which hides the badge and sends a tap to the info page.
void TeamView::onLeftTeam(const std::string& groupId) {
  const std::string group = GameCommon::getNewStringWithId(groupId);
  // An empty id would match every row that has no groupId and strip the user's role from teams he
  // is still in.
  if (group.empty()) return;
  bool changed = false;
  for (auto& team : m_dataArray_) {
    if (!team.is_object() || teamViewField(team, "groupId") != group) continue;
    team["teamUsershipType"] = "";
    team["myRank"] = "0";
    changed = true;
  }
  if (changed) m_myTabelView_->reloadData();
}

void TeamView::removeCharacterFromMenuList(const std::string& characterId) {
  base::Json kept = base::Json::array();
  for (const auto& team : m_dataArray_) {
    if (teamViewField(team, "id") != characterId) kept.push_back(team);
  }
  m_dataArray_ = std::move(kept);
  // The table shows no more rows than the list holds.
  m_myTabelView_->reloadData();
}

// ---- The current team ----

void TeamView::slideBarIn() {
  // The closure holds its own reference to the bar, so the animation does not depend on this view
  // staying alive. On a screen 375 wide the bar comes to rest at x = 16.
  auto bar = teamMessageView_;
  ui::View::animate(kTeamViewSlide, [bar] {
    ui::Rect frame = bar->frame();
    frame.origin.x = teamViewScreenWidth() * 16 / 375;
    bar->setFrame(frame);
  });
}

void TeamView::slideBarOut() {
  auto bar = teamMessageView_;
  // The button goes at once, but the bar itself is hidden only when the slide is over; hidden
  // earlier, it would vanish without being seen to move.
  bar->shangxianButton()->setHidden(true);
  ui::View::animate(
      kTeamViewSlide,
      [bar] {
        ui::Rect frame = bar->frame();
        frame.origin.x = -frame.width();
        bar->setFrame(frame);
      },
      [bar](bool) { bar->setHidden(true); });
}

// Both keys end in the user's id, so clearing them leaves the marks of another account on the same
// device alone.
void TeamView::clearTeamKeys(const std::string& groupId, const std::string& roomId) {
  auto& defaults = base::UserDefaults::standard();
  defaults.removeObjectForKey("teamAvailable_" + roomId + "_" + teamViewUid());
  defaults.removeObjectForKey("readAllTeamMessage_" + groupId + "_" + teamViewUid());
}

void TeamView::viewWillApear() {
  // A row's online mark and age are worked out as it is drawn: drawn again, they tell the time now.
  if (m_myTabelView_) m_myTabelView_->reloadData();
  // The stored team decides whether there is a bar at all. Without one, the bar is reset and slid
  // out, whatever it showed before.
  const base::Json team = GameCommon::getDefaultsInfo("newTeamInfo");
  if (!team.is_object()) {
    end("", "");
    return;
  }
  teamMessageView_->setHidden(false);
  teamMessageView_->setTeamInfo(team);
  slideBarIn();
  // Four cases follow. With no start time stored, limit 0 shows the button and zero seconds left,
  // while any other limit stops the count and blanks the text. With a start time, limit 0 resumes
  // the count, and any other limit leaves the bar's timing as it is.
  const int64_t role = Teamlimit::sharedTeamlimit().teamLimit();
  const auto stored = base::UserDefaults::standard().objectForKey("chatRoom_time_" + teamViewUid());
  const bool hasStart = stored && !GameCommon::isEmtity(*stored);
  if (!hasStart) {
    if (role != 0) {
      teamMessageView_->endTiming();
      teamMessageView_->timeLabel()->setText("  ");
      teamMessageView_->shangxianButton()->setHidden(true);
    } else {
      teamMessageView_->shangxianButton()->setHidden(false);
      teamMessageView_->timeLabel()->setText("在线剩余时间0秒");
    }
  } else if (role == 0) {
    teamMessageView_->restartTiming();
  }
}

void TeamView::countdownEnded(TeamMessageView&) {
  // The bar reads 0 a second before the team's 180 seconds online are over (its first tick
  // shows 179): the rows are drawn again now and once those seconds have passed, so that the own
  // team's row goes offline and the other rows tell their ages as of then.
  if (m_myTabelView_) m_myTabelView_->reloadData();
  // The second redraw may come due after the view has gone, so the delayed block holds it weakly.
  std::weak_ptr<ui::View> weak = weak_from_this();
  base::Queue::main().after(1.0, [weak] {
    auto list = std::static_pointer_cast<TeamView>(weak.lock());
    if (list && list->m_myTabelView_) list->m_myTabelView_->reloadData();
  });
}

void TeamView::joinTeamChatRoomNotifacation(const base::Json& team) {
  // The bar serves game "2" alone, the same value for which usesNewRows picks the new rows. These
  // notices spell the key "gameId", while the rows of the list use "gameid".
  if (!team.is_object() || GameCommon::fieldText(team, "gameId") != "2") return;
  // Storing the team is what lets viewWillApear bring the bar in. This method only fills the bar
  // and sets its count going; it does not slide it in.
  GameCommon::saveDefaultsInfo(team, "newTeamInfo");
  teamMessageView_->setTeamInfo(team);
  // A count still running for an earlier team is stopped before the new one starts.
  teamMessageView_->endTiming();
  teamMessageView_->startTiming();
}

void TeamView::exitTeamChatRoomNotifacation(const base::Json& exit) {
  if (GameCommon::fieldText(exit, "gameId") != "2") return;
  end(GameCommon::fieldText(exit, "groupId"), GameCommon::fieldText(exit, "roomId"));
}

// Setting available back to 0 matters for the next team: left at 1 or 2, the bar would answer its
// taps with the alert about a team that is gone. Removing the stored team keeps viewWillApear from
// bringing the bar back.
void TeamView::end(const std::string& groupId, const std::string& roomId) {
  teamMessageView_->setAvailable(0);
  clearTeamKeys(groupId, roomId);
  teamMessageView_->endTiming();
  GameCommon::removeDefaultsInfo("newTeamInfo");
  slideBarOut();
}

void TeamView::showAlert(int64_t tag, const std::string& message,
                         const std::vector<std::string>& buttons) {
  // This pointer shares ownership with the view but points at its AlertViewDelegate part, so
  // holding the delegate also keeps the whole view alive.
  std::shared_ptr<ui::AlertViewDelegate> delegate(shared_from_this(),
                                                  static_cast<ui::AlertViewDelegate*>(this));
  // The first text goes in as the alert's own button and the rest as the others, so the list must
  // never be empty. For the dissolve alert only the second text remains here, and
  // clickedButtonAtIndex knows it as index 1.
  std::vector<std::string> others(buttons.begin() + 1, buttons.end());
  alert_ = std::make_shared<ui::AlertView>("提示", message, delegate, buttons.front(), others);
  alert_->setTag(tag);
  alert_->show();
}

void TeamView::onClickViewAction(TeamMessageView& bar) {
  // An available value of 1 means the team was dissolved and 2 that the user is no longer in it.
  // Either way the tap leads to an alert whose button clears the bar; only other values reach the
  // chat.
  if (bar.available() == 1) {
    showAlert(kGoneAlertTag, kDissolvedText, {"确定"});
    return;
  }
  if (bar.available() == 2) {
    showAlert(kGoneAlertTag, kNotInTeamText, {"确定"});
    return;
  }
  const base::Json& team = bar.teamInfo();
  auto chat = ScreenRegistry::make("KKChatController", base::Json{{"unreadMsgCount", 0},
                                                                  {"chatWithUser", teamViewField(team, "groupId")},
                                                                  {"type", "group"},
                                                                  {"roomId", teamViewField(team, "roomId")},
                                                                  {"gameId", teamViewField(team, "gameId")},
                                                                  {"isTeam", true}});
  if (chat) initNextIntent(chat);
}

void TeamView::onClickOutAction(TeamMessageView& bar) {
  if (bar.available() == 1) {
    showAlert(kGoneAlertTag, kDissolvedText, {"确定"});
    return;
  }
  if (bar.available() == 2) {
    showAlert(kGoneAlertTag, kNotInTeamText, {"确定"});
    return;
  }
  // The bar's team spells its role key "teamUserShipType", while the rows use "teamUsershipType".
  // The wrong spelling reads as empty rather than failing.
  handlerTeam(base::integerValue(teamViewField(bar.teamInfo(), "teamUserShipType")));
}

// Role 0 is asked about dissolving the team and role 1 about quitting it. Any other role gets no
// alert, so the tap has no effect.
void TeamView::handlerTeam(int64_t role) {
  if (role == 0) {
    showAlert(kDissolveAlertTag, "您确定要解散队伍吗？", {"取消", "解散"});
  } else if (role == 1) {
    showAlert(kQuitAlertTag, "您确定要退出该队伍吗？", {"取消", "退出"});
  }
}

// Builds the payload of "exitTeamChatRoom" from the bar's team, renaming its role key to the
// spelling the rows use. It has to be called while the bar still holds the team being left.
base::Json TeamView::exitDictionary() const {
  const base::Json& team = teamMessageView_->teamInfo();
  return base::Json{{"groupId", teamViewField(team, "groupId")},
                    {"roomId", teamViewField(team, "roomId")},
                    {"gameId", teamViewField(team, "gameId")},
                    {"roomName", teamViewField(team, "roomName")},
                    {"teamUsershipType", teamViewField(team, "teamUserShipType")},
                    {"myMemberId", teamViewField(team, "myMemberId")}};
}

void TeamView::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // The ids are copied before the request goes out. The answer comes later, when the bar may hold
  // another team, and the captured groupId or roomId still names the one the alert was about.
  const base::Json team = teamMessageView_->teamInfo();
  const std::string groupId = teamViewField(team, "groupId");
  const std::string roomId = teamViewField(team, "roomId");
  const std::string gameId = teamViewField(team, "gameId");
  const std::string memberId = teamViewField(team, "myMemberId");
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto list = [weak] { return std::static_pointer_cast<TeamView>(weak.lock()); };

  // Index 1 is the confirming button. Index 0 matches neither this branch nor the quit branch, so
  // cancelling changes nothing.
  if (alert.tag() == kDissolveAlertTag && buttonIndex == 1) {
    ItemManager::singleton().dissoTeam(
        roomId, gameId,
        [list] {
          if (auto view = list(); view && view->hud()) {
            view->hud()->setLabelText("解散中...");
            view->hud()->show(true);
          }
        },
        [list, groupId](const base::Json&) {
          auto view = list();
          if (!view) return;
          // Only a pointer to this local is posted, so a receiver must read it before post returns
          // and must not keep it.
          const base::Json exit = view->exitDictionary();
          auto& center = base::NotificationCenter::defaultCenter();
          // This view observes both names: the first reloads the list from offset 0, the second
          // runs end for a team of game "2", which clears the stored team and slides the bar out.
          center.post("refreshTeamList_tq");
          center.post("exitTeamChatRoom", &exit);
          TeamManager::singleton().clearTeamMessage(groupId);
          if (view->hud()) view->hud()->hide(true);
          view->showMessageWindowWithContent("已解散", 0);
        },
        [list](const base::Json& error) {
          auto view = list();
          if (!view) return;
          if (view->hud()) view->hud()->hide(true);
          // This code means the team no longer exists on the server. The extra alert gives the
          // user a button that clears the bar, which would otherwise keep showing that team.
          if (error.is_object() && GameCommon::fieldText(error, "failErrorCode") == kTeamGoneCode)
            view->showAlert(kGoneAlertTag, kDissolvedText, {"确定"});
          view->showErrorMsg(error);
        },
        "TeamView");
    return;
  }

  if (alert.tag() == kQuitAlertTag && buttonIndex == 1) {
    // The quit request needs the member id. Without one nothing is sent, and the message follows
    // half a second after the tap.
    if (GameCommon::isEmtity(memberId)) {
      base::Queue::main().after(0.5, [list] {
        if (auto view = list()) view->showMessageWithContent("请求参数错误");
      });
      return;
    }
    ItemManager::singleton().exitTeam(
        roomId, gameId, memberId,
        [list] {
          if (auto view = list(); view && view->hud()) {
            view->hud()->setLabelText("退出中...");
            view->hud()->show(true);
          }
        },
        [list, groupId](const base::Json&) {
          auto view = list();
          if (!view) return;
          const base::Json exit = view->exitDictionary();
          auto& center = base::NotificationCenter::defaultCenter();
          center.post("refreshTeamList_tq");
          center.post("exitTeamChatRoom", &exit);
          // The chat server's notice of his leaving may have come first, while the team was still
          // his current one, and then it left the team's traces (its conversation row) alone.
          TeamManager::singleton().clearTeamMessage(groupId);
          if (view->hud()) view->hud()->hide(true);
          view->showMessageWindowWithContent("已退出", 1);
        },
        [list, roomId](const base::Json& error) {
          auto view = list();
          if (!view) return;
          // Without an answer the server may still count the user in: the team stays as it was.
          if (ItemManager::isAnswer(error)) {
            // The mark makes the next tap on the bar show the "not in team" alert, whose button
            // clears it. It is also stored under the key that clearTeamKeys removes, so the two
            // spellings of that key must stay the same.
            view->teamMessageView_->setAvailable(2);
            base::UserDefaults::standard().setInteger("teamAvailable_" + roomId + "_" + teamViewUid(), 2);
          }
          if (view->hud()) view->hud()->hide(true);
          view->showErrorMsg(error);
        },
        "TeamView");
    return;
  }

  // Any button of this alert clears the bar, as there is nothing to confirm. The steps are those
  // of end, with the ids taken from the bar's own team; no request is sent and no notification
  // posted.
  if (alert.tag() == kGoneAlertTag) {
    teamMessageView_->setAvailable(0);
    clearTeamKeys(groupId, roomId);
    teamMessageView_->endTiming();
    slideBarOut();
    GameCommon::removeDefaultsInfo("newTeamInfo");
  }
}
