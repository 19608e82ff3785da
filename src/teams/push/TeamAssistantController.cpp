/*
 * Lists stored team recommendations under a row showing the push hours, and keeps both current.
 * PreferencesMsgManager supplies the preferences and the pages of recommendations; the table
 * callbacks draw from perferenceMsgsArray, pushTimeOpen and userPrefreDic, so a change to these is
 * followed by a table update. Deletions go to the manager first and reach the array in its
 * callback. Notifications change member counts or drop rows while the screen lives. Callbacks
 * passed to the manager that need the screen hold it weakly, since it may have been closed
 * meanwhile.
 */
#include "teams/push/TeamAssistantController.h"

#include <cctype>
#include <optional>
#include <utility>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "store/DataStoreManager.h"
#include "teams/PreferencesMsgManager.h"
#include "teams/TeamManager.h"
#include "teams/info/ItemInfoViewController.h"
#include "teams/push/AddTeamMsgPushController.h"
#include "teams/push/TeamPushTimeCell.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

std::string teamAssistantText(const base::Json& container, std::string_view key) {
  return GameCommon::fieldText(container, key);
}

// Gives null for a missing key and also for a container that is not an object, so an entry without
// a creator or type needs no check at the call. The result is a copy, independent of later changes
// to the list.
base::Json teamAssistantNested(const base::Json& container, const char* key) {
  if (!container.is_object()) return nullptr;
  const auto found = container.find(key);
  return found == container.end() ? base::Json(nullptr) : *found;
}

// The whole number of a text's leading digits; 0 when it has none.
int64_t teamAssistantLeadingNumber(const std::string& text) {
  // Leading spaces and one sign are accepted, and reading stops at the first character that is not
  // a digit: " -7x" gives -7, "12/40" gives 12 and "abc" gives 0.
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    // Stops before the multiplication could overflow: a value of at most 10^17 becomes at most
    // 10^18 + 9, which fits in 64 bits. Digits after that point are ignored.
    if (value > 100000000000000000LL) break;
    value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

std::string teamAssistantUserId() {
  return GameCommon::getNewStringWithId(GameCommon::defaultsText("MyUserId"));
}

}  // namespace

TeamAssistantController::TeamAssistantController() = default;

TeamAssistantController::~TeamAssistantController() {
  // The observers registered in viewDidLoad capture a plain this, so they must be gone before the
  // object is. The table's source and delegate are cleared for the same reason.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_TableView) {
    m_TableView->setDataSource(nullptr);
    m_TableView->setDelegate(nullptr);
  }
}

std::weak_ptr<TeamAssistantController> TeamAssistantController::weakSelf() {
  // Works only while the controller is owned by a shared pointer, so it can't be called from the
  // constructor. Callbacks lock the result and return at once when the screen no longer exists.
  return std::static_pointer_cast<TeamAssistantController>(shared_from_this());
}

void TeamAssistantController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = ui::Screen::main().bounds().width();
  perferenceMsgsArray = base::Json::array();

  // All three are registered under this, so the single removeObserver call in the destructor takes
  // them off together.
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "updateTeamMemberCount", nullptr,
                     [this](const base::Notification& note) { teamMemberCountChang(note); });
  center.addObserver(this, "unkonwRoom", nullptr,
                     [this](const base::Notification& note) { unkonwRoom(note); });
  center.addObserver(this, "preferCount", nullptr,
                     [this](const base::Notification& note) { preferCount(note); });

  // The footer is built here but attached to the table only at the end of this method, once the
  // size of the first page is known.
  footerView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, kFooterHeight));
  footerView_->setBackgroundColor(ui::Color::whiteColor());
  auto more = std::make_shared<ui::Button>(ui::Rect::make(8, 1, width - 16, kFooterHeight));
  more->setTitle("点击查看更多", ui::ControlState::Normal);
  more->setTitleColor(ui::Color::rgb255(164, 164, 164), ui::ControlState::Normal);
  more->titleLabel()->setFont(ui::Font::systemFont(14));
  more->addTarget([this](ui::Control& sender) { loadMoreAction(&sender); },
                  ui::ControlEvents::TouchUpInside);
  footerView_->addSubview(more);

  const ui::Rect bounds = view()->bounds();
  m_TableView = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, bounds.width(), bounds.height() - startX), ui::TableViewStyle::Plain);
  m_TableView->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  m_TableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_TableView->setDataSource(this);
  m_TableView->setDelegate(this);
  GameCommon::setExtraCellLineHidden(*m_TableView);
  view()->addSubview(m_TableView);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);

  setTopViewWithTitle("组队助手", false);
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));

  auto& images = MImageCache::sharedImageCache();
  // The back and options buttons are added after the table and the title bar, which puts them on
  // top, where they can be touched.
  backButton_ = std::make_shared<ui::Button>(ui::Rect::make(0, 20, 40, 44));
  backButton_->setImage(images.imageFromKey("backButton"), ui::ControlState::Normal);
  backButton_->setImage(images.imageFromKey("backButton_click"), ui::ControlState::Highlighted);
  backButton_->setBackgroundColor(ui::Color::clear());
  backButton_->addTarget([this](ui::Control& sender) { backButtonClick(&sender); },
                         ui::ControlEvents::TouchUpInside);
  view()->addSubview(backButton_);

  optionsButton_ = std::make_shared<ui::Button>(ui::Rect::make(width - 65, 20, 65, 44));
  optionsButton_->setBackgroundImage(images.imageFromKey("options3"), ui::ControlState::Normal);
  optionsButton_->setBackgroundImage(images.imageFromKey("options4"), ui::ControlState::Highlighted);
  optionsButton_->addTarget([this](ui::Control& sender) { optionsBtnClick(&sender); },
                            ui::ControlEvents::TouchUpInside);
  view()->addSubview(optionsButton_);

  auto& manager = PreferencesMsgManager::singleton();
  perferences = manager.getPreferencesWithLoca();
  const base::Json page = manager.getPreferenceMsgs(0, kPageSize);
  if (page.is_array() && !page.empty()) {
    perferenceMsgsArray = page;
    // A full first page suggests that more is stored, so the load-more button appears. A shorter
    // page already holds everything, and the button would find nothing.
    if (static_cast<int64_t>(page.size()) == kPageSize) m_TableView->setTableFooterView(footerView_);
  }
}

void TeamAssistantController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Runs on every appearance, so coming back from a page pushed here also reads the stored
  // preferences again and redraws the table.
  getPushTime();
}

void TeamAssistantController::push(std::shared_ptr<ui::ViewController> controller) {
  // The tab bar is hidden for each page opened through this method, so new pages should be opened
  // through it too.
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(controller), true);
}

// ---- Push time row ----

void TeamAssistantController::getPushTime() { getPreferencesForShowTime(teamAssistantUserId()); }

void TeamAssistantController::getPreferencesForShowTime(const std::string& userId) {
  auto& manager = PreferencesMsgManager::singleton();
  // Local preferences win and no request is made when there are any. Only an empty or missing list
  // leads to the server, with the progress view shown until either callback arrives.
  perferences = manager.getPreferencesWithLoca();
  if (perferences.is_array() && !perferences.empty()) {
    setPushTimeDict(perferences);
    return;
  }
  if (hud) hud->show(true);
  auto weak = weakSelf();
  manager.getPreferencesWithNet(
      userId,
      [weak](const base::Json& list) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // An empty answer changes nothing: the push time row keeps the state it had.
        if (list.is_array() && !list.empty()) {
          self->perferences = list;
          self->setPushTimeDict(list);
        }
      },
      [weak](const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorAlert(error);
      });
}

void TeamAssistantController::setPushTimeDict(const base::Json& preferences) {
  // The two values come from different places: the row counts as open when any preference is open,
  // while the hours are those of the first. With a closed 8 to 12 followed by an open 18 to 22,
  // the row shows 8:00--12:00. Both are set before the reload because cellForRow reads them.
  pushTimeOpen = isOpenPushTime(preferences);
  userPrefreDic = preferences.is_array() && !preferences.empty() && preferences[0].is_object()
                      ? preferences[0]
                      : base::Json(nullptr);
  if (m_TableView) m_TableView->reloadData();
}

bool TeamAssistantController::isOpenPushTime(const base::Json& preferences) const {
  if (!preferences.is_array()) return false;
  // One open preference is enough; an empty list, or anything that is not an array, counts as
  // closed.
  for (const auto& preference : preferences)
    if (teamAssistantText(preference, "isOpen") == "1") return true;
  return false;
}

void TeamAssistantController::passTimeToFrontPageWithFormTime(const std::string& fromTime,
                                                              const std::string& toTime,
                                                              bool isOpen) {
  // Changes only this screen's copy. The hours are dropped when there is no preference to hold
  // them, but the open state is taken in either case. The next viewWillAppear replaces all of it
  // if the manager has local preferences.
  if (userPrefreDic.is_object()) {
    userPrefreDic["from"] = fromTime;
    userPrefreDic["to"] = toTime;
  }
  pushTimeOpen = isOpen;
  if (m_TableView) m_TableView->reloadData();
}

// ---- Opening other pages ----

void TeamAssistantController::backButtonClick(ui::Control*) {
  // The purge is started on leaving, and its callback captures nothing, so it can finish after the
  // screen is gone.
  PreferencesMsgManager::singleton().clearPreferenceMsgWithTime(
      [](bool, const std::string&) { base::log::debug("team assistant: old recommendations purged"); });
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void TeamAssistantController::optionsBtnClick(ui::Control*) {
  auto list = std::make_shared<TeamMsgPushController>();
  // The page gets the list as it was last read here, while this screen stays behind as its
  // delegate.
  list->perferences = perferences;
  list->delegate = this;
  push(list);
}

void TeamAssistantController::toAddTeamMsgPushPageAction(const base::Json& preference) {
  auto edit = std::make_shared<AddTeamMsgPushController>();
  edit->type = "update";
  // The page gets its own reference object made from the preference, not this screen's Json value.
  edit->updatePreferInfoDic = base::makeJsonRef(preference);
  const auto open = preference.is_object() ? preference.find("isOpen") : preference.end();
  // Only the text "0" opens the form with push off. A missing isOpen, or a value of another type,
  // opens it with push on.
  edit->pushOpen = !(preference.is_object() && open != preference.end() && open->is_string() &&
                     open->get<std::string>() == "0");
  push(edit);
}

void TeamAssistantController::getPreferencesWithNet(const std::string& preferenceId) {
  if (hud) {
    hud->setLabelText("");
    hud->show(true);
  }
  auto weak = weakSelf();
  // Used when the preference behind a recommendation isn't found locally. The answer itself is
  // ignored: the callback searches the manager's local list, so the edit page opens only if the
  // preference is there by then. Otherwise just the progress view goes away.
  PreferencesMsgManager::singleton().getPreferencesWithNet(
      teamAssistantUserId(),
      [weak, preferenceId](const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        const base::Json found =
            getDic(PreferencesMsgManager::singleton().getPreferencesWithLoca(), preferenceId);
        if (!found.is_null()) self->toAddTeamMsgPushPageAction(found);
      },
      [weak](const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorAlert(error);
      });
}

base::Json TeamAssistantController::getDic(const base::Json& preferences,
                                           const std::string& preferenceId) {
  if (!preferences.is_array()) return nullptr;
  // The first match is returned as a copy. Null means not found, which the caller tests before
  // opening the edit page.
  for (const auto& preference : preferences)
    if (teamAssistantText(preference, "preferenceId") == preferenceId) return preference;
  return nullptr;
}

void TeamAssistantController::enterInfoPageWithCell(TeamAssistantCell& cell) {
  // The tag is the row number that cellForRow gave the cell. The check matters because the array
  // can be shorter by the time of the tap.
  const int64_t row = cell.tag();
  if (row < 0 || row >= static_cast<int64_t>(perferenceMsgsArray.size())) return;
  const base::Json creator =
      teamAssistantNested(perferenceMsgsArray[static_cast<size_t>(row)], "createTeamUser");
  // The page is made by its registered name, so this code needs no header for it. A null result
  // means that no page is opened.
  auto page = ScreenRegistry::make(
      "NewUserInfoController",
      base::Json{{"className", className()}, {"userId", teamAssistantText(creator, "userid")}});
  if (page) push(page);
}

void TeamAssistantController::showErrorAlert(const base::Json& error) {
  // Two kinds of error pass without an alert: a value that is not an object, and one whose code is
  // 100001.
  if (!error.is_object()) return;
  if (teamAssistantText(error, "failErrorCode") == "100001") return;
  auto alert = std::make_shared<ui::AlertView>("提示", teamAssistantText(error, "failMessage"),
                                               std::weak_ptr<ui::AlertViewDelegate>(), "确定");
  alert->show();
}

// ---- Paging and deletion ----

void TeamAssistantController::loadMoreAction(ui::Control*) {
  // The number of rows held serves as the offset, so with 40 rows loaded the next page starts at
  // entry 40. Anything that removes rows from the array alone would shift this and bring some
  // entries in twice.
  const base::Json page = PreferencesMsgManager::singleton().getPreferenceMsgs(
      static_cast<int64_t>(perferenceMsgsArray.size()), kPageSize);
  if (page.is_array() && !page.empty()) {
    for (const auto& entry : page) perferenceMsgsArray.push_back(entry);
    m_TableView->reloadData();
    return;
  }
  // Reached when the page is empty or not an array; the rows already loaded stay as they are.
  showMessageWindowWithContent("没有更多数据了", 0);
  GameCommon::setExtraCellLineHidden(*m_TableView);
}

void TeamAssistantController::deletePreferenceMsg(int64_t row) {
  if (row < 0 || row >= static_cast<int64_t>(perferenceMsgsArray.size())) return;
  // The entry has to leave the array before the table is told, because the table asks numberOfRows
  // again and expects one row fewer. Section 1 is the recommendations section.
  perferenceMsgsArray.erase(static_cast<size_t>(row));
  m_TableView->deleteRows({ui::IndexPath{1, row}}, ui::TableViewRowAnimation::Fade);
}

void TeamAssistantController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle,
                                                 const ui::IndexPath& indexPath) {
  // The section isn't checked here: canEditRow lets only section 1 be edited, so the row is an
  // index into the recommendations.
  clickRowNum = indexPath.row;
  if (perferenceMsgsArray.empty() || clickRowNum >= static_cast<int64_t>(perferenceMsgsArray.size()))
    return;
  const std::string msgId =
      teamAssistantText(perferenceMsgsArray[static_cast<size_t>(clickRowNum)], "msgId");
  // The row stays visible until the manager calls back. The callback carries the msgId instead of
  // the row and does nothing if no entry has that id any more.
  auto weak = weakSelf();
  PreferencesMsgManager::singleton().deletePreferenceMsg(
      msgId, [weak, msgId](bool, const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        // The row that holds the deleted recommendation now: earlier deletions may have moved it.
        for (size_t i = 0; i < self->perferenceMsgsArray.size(); ++i) {
          if (teamAssistantText(self->perferenceMsgsArray[i], "msgId") != msgId) continue;
          self->deletePreferenceMsg(static_cast<int64_t>(i));
          return;
        }
      });
}

std::string TeamAssistantController::titleForMoreOptionButton(ui::TableView&, const ui::IndexPath&) {
  return "More";
}

void TeamAssistantController::moreOptionButtonPressed(ui::TableView& tableView,
                                                      const ui::IndexPath& indexPath) {
  // The spacer and the push time row belong to section 0 and have no recommendation behind them,
  // so they are turned away along with rows past the end.
  if (indexPath.section != 1 || indexPath.row < 0 ||
      indexPath.row >= static_cast<int64_t>(perferenceMsgsArray.size()))
    return;
  const base::Json& entry = perferenceMsgsArray[static_cast<size_t>(indexPath.row)];
  const std::string preferenceId = teamAssistantText(entry, "preferenceId");
  // The local lookup needs the game as well as the preference id. Only when it finds nothing is
  // the server asked, and then the edit page opens later, from the callback.
  const base::Json preference = PreferencesMsgManager::singleton().queryPreferenceInfo(
      teamAssistantText(entry, "gameid"), preferenceId);
  if (!preference.is_null())
    toAddTeamMsgPushPageAction(preference);
  else
    getPreferencesWithNet(preferenceId);
  // The swiped row is closed once the page has been requested, so its buttons aren't still open on
  // return. The cell is found by comparing index paths among the visible ones, as only those can
  // show buttons.
  for (const auto& cell : tableView.visibleCells()) {
    if (tableView.indexPathForCell(*cell) != indexPath) continue;
    if (auto swipeCell = std::dynamic_pointer_cast<ui::SwipeOptionsTableViewCell>(cell))
      swipeCell->hideSwipeOptions(true);
  }
}

// ---- Live updates ----

template <typename Match>
void TeamAssistantController::removeRows(Match matches) {
  // Several rows may match, so the kept entries are collected in their old order and the table
  // reloads as a whole instead of deleting row by row. The template is defined in this source
  // file, so its callers have to be here too.
  const base::Json snapshot = perferenceMsgsArray;
  base::Json kept = base::Json::array();
  for (const auto& entry : snapshot)
    if (!matches(entry)) kept.push_back(entry);
  perferenceMsgsArray = std::move(kept);
  if (m_TableView) m_TableView->reloadData();
}

void TeamAssistantController::teamMemberCountChang(const base::Notification& notification) {
  // The notification spells the key gameId, while the stored entries spell it gameid; the
  // comparison below depends on using each in its place.
  const std::string gameId = teamAssistantText(notification.userInfo, "gameId");
  const std::string roomId = teamAssistantText(notification.userInfo, "roomId");
  const std::string type = teamAssistantText(notification.userInfo, "type");
  // A member more or less; without a type the count was set as a whole, and the stored team (saved
  // before the post) holds it.
  const bool stepped = type == "add" || type == "remove";
  // Stays empty when the notification names no game or the stored team has no count. Matching rows
  // then keep their old number instead of dropping to 0.
  std::optional<int64_t> set;
  if (!stepped && !gameId.empty()) {
    const std::string stored = teamAssistantText(TeamManager::singleton().getTeamInfo(gameId, roomId), "memberCount");
    if (!stored.empty()) set = teamAssistantLeadingNumber(stored);
  }
  const size_t rows = perferenceMsgsArray.size();
  for (size_t i = 0; i < rows; ++i) {
    base::Json& entry = perferenceMsgsArray[i];
    if (teamAssistantText(entry, "gameid") != gameId || teamAssistantText(entry, "roomId") != roomId)
      continue;
    const int64_t count = teamAssistantLeadingNumber(teamAssistantText(entry, "memberCount"));
    // Adding turns 4 into 5 and removing turns 4 into 3, but 0 stays 0. For a notification that is
    // neither, this value is replaced just below by the stored count.
    int64_t changed = type == "add" ? count + 1 : (count == 0 ? 0 : count - 1);
    if (!stepped) {
      if (!set) continue;
      changed = *set;
    }
    // Written back as text, the form in which the count is read above. The loop doesn't stop at
    // the first match, because one room can appear in several recommendations.
    if (entry.is_object()) entry["memberCount"] = std::to_string(changed);
  }
  if (m_TableView) m_TableView->reloadData();
}

void TeamAssistantController::unkonwRoom(const base::Notification& notification) {
  // The ids are copied out of the notification because the callback needs them later, when the
  // notification may no longer exist.
  const std::string gameId = teamAssistantText(notification.userInfo, "gameId");
  const std::string roomId = teamAssistantText(notification.userInfo, "roomId");
  auto weak = weakSelf();
  PreferencesMsgManager::singleton().deletePreferenceMsgByGameIdRoomId(
      gameId, roomId, [weak, gameId, roomId](bool, const std::string&) {
        if (auto self = weak.lock()) self->deletePreferenceMsgByGameIdRomId(gameId, roomId);
      });
}

void TeamAssistantController::deletePreferenceMsgByGameIdRomId(const std::string& gameId,
                                                               const std::string& roomId) {
  // Both ids must match, so a room with the same number in another game stays. Capturing by
  // reference is fine because removeRows calls the lambda before it returns.
  removeRows([&](const base::Json& entry) {
    return teamAssistantText(entry, "gameid") == gameId && teamAssistantText(entry, "roomId") == roomId;
  });
}

void TeamAssistantController::preferCount(const base::Notification&) {
  // Only redraws from the array in memory; no recommendations are read again, so new ones don't
  // appear through this call.
  if (m_TableView) m_TableView->reloadData();
}

void TeamAssistantController::deletePrefrecenseWithDic(const base::Json& preference) {
  const std::string preferenceId = teamAssistantText(preference, "preferenceId");
  // A stored preference carries its game at the top; one the server answered (an edited or a
  // newly added one in the list) only in its character.
  std::string gameId = teamAssistantText(preference, "gameid");
  // For example, a preference without a top-level gameid but with createTeamUser.gameid "3" is
  // deleted under game "3".
  if (GameCommon::isEmtity(gameId))
    gameId = teamAssistantText(teamAssistantNested(preference, "createTeamUser"), "gameid");
  auto weak = weakSelf();
  // This overload deletes by game and preference, so it can cover many recommendations; the one in
  // commitEditingStyle takes the msgId of a single one. The same two ids are passed on to clear
  // the matching rows here.
  PreferencesMsgManager::singleton().deletePreferenceMsg(
      gameId, preferenceId, [weak, preferenceId, gameId](bool, const std::string&) {
        if (auto self = weak.lock()) self->removePreferenceById(preferenceId, gameId);
      });
}

void TeamAssistantController::removePreferenceById(const std::string& preferenceId,
                                                   const std::string& gameId) {
  // Rows are compared by their own top-level gameid, so the game found by the caller must be a
  // real id for any row to match.
  removeRows([&](const base::Json& entry) {
    return teamAssistantText(entry, "preferenceId") == preferenceId &&
           teamAssistantText(entry, "gameid") == gameId;
  });
}

// ---- Table ----

int64_t TeamAssistantController::numberOfSections(ui::TableView&) { return 2; }

int64_t TeamAssistantController::numberOfRows(ui::TableView&, int64_t section) {
  // Section 0 has a fixed pair of rows, the spacer and the push time; section 1 has one per
  // recommendation. heightForRow, cellForRow and didSelectRow rely on the same split and must
  // change with it.
  return section == 0 ? 2 : static_cast<int64_t>(perferenceMsgsArray.size());
}

double TeamAssistantController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return indexPath.row == 0 ? kSpacerRowHeight : kPushTimeRowHeight;
  return TeamAssistantCell::kRowHeight;
}

double TeamAssistantController::heightForHeader(ui::TableView&, int64_t section) {
  return section == 0 ? 0 : kHeaderHeight;
}

double TeamAssistantController::heightForFooter(ui::TableView&, int64_t) { return 0; }

std::shared_ptr<ui::View> TeamAssistantController::viewForHeader(ui::TableView&, int64_t section) {
  if (section != 1) return nullptr;
  const double width = ui::Screen::main().bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, kHeaderHeight));
  header->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
  auto label = GameCommon::buildLabelinitWithFrame(
      ui::Rect::make(8, 0, 312, 30), ui::Font::systemFont(12), ui::Color::rgb255(164, 164, 164),
      ui::Color::clear(), ui::TextAlignment::Left);
  label->setText("为您找到的队伍");
  header->addSubview(label);
  // The line sits directly under the 30-point label and is one point thick, so the two together
  // take 31 points.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 30, width, 1));
  line->setBackgroundColor(ui::Color::rgb255(225, 225, 225));
  header->addSubview(line);
  return header;
}

bool TeamAssistantController::canEditRow(ui::TableView&, const ui::IndexPath& indexPath) {
  // The swipe actions are limited to recommendations, and commitEditingStyle counts on this.
  return indexPath.section == 1;
}

std::string TeamAssistantController::titleForDeleteConfirmationButton(ui::TableView&,
                                                                      const ui::IndexPath& indexPath) {
  return indexPath.section == 1 ? "设置" : "";
}

std::shared_ptr<ui::TableViewCell> TeamAssistantController::cellForRow(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    if (indexPath.row == 0) {
      auto cell = tableView.dequeueReusableCell("myCell00");
      if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "myCell00");
      cell->setBackgroundColor(ui::Color::clear());
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      return cell;
    }
    auto cell = std::dynamic_pointer_cast<TeamPushTimeCell>(tableView.dequeueReusableCell("headcell"));
    if (!cell) cell = std::make_shared<TeamPushTimeCell>(ui::TableViewCellStyle::Default, "headcell");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textL->setText("推送组队时间");
    // The closed state is checked first, so stored hours aren't shown while push is off. When it
    // is open, from "8" and to "22" read as 8:00--22:00.
    if (!pushTimeOpen) {
      cell->pushTime->setText("推送关闭");
    } else if (userPrefreDic.is_object()) {
      cell->pushTime->setText(teamAssistantText(userPrefreDic, "from") + ":00--" +
                              teamAssistantText(userPrefreDic, "to") + ":00");
    }
    return cell;
  }

  auto cell = std::dynamic_pointer_cast<TeamAssistantCell>(tableView.dequeueReusableCell("TeamAssistantCell"));
  if (!cell) cell = std::make_shared<TeamAssistantCell>(ui::TableViewCellStyle::Default, "TeamAssistantCell");
  // A row past the end of the array gets a cell without content instead of an invalid array
  // access.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(perferenceMsgsArray.size())) return cell;
  const base::Json& entry = perferenceMsgsArray[static_cast<size_t>(indexPath.row)];
  const base::Json creator = teamAssistantNested(entry, "createTeamUser");
  // enterInfoPageWithCell finds the creator through this tag, so a reused cell must get its new
  // row here, along with the delegate that receives the avatar tap.
  cell->setTag(indexPath.row);
  cell->setDelegate(this);
  cell->setDeleteButtonLook({"删除", ui::Color::rgb255(255, 0, 0), 70});
  cell->setMoreButtonLook({"设置", ui::Color::lightGray(), 73});

  UIImageViewNetImage::setImageWithURL(
      *cell->headImg, ImageService::getImageStr(teamAssistantText(creator, "img"), 120),
      MImageCache::sharedImageCache().imageFromKey("people_man.png"));
  UIImageViewNetImage::setImageWithURL(
      *cell->gameIconImg,
      ImageService::getImageUrl4(GameCommon::putoutgameIconWithGameId(teamAssistantText(entry, "gameid"))));
  // With memberCount 3, maxVol 5 and the description "raid", the title reads [3/5]raid.
  cell->titleLabel->setText("[" + teamAssistantText(entry, "memberCount") + "/" +
                            teamAssistantText(entry, "maxVol") + "]" +
                            teamAssistantText(entry, "description"));
  cell->contentLabel->setText(teamAssistantText(creator, "realm") + " | " +
                              teamAssistantText(teamAssistantNested(entry, "type"), "value"));
  const std::string time = GameCommon::getShowTime(
      static_cast<double>(teamAssistantLeadingNumber(teamAssistantText(entry, "createDate"))));
  cell->timeLabel->setText(time);
  // Has to follow the title text, because the layout measures it; a reused cell would otherwise
  // keep the positions of its previous team.
  cell->refreText(time);
  return cell;
}

void TeamAssistantController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.section == 1) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(perferenceMsgsArray.size())) return;
    const base::Json& entry = perferenceMsgsArray[static_cast<size_t>(indexPath.row)];
    const base::Json creator = teamAssistantNested(entry, "createTeamUser");
    const std::string realm = teamAssistantText(creator, "realm");
    // These are the signed-in user's own characters in the creator's game, not the creator's. One
    // of them is handed to the team page.
    const base::Json characters =
        DataStoreManager::queryCharacters(teamAssistantUserId(), teamAssistantText(creator, "gameid"));
    base::Json chosen;
    if (characters.is_array()) {
      for (const auto& character : characters) {
        // The first character on the creator's realm is taken. With characters on realms A and B
        // and a creator on B, the second is chosen; with a creator on C, the fallback below takes
        // the first.
        if (teamAssistantText(character, "simpleRealm") != realm) continue;
        chosen = character;
        break;
      }
      if (chosen.is_null() && !characters.empty()) chosen = characters[0];
    }
    auto team = std::make_shared<ItemInfoViewController>();
    team->setItemId(teamAssistantText(entry, "roomId"));
    team->setGameid(teamAssistantText(entry, "gameid"));
    // Still null when the user has no character in this game; the team page is opened all the
    // same.
    team->setInfoDict(chosen);
    push(team);
    return;
  }
  // The spacer in row 0 does nothing when tapped; only the push time row goes on.
  if (indexPath.row != 1) return;
  auto window = std::make_shared<PushTimeViewController>();
  window->pushTimeDelegate = this;
  // Without a preference the page keeps its own initial hours and open state, since there is
  // nothing to prefill.
  if (userPrefreDic.is_object()) {
    window->fromStr = teamAssistantText(userPrefreDic, "from");
    window->toStr = teamAssistantText(userPrefreDic, "to");
    window->isOpen = pushTimeOpen;
  }
  push(window);
}
