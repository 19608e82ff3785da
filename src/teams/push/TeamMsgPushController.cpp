/*
 * Lists the user's push preferences grouped by game character, one table section per character.
 * characterKey keeps the section order and characterDic the rows of each key, so both have to
 * change together, and the table callbacks read them through sectionList. Loading draws what is at
 * hand, then asks PreferencesMsgManager for fresh data and rebuilds both. Adding and updating
 * arrive as notifications, while deleting and switching first send a request and touch the rows
 * only once it has succeeded. Request callbacks hold the page weakly, so an answer that comes
 * after it is gone changes no rows.
 */
#include "teams/push/TeamMsgPushController.h"

#include <algorithm>
#include <utility>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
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

std::string teamMsgPushText(const base::Json& container, std::string_view key) {
  return GameCommon::fieldText(container, key);
}

// Gives a copy, so writing to the result does not reach the row. A container that is not an
// object, or lacks the key, gives null, which callers here pass on to teamMsgPushText without a
// check of their own.
base::Json teamMsgPushNested(const base::Json& container, const char* key) {
  if (!container.is_object()) return nullptr;
  const auto found = container.find(key);
  return found == container.end() ? base::Json(nullptr) : *found;
}

// std::stoll throws on empty or non-numeric text and on values outside its range; each of these
// ends as 0. It reads a leading number and ignores what follows, so "1x" gives 1.
int64_t teamMsgPushInteger(const std::string& text) {
  try {
    return std::stoll(text);
  } catch (...) {
    return 0;
  }
}

}  // namespace

TeamMsgPushController::TeamMsgPushController() = default;

// The observers and the table hold a raw pointer to this page, so both links are cut before it
// goes. m_TableView is null when viewDidLoad never ran.
TeamMsgPushController::~TeamMsgPushController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_TableView) {
    m_TableView->setDataSource(nullptr);
    m_TableView->setDelegate(nullptr);
  }
}

std::weak_ptr<TeamMsgPushController> TeamMsgPushController::weakSelf() {
  return std::static_pointer_cast<TeamMsgPushController>(shared_from_this());
}

void TeamMsgPushController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "addPreference", nullptr,
                     [this](const base::Notification& note) { addPreferenceInfo(note); });
  center.addObserver(this, "updatePreference", nullptr,
                     [this](const base::Notification& note) { upadtePreferenceInfo(note); });
  characterKey.clear();
  characterDic.clear();

  const ui::Rect bounds = view()->bounds();
  m_TableView = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, bounds.width(), bounds.height() - startX), ui::TableViewStyle::Plain);
  m_TableView->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  m_TableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  GameCommon::setExtraCellLineHidden(*m_TableView);
  m_TableView->setDataSource(this);
  m_TableView->setDelegate(this);
  view()->addSubview(m_TableView);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);

  setTopViewWithTitle("组队推送", true);

  const double w = ui::Screen::main().bounds().width();
  auto& images = MImageCache::sharedImageCache();
  addButton_ = std::make_shared<ui::Button>(ui::Rect::make(w - 65, 20, 65, 44));
  addButton_->setBackgroundImage(images.imageFromKey("add"), ui::ControlState::Normal);
  addButton_->setBackgroundImage(images.imageFromKey("add2"), ui::ControlState::Highlighted);
  addButton_->addTarget([this](ui::Control& sender) { addBtnClick(&sender); },
                        ui::ControlEvents::TouchUpInside);
  view()->addSubview(addButton_);

  preferInfosOpen = PreferencesMsgManager::singleton().getPreferencesWithLoca("1");
  openPreferenceCount = static_cast<int64_t>(preferInfosOpen.size());
  isMainOn = openPreferenceCount > 0 ? "1" : "0";
  initPreferData(perferences);
  getPreferencesWithNet();
}

// ---- Loading ----

void TeamMsgPushController::getPreferencesWithNet() {
  hud->setLabelText("正在更新偏好数据...");
  hud->show(true);
  const std::string userId = GameCommon::getNewStringWithId(GameCommon::defaultsText("MyUserId"));
  auto weak = weakSelf();
  // The success handler ignores the answer it is handed and reads the list back from the manager,
  // so the page shows the same records the manager keeps. A failure leaves the current rows in
  // place.
  PreferencesMsgManager::singleton().getPreferencesWithNet(
      userId,
      [weak](const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->perferences = PreferencesMsgManager::singleton().getPreferencesWithLoca();
        self->initPreferData(self->perferences);
      },
      [weak](const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->showErrorMsg(error);
      });
}

// The two ids are joined without a separator: game "7" and character "42" give "742". Preferences
// with equal keys share one section.
std::string TeamMsgPushController::groupKey(const base::Json& preference) {
  const base::Json character = teamMsgPushNested(preference, "createTeamUser");
  return teamMsgPushText(character, "gameid") + teamMsgPushText(character, "characterId");
}

// The preference's own gameid wins, and the one in createTeamUser is used when it is empty.
// changPushState and changState both go through here, so the id sent and the id compared come from
// the same place.
std::string TeamMsgPushController::preferenceGameId(const base::Json& preference) {
  const std::string own = teamMsgPushText(preference, "gameid");
  if (!GameCommon::isEmtity(own)) return own;
  return teamMsgPushText(teamMsgPushNested(preference, "createTeamUser"), "gameid");
}

// Both containers are emptied first, since ssasasa only appends; without that a reload would show
// each preference twice.
void TeamMsgPushController::initPreferData(const base::Json& preferences) {
  characterKey.clear();
  characterDic.clear();
  ssasasa(preferences);
  if (m_TableView) m_TableView->reloadData();
}

// Works in two passes: the first opens an empty group for each new key and records the key in the
// order it is met, the second appends the rows. Preferences with keys A, B, A give characterKey A,
// B, with two rows under A and one under B.
void TeamMsgPushController::ssasasa(const base::Json& preferences) {
  if (!preferences.is_array()) return;
  for (const auto& preference : preferences) {
    const std::string key = groupKey(preference);
    if (characterDic.contains(key)) continue;
    characterDic[key] = {};
    characterKey.push_back(key);
  }
  for (const auto& preference : preferences)
    characterDic[groupKey(preference)].push_back(base::makeJsonRef(preference));
  base::Json shown = base::Json::object();
  for (const auto& [key, list] : characterDic) {
    shown[key] = base::Json::array();
    for (const auto& row : list) shown[key].push_back(*row);
  }
  base::log::debug("--" + shown.dump() + "--");
}

// The pointer leads into characterDic and is good until that group is erased or the map rebuilt,
// so callbacks that run later look it up again. Null means the section is out of range or has no
// group; the row index is left for the caller to check.
TeamMsgPushController::PreferenceList* TeamMsgPushController::sectionList(int64_t section) {
  if (section < 0 || section >= static_cast<int64_t>(characterKey.size())) return nullptr;
  const std::string key = GameCommon::getNewStringWithId(characterKey[static_cast<size_t>(section)]);
  const auto found = characterDic.find(key);
  if (found == characterDic.end()) return nullptr;
  return &found->second;
}

// ---- Adding, updating, deleting ----

void TeamMsgPushController::addBtnClick(ui::Control*) {
  auto add = std::make_shared<AddTeamMsgPushController>();
  add->type = "create";
  add->ifOpen = false;
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(add, true);
}

void TeamMsgPushController::addPreferenceInfo(const base::Notification& notification) {
  addNewPreference(notification.userInfo);
}

void TeamMsgPushController::upadtePreferenceInfo(const base::Notification& notification) {
  updatePreference(notification.userInfo);
}

// A known key gets the row at the end of its section; a new one opens a section at the end of the
// table. Only a preference that is already on goes to addOpen, which comes after reloadData
// because it reloads section 0, and the table must know of that section first.
void TeamMsgPushController::addNewPreference(const base::Json& preference) {
  const std::string key = groupKey(preference);
  const std::string isOpen = teamMsgPushText(preference, "isOpen");
  if (std::find(characterKey.begin(), characterKey.end(), key) != characterKey.end()) {
    characterDic[key].push_back(base::makeJsonRef(preference));
  } else {
    characterDic[key] = {base::makeJsonRef(preference)};
    characterKey.push_back(key);
  }
  m_TableView->reloadData();
  if (teamMsgPushInteger(isOpen) == 1) addOpen();
}

// Replaces the whole record in the group its key leads to, at the positions where preferenceId
// matches. The loop reads the ids from a copy of the list, whose positions stay the same as the
// live one's because rows are only replaced. No match leaves the rows unchanged and only redraws.
void TeamMsgPushController::updatePreference(const base::Json& preference) {
  const std::string key = groupKey(preference);
  const std::string preferenceId = teamMsgPushText(preference, "preferenceId");
  const auto found = characterDic.find(key);
  if (found != characterDic.end()) {
    const PreferenceList snapshot = found->second;
    for (size_t i = 0; i < snapshot.size(); ++i)
      if (teamMsgPushText(*snapshot[i], "preferenceId") == preferenceId)
        found->second[i] = base::makeJsonRef(preference);
  }
  m_TableView->reloadData();
}

void TeamMsgPushController::deleteCellWithIndexPathRow(const ui::IndexPath& indexPath) {
  PreferenceList* list = sectionList(indexPath.section);
  if (list == nullptr || list->empty()) return;
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(list->size())) return;
  hud->setLabelText("操作中...");
  hud->show(true);
  // A full copy, because the delegate is given the record after deletePreferFromTableView has
  // erased the row it came from.
  const base::Json record = *(*list)[static_cast<size_t>(indexPath.row)];
  const std::string gameId = teamMsgPushText(teamMsgPushNested(record, "createTeamUser"), "gameid");
  const std::string preferenceId = teamMsgPushText(record, "preferenceId");
  auto weak = weakSelf();
  deletePreference(gameId, preferenceId, [weak, indexPath, record](const base::Json&) {
    auto self = weak.lock();
    if (!self) return;
    self->hud->hide(true);
    self->m_TableView->setAllowsSelection(true);
    base::log::debug("----delete---");
    self->deletePreferFromTableView(indexPath);
    if (self->delegate != nullptr) self->delegate->deletePrefrecenseWithDic(record);
  });
}

// Success is left wholly to the caller's handler. Failure ends the same way for every deletion:
// overlay hidden, taps allowed again, message shown, rows untouched.
void TeamMsgPushController::deletePreference(const std::string& gameId, const std::string& preferenceId,
                                             PreferencesMsgManager::Success reSuccess) {
  auto weak = weakSelf();
  PreferencesMsgManager::singleton().deletePreference(
      gameId, preferenceId, std::move(reSuccess), [weak](const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->m_TableView->setAllowsSelection(true);
        self->showErrorMsg(error);
      });
}

// The list is changed before the table, so the counts that numberOfRows and numberOfSections
// report fit each deletion. An emptied group stays in characterKey until its last row is gone from
// the table; then group, key and section go together. Deleting the only row of section 1 removes
// row 0 there, then section 1, and a former section 2 becomes section 1.
void TeamMsgPushController::deletePreferFromTableView(const ui::IndexPath& indexPath) {
  PreferenceList* list = sectionList(indexPath.section);
  if (list == nullptr || indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(list->size())) return;
  list->erase(list->begin() + indexPath.row);
  m_TableView->deleteRows({indexPath}, ui::TableViewRowAnimation::Right);
  if (!list->empty()) return;
  const std::string key = characterKey[static_cast<size_t>(indexPath.section)];
  characterDic.erase(GameCommon::getNewStringWithId(key));
  characterKey.erase(characterKey.begin() + indexPath.section);
  m_TableView->deleteSections({indexPath.section}, ui::TableViewRowAnimation::Bottom);
}

// ---- Switches ----

void TeamMsgPushController::preferenceBranchSwitch(const std::string& isOpen, const std::string& gameId,
                                                   const std::string& preferenceId,
                                                   PreferencesMsgManager::Success reSuccess) {
  auto weak = weakSelf();
  PreferencesMsgManager::singleton().preferenceBranchSwitch(
      isOpen, gameId, preferenceId, std::move(reSuccess), [weak](const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->showErrorMsg(error);
      });
}

// The cell carries only its index path, so the preference is looked up from that. State "1" sends
// "0", and "0" sends "1"; the record and the picture keep the old state until the request
// succeeds.
void TeamMsgPushController::switchDelegateAction(TeamMsgPushCell& cell) {
  const ui::IndexPath indexPath = cell.m_indexPath;
  PreferenceList* list = sectionList(indexPath.section);
  if (list == nullptr || list->empty()) return;
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(list->size())) return;
  const base::Json& preference = *(*list)[static_cast<size_t>(indexPath.row)];
  const std::string state = teamMsgPushText(preference, "isOpen");
  hud->setLabelText("");
  hud->show(true);
  const std::string sent = teamMsgPushInteger(state) == 1 ? "0" : "1";
  const std::string gameId = teamMsgPushText(teamMsgPushNested(preference, "createTeamUser"), "gameid");
  const std::string preferenceId = teamMsgPushText(preference, "preferenceId");
  auto weak = weakSelf();
  preferenceBranchSwitch(sent, gameId, preferenceId, [weak, indexPath, sent, preferenceId](const base::Json&) {
    auto self = weak.lock();
    if (!self) return;
    self->hud->hide(true);
    // Rows can be deleted or rebuilt while the request is open, so the list is looked up again by
    // section instead of keeping the earlier pointer. When the row is gone, the answer changes
    // nothing here.
    PreferenceList* rows = self->sectionList(indexPath.section);
    if (rows == nullptr || indexPath.row >= static_cast<int64_t>(rows->size())) return;
    base::Json& row = *(*rows)[static_cast<size_t>(indexPath.row)];
    // The row still shows the preference that was switched.
    if (teamMsgPushText(row, "preferenceId") != preferenceId || !row.is_object()) return;
    row["isOpen"] = sent;
    self->m_TableView->reloadRows({indexPath}, ui::TableViewRowAnimation::Fade);
  });
}

void TeamMsgPushController::changPushState(AddTeamMsgPushController& page, const base::Json& preferInfoDic,
                                           const std::string& open) {
  const std::string preferenceId = teamMsgPushText(preferInfoDic, "preferenceId");
  const std::string gameId = preferenceGameId(preferInfoDic);
  // The switch is sent while the edit page is on top of this list: its overlay is the one seen.
  std::shared_ptr<ui::ProgressHUD> overlay = page.hud ? page.hud : hud;
  overlay->setLabelText("");
  overlay->show(true);
  auto weak = weakSelf();
  // The overlay is hidden before the list is checked, so it goes away even when the list itself is
  // gone. The weak pointer keeps the request from prolonging the overlay's life.
  std::weak_ptr<ui::ProgressHUD> shown = overlay;
  preferenceBranchSwitch(open, gameId, preferenceId, [weak, shown, preferenceId, gameId, open](const base::Json&) {
    if (auto overlay = shown.lock()) overlay->hide(true);
    auto self = weak.lock();
    if (!self) return;
    self->changState(preferenceId, gameId, open);
  });
}

// Searches every group, since neither id gives the key, and writes the new state into each record
// where both ids match. Only an object can take the isOpen key, so other values are passed over.
void TeamMsgPushController::changState(const std::string& preferenceId, const std::string& gameId,
                                       const std::string& openState) {
  for (const auto& key : characterKey) {
    auto found = characterDic.find(GameCommon::getNewStringWithId(key));
    if (found == characterDic.end()) continue;
    for (auto& row : found->second) {
      base::Json& preference = *row;
      if (!preference.is_object()) continue;
      if (teamMsgPushText(preference, "preferenceId") == preferenceId &&
          preferenceGameId(preference) == gameId)
        preference["isOpen"] = openState;
    }
  }
  m_TableView->reloadData();
}

// The count must go up before preferCountChang posts it: from 2 open preferences, one more posts
// "3". The section check covers an empty table, where section 0 does not exist.
void TeamMsgPushController::addOpen() {
  ++openPreferenceCount;
  isMainOn = "1";
  preferCountChang();
  if (m_TableView->numberOfSections() > 0) m_TableView->reloadSections({0}, ui::TableViewRowAnimation::Fade);
}

void TeamMsgPushController::preferCountChang() {
  const base::Json count = std::to_string(openPreferenceCount);
  base::NotificationCenter::defaultCenter().post("preferCount", &count, nullptr);
}

// ---- Table ----

int64_t TeamMsgPushController::numberOfSections(ui::TableView&) {
  return static_cast<int64_t>(characterKey.size());
}

int64_t TeamMsgPushController::numberOfRows(ui::TableView&, int64_t section) {
  const PreferenceList* list = sectionList(section);
  return list == nullptr ? 0 : static_cast<int64_t>(list->size());
}

double TeamMsgPushController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return TeamMsgPushCell::kRowHeight;
}

double TeamMsgPushController::heightForHeader(ui::TableView&, int64_t) { return kHeaderHeight; }

// A reused cell still carries another row's index path and texts. The path has to be set each time
// because switchDelegateAction finds the preference by it, and both labels are blanked when the
// row has no record.
std::shared_ptr<ui::TableViewCell> TeamMsgPushController::cellForRow(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<TeamMsgPushCell>(tableView.dequeueReusableCell("TeamMsgPushCell"));
  if (!cell) cell = std::make_shared<TeamMsgPushCell>(ui::TableViewCellStyle::Default, "TeamMsgPushCell");
  cell->sswitchDelegate = this;
  cell->m_indexPath = indexPath;
  const PreferenceList* list = sectionList(indexPath.section);
  if (list == nullptr || list->empty() || indexPath.row >= static_cast<int64_t>(list->size())) {
    cell->titleLabel->setText("");
    cell->contentLabel->setText("");
    return cell;
  }
  const base::Json& preference = *(*list)[static_cast<size_t>(indexPath.row)];
  const base::Json type = teamMsgPushNested(preference, "type");
  cell->titleLabel->setText(type.is_object() ? teamMsgPushText(type, "value") : "");
  const std::string desc = teamMsgPushText(preference, "desc");
  // With no desc the fallback text is shown and forGirls is not looked at; with a desc, forGirls
  // "1" adds the part about the captain. A desc of "5v5" without it gives "推送:包含5v5".
  if (GameCommon::isEmtity(desc))
    cell->contentLabel->setText("推送:实力接近的队伍");
  else if (teamMsgPushText(preference, "forGirls") == "1")
    cell->contentLabel->setText("推送:包含" + desc + " 队长是妹子");
  else
    cell->contentLabel->setText("推送:包含" + desc);
  const std::string isOpen = teamMsgPushText(preference, "isOpen");
  const bool on = GameCommon::isEmtity(isOpen) || teamMsgPushInteger(isOpen) != 0;
  cell->cellSwitch->setImage(MImageCache::sharedImageCache().imageFromKey(on ? "contacts_on" : "contacts_off"));
  return cell;
}

// Built anew on each call. The rows of a section share the key built from game id and character
// id, so the first row's createTeamUser can name them all. Realm "A" and name "B" read "A--B".
std::shared_ptr<ui::View> TeamMsgPushController::viewForHeader(ui::TableView&, int64_t section) {
  const double w = ui::Screen::main().bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, w, kHeaderHeight));
  header->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
  auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(20, 12, 15, 15));
  header->addSubview(icon);
  auto label = GameCommon::buildLabelinitWithFrame(ui::Rect::make(40, 12, w - 45, 15), ui::Font::systemFont(12),
                                                   ui::Color::rgb255(164, 164, 164), ui::Color::clear(),
                                                   ui::TextAlignment::Left);
  header->addSubview(label);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 30, w, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(225, 225, 225, 0.8));
  header->addSubview(line);
  const PreferenceList* list = sectionList(section);
  if (list != nullptr && !list->empty()) {
    const base::Json character = teamMsgPushNested(*(*list)[0], "createTeamUser");
    UIImageViewNetImage::setImageWithURL(
        *icon, ImageService::getImageUrl4(GameCommon::putoutgameIconWithGameId(teamMsgPushText(character, "gameid"))));
    label->setText(teamMsgPushText(character, "realm") + "--" + teamMsgPushText(character, "characterName"));
  }
  return header;
}

// The edit page is handed the row's own reference and this list as its switchelegate, and type
// "update" tells it apart from the "create" that addBtnClick sets.
void TeamMsgPushController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  PreferenceList* list = sectionList(indexPath.section);
  if (list == nullptr || list->empty() || indexPath.row >= static_cast<int64_t>(list->size())) return;
  const base::JsonRef& row = (*list)[static_cast<size_t>(indexPath.row)];
  const base::Json& preference = *row;
  auto edit = std::make_shared<AddTeamMsgPushController>();
  edit->type = "update";
  edit->switchelegate = this;
  edit->updatePreferInfoDic = row;
  const std::string isOpen = teamMsgPushText(preference, "isOpen");
  edit->pushOpen = !(GameCommon::isEmtity(isOpen) || isOpen == "0");
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(edit, true);
}

bool TeamMsgPushController::canEditRow(ui::TableView&, const ui::IndexPath&) { return true; }

std::string TeamMsgPushController::titleForDeleteConfirmationButton(ui::TableView&, const ui::IndexPath&) {
  return "删除";
}

// Other editing styles are ignored. The row's delete button is closed before the request starts,
// as the row itself stays if the request fails.
void TeamMsgPushController::commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                               const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  tableView.setEditing(false);
  // No row opens while the deletion is under way; its answer gives the rows their taps back.
  tableView.setAllowsSelection(false);
  detailIndexPath = indexPath;
  deleteCellWithIndexPathRow(indexPath);
}
