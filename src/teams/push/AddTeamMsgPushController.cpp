/*
 * Runs the form that creates or updates one team push preference, with type choosing between
 * "create" and "update". The choices live in selectRoleDict, selectTypeDict, selectTagArray,
 * selectGender and selectPowerable; the table callbacks draw from them, and each choice handler
 * changes them and reloads the rows concerned. The choices depend on each other in the order
 * character, category, tags, so a change higher up clears what lies below. Saving checks that
 * chain, sends the request, stores the answer and then leaves the page. Request callbacks hold the
 * controller weakly and do nothing once it is gone.
 */
#include "teams/push/AddTeamMsgPushController.h"

#include <algorithm>
#include <utility>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/ItemManager.h"
#include "teams/PreferencesMsgManager.h"
#include "teams/push/SelectCharacterCell.h"
#include "teams/push/SelectOtherCell.h"
#include "teams/push/TagView.h"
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
#include "ui/Switch.h"

namespace {

std::string addPushText(const base::Json& container, std::string_view key) {
  return GameCommon::fieldText(container, key);
}

// Gives a null value for a non-object container or a missing key, so callers can chain lookups
// without checking first.
base::Json addPushNested(const base::Json& container, const char* key) {
  if (!container.is_object()) return nullptr;
  const auto found = container.find(key);
  return found == container.end() ? base::Json(nullptr) : *found;
}

std::string addPushTrimmed(const std::string& text) { return GameCommon::getNewStringWithId(text); }

// showErrorAlert compares these as text: the first code suppresses the alert, the second gives it
// two buttons.
constexpr const char* kAddPushExpiredSession = "100001";
constexpr const char* kAddPushTwoButtonCode = "1000124";

}  // namespace

AddTeamMsgPushController::AddTeamMsgPushController() = default;

// The table and the type picker hold this controller as a plain pointer, and their shared views
// may outlive it, so the pointers are cleared here. The null checks cover a controller whose view
// never loaded.
AddTeamMsgPushController::~AddTeamMsgPushController() {
  if (m_TableView) {
    m_TableView->setDataSource(nullptr);
    m_TableView->setDelegate(nullptr);
  }
  if (typeView) typeView->typeDelegate = nullptr;
  if (tagView) tagView->tagDelegate = nullptr;
}

// Needs a controller already owned by a shared_ptr, so it cannot be used from the constructor.
std::weak_ptr<AddTeamMsgPushController> AddTeamMsgPushController::weakSelf() {
  return std::static_pointer_cast<AddTeamMsgPushController>(shared_from_this());
}

void AddTeamMsgPushController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().bounds().size;
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  // Both lists start as empty arrays, so that the later loops and size checks meet arrays rather
  // than null.
  selectTagArray = base::Json::array();
  tagArray = base::Json::array();

  m_TableView = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX), ui::TableViewStyle::Plain);
  m_TableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_TableView->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  GameCommon::setExtraCellLineHidden(*m_TableView);
  m_TableView->setDataSource(this);
  m_TableView->setDelegate(this);
  view()->addSubview(m_TableView);

  // Added after the table with the same frame, so it covers the form when shown. It stays hidden
  // until the category row is tapped.
  typeView = std::make_shared<TypeView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  typeView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  typeView->typeDelegate = this;
  typeView->setHidden(true);
  view()->addSubview(typeView);
  // A tag picker the form keeps ready; its tags are chosen in the form's own tag row.
  tagView = std::make_shared<TagView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  tagView->setHidden(true);
  view()->addSubview(tagView);

  // Must exist before initUpdateInfo below, because getTag may be answered from the cache inside
  // the call and its callback uses hud straight away.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);

  setTopViewWithTitle(type == "update" ? "更新推送" : "添加推送", true);
  // Defaults for a new preference: "2" is shown as 不限 in the gender row, and "0" means the
  // strength switch is off. In update mode initUpdateInfo replaces them with the stored values.
  selectGender = "2";
  selectPowerable = "0";
  if (type == "update") {
    selectRoleDict = base::Json::object();
    initUpdateInfo();
  }
  m_TableView->reloadData();

  okButton_ = std::make_shared<ui::Button>(ui::Rect::make(screen.width - 65, 20, 65, 44));
  okButton_->setImage(MImageCache::sharedImageCache().imageFromKey("okButton"), ui::ControlState::Normal);
  okButton_->addTarget([this](ui::Control& sender) { addPushBtnAction(&sender); },
                       ui::ControlEvents::TouchUpInside);
  view()->addSubview(okButton_);
}

// ---- Filling the form ----

void AddTeamMsgPushController::initUpdateInfo() {
  // Update mode needs updatePreferInfoDic to be set before the view loads, as it is dereferenced
  // here without a check. The character is rebuilt under the keys the rest of the form reads:
  // "realm" becomes "simpleRealm", "characterName" becomes "name" and "characterId" becomes "id".
  const base::Json character = addPushNested(*updatePreferInfoDic, "createTeamUser");
  selectRoleDict = base::Json{{"gameid", addPushText(character, "gameid")},
                              {"simpleRealm", addPushText(character, "realm")},
                              {"name", addPushText(character, "characterName")},
                              {"id", addPushText(character, "characterId")}};
  const base::Json category = addPushNested(*updatePreferInfoDic, "type");
  // Anything but an object is stored as null, the same value selectCharacter uses to drop a
  // category.
  selectTypeDict = category.is_object() ? category : base::Json(nullptr);
  // The stored description is the blank-separated text that getTagString builds, so it is split
  // back into single tags.
  selectTagArray = getTags(addPushText(*updatePreferInfoDic, "desc"));
  const std::string gender = addPushText(*updatePreferInfoDic, "forGirls");
  selectGender = gender.empty() ? "2" : gender;
  const std::string powerable = addPushText(*updatePreferInfoDic, "powerable");
  selectPowerable = powerable.empty() ? "0" : powerable;
  // Tags are looked up by game, category and character, so there is nothing to ask for without a
  // category.
  if (hasCategory())
    getTag(addPushText(selectRoleDict, "gameid"), addPushText(selectTypeDict, "constId"),
           addPushText(selectRoleDict, "id"));
  if (m_TableView) m_TableView->reloadData();
}

// Puts a blank after every tag, the last one included: "a" and "b" give "a b ". The same text is
// shown in the keyword row and sent as the description.
std::string AddTeamMsgPushController::getTagString() const {
  std::string text;
  if (!selectTagArray.is_array()) return text;
  for (const auto& tag : selectTagArray)
    text += addPushTrimmed(tag.is_string() ? tag.get<std::string>() : std::string()) + " ";
  return text;
}

// Splits on single blanks and drops empty pieces, so repeated and trailing blanks do no harm: "a
// b " gives "a" and "b", and text of blanks alone gives an empty array.
base::Json AddTeamMsgPushController::getTags(const std::string& text) {
  base::Json tags = base::Json::array();
  if (text.empty()) return tags;
  if (text.find(' ') == std::string::npos) {
    tags.push_back(text);
    return tags;
  }
  size_t start = 0;
  // The bound includes text.size() because start lands there after a trailing blank; substr then
  // returns an empty piece, which is dropped.
  while (start <= text.size()) {
    const size_t blank = text.find(' ', start);
    const std::string piece = text.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    if (!piece.empty()) tags.push_back(piece);
    if (blank == std::string::npos) break;
    // Steps past the blank just found; otherwise the same one would be found again and the loop
    // would not end.
    start = blank + 1;
  }
  return tags;
}

// Fills the picker that didSelectRow has already opened. Both outcomes hide the progress display,
// and a failure leaves the picker's list as it was.
void AddTeamMsgPushController::getTypes(const std::string& gameId) {
  hud->setLabelText("请稍等...");
  hud->show(true);
  auto weak = weakSelf();
  ItemManager::singleton().getTeamType(
      gameId,
      [weak](const base::Json& types) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        base::Json list = types;
        self->typeView->setDate(list);
      },
      [weak](const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->showErrorAlert(error);
      });
}

void AddTeamMsgPushController::getTag(const std::string& gameId, const std::string& typeId,
                                      const std::string& characterId) {
  // Running until its first answer (the cache's, inside the call, or the server's).
  ++tagRequests_;
  // Shared by both callbacks, so whichever answers first marks the request as answered for the
  // other too.
  auto answered = std::make_shared<bool>(false);
  auto weak = weakSelf();
  // Lowers the counter once per request even when two answers come. With one request running, the
  // cache's answer takes tagRequests_ from 1 to 0, and the server's later answer finds the flag
  // set and leaves it at 0.
  const auto settle = [answered](AddTeamMsgPushController& self) {
    if (*answered) return;
    *answered = true;
    --self.tagRequests_;
  };
  ItemManager::singleton().getTeamLable(
      gameId, typeId, characterId,
      [weak, settle](const base::Json& tags) {
        auto self = weak.lock();
        if (!self) return;
        settle(*self);
        self->hud->hide(true);
        // A non-array answer is stored as an empty array, which gives the tag row a count of zero.
        self->tagArray = tags.is_array() ? tags : base::Json::array();
        // An open tag row shows the new tags at once.
        if (self->ifOpen && self->m_TableView)
          self->m_TableView->reloadRows({ui::IndexPath{1, 2}}, ui::TableViewRowAnimation::None);
      },
      [weak, settle](const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        settle(*self);
        self->hud->hide(true);
        self->showErrorAlert(error);
      });
}

// ---- Actions ----

void AddTeamMsgPushController::showSelectCharacterView() { showSelectCharacterViewForFullScreen(); }

// Category and tags belong to the former character, so both are dropped, and the whole table is
// reloaded because the game also decides how many rows section 2 has.
void AddTeamMsgPushController::selectCharacter(CharacterView&, const base::Json& characterInfo) {
  selectRoleDict = characterInfo;
  selectTypeDict = nullptr;
  selectTagArray = base::Json::array();
  m_TableView->reloadData();
}

// The new category must be stored before getTag, which reads its "constId". Tags chosen under the
// former category are cleared.
void AddTeamMsgPushController::selectType(const base::Json& category) {
  selectTypeDict = category;
  selectTagArray = base::Json::array();
  getTag(addPushText(selectRoleDict, "gameid"), addPushText(selectTypeDict, "constId"),
         addPushText(selectRoleDict, "id"));
  // Only the category and keyword rows change here; the answer to getTag refreshes the tag row if
  // it is open.
  m_TableView->reloadRows({ui::IndexPath{1, 0}, ui::IndexPath{1, 1}}, ui::TableViewRowAnimation::None);
}

// Applies one tag tap to the chosen list. The value goes through the same text helper for adding
// and removing, so the comparison matches what was stored.
void AddTeamMsgPushController::tagType(const base::Json& tag, bool isRemove) {
  const std::string value = addPushTrimmed(addPushText(tag, "value"));
  if (isRemove) {
    for (auto it = selectTagArray.begin(); it != selectTagArray.end(); ++it) {
      if (it->is_string() && it->get<std::string>() == value) {
        selectTagArray.erase(it);
        // Erasing invalidates the iterator, so the loop has to stop here.
        break;
      }
    }
  } else {
    selectTagArray.push_back(value);
  }
  m_TableView->reloadRows({ui::IndexPath{1, 1}}, ui::TableViewRowAnimation::None);
}

// Kept as text because the request sends it that way, and cellForRow compares it with "1" to set
// the switch again.
void AddTeamMsgPushController::infomationAccording(ui::Switch& sender) {
  selectPowerable = sender.isOn() ? "1" : "0";
}

void AddTeamMsgPushController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  // The cancel button leaves the choice and the row untouched.
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
  // The choice is recognised by its title, so these texts must stay equal to the ones didSelectRow
  // gives the sheet.
  if (title == "女") selectGender = "1";
  if (title == "不限") selectGender = "2";
  m_TableView->reloadRows({ui::IndexPath{2, 0}}, ui::TableViewRowAnimation::None);
}

void AddTeamMsgPushController::closeTagRow() {
  if (!ifOpen) return;
  // numberOfRows reads this flag, so it has to change before the update block: the table must
  // count 2 rows in section 1 once the third is deleted.
  ifOpen = false;
  m_TableView->beginUpdates();
  m_TableView->deleteRows({ui::IndexPath{1, 2}}, ui::TableViewRowAnimation::Middle);
  m_TableView->endUpdates();
}

void AddTeamMsgPushController::alertOk(const std::string& message) {
  std::make_shared<ui::AlertView>("提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "OK")->show();
}

std::shared_ptr<ui::Button> AddTeamMsgPushController::openButton() const { return openButton_.lock(); }

// The picture names the action a tap would take next, so an open push shows "closepushBtn". The
// button is held weakly and may be gone; pushOpen is still updated, and cellForRow picks the
// picture from it when the row is built again.
void AddTeamMsgPushController::showOpenState(bool open) {
  showMessageWindowWithContent(open ? "开启成功" : "关闭成功", 0);
  if (auto button = openButton_.lock())
    button->setImage(MImageCache::sharedImageCache().imageFromKey(open ? "closepushBtn" : "openPushBtn"),
                     ui::ControlState::Normal);
  pushOpen = open;
}

void AddTeamMsgPushController::openAndCloseBtn(ui::Control*) {
  // The tap asks for the opposite of the current state; pushOpen itself changes only in
  // showOpenState.
  const bool open = !pushOpen;
  const std::string state = open ? "1" : "0";
  if (switchelegate != nullptr) {
    // The preference list sends the change and shows its outcome on its rows.
    switchelegate->changPushState(*this, *updatePreferInfoDic, state);
    showOpenState(open);
    return;
  }
  // Opened from the team assistant: the change is sent here and shown once the server agreed.
  hud->setLabelText("请稍等...");
  hud->show(true);
  auto weak = weakSelf();
  PreferencesMsgManager::singleton().preferenceBranchSwitch(
      state, addPushText(*updatePreferInfoDic, "gameid"), addPushText(*updatePreferInfoDic, "preferenceId"),
      [weak, open, state](const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        // Written only after success, so a failed request leaves both the dictionary and pushOpen
        // at their former state.
        if (self->updatePreferInfoDic->is_object()) (*self->updatePreferInfoDic)["isOpen"] = state;
        self->showOpenState(open);
      },
      [weak](const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->showErrorAlert(error);
      });
}

// Checks in the order the choices depend on each other and stops at the first one missing, so the
// user gets one prompt at a time. A type other than "update" or "create" sends nothing.
void AddTeamMsgPushController::addPushBtnAction(ui::Control*) {
  if (!hasCharacter()) return alertOk("请选择角色");
  if (!hasCategory()) return alertOk("请选择分类");
  if (!selectTagArray.is_array() || selectTagArray.empty()) return alertOk("请选择关键字");
  const std::string gameId = addPushText(selectRoleDict, "gameid");
  const std::string characterId = addPushText(selectRoleDict, "id");
  const std::string typeId = addPushText(selectTypeDict, "constId");
  if (type == "update") {
    // The update differs from the create only by the "preferenceId", which tells the server which
    // preference to change.
    updatePreferences(gameId, characterId, getTagString(), typeId, selectGender, selectPowerable,
                      addPushText(*updatePreferInfoDic, "preferenceId"));
  } else if (type == "create") {
    addPreferences(gameId, characterId, getTagString(), typeId, selectGender, selectPowerable);
  }
}

void AddTeamMsgPushController::addPreferences(const std::string& gameId, const std::string& characterId,
                                              const std::string& description, const std::string& typeId,
                                              const std::string& forGirls, const std::string& powerable) {
  send(RequestCode::kAddTeamPushPreference,
       base::Json{{"gameid", addPushTrimmed(gameId)},
                  {"characterId", addPushTrimmed(characterId)},
                  {"description", addPushTrimmed(description)},
                  {"typeId", addPushTrimmed(typeId)},
                  {"forGirls", addPushTrimmed(forGirls)},
                  {"powerable", addPushTrimmed(powerable)}},
       "addPreference", "添加成功");
}

void AddTeamMsgPushController::updatePreferences(const std::string& gameId, const std::string& characterId,
                                                 const std::string& description, const std::string& typeId,
                                                 const std::string& forGirls, const std::string& powerable,
                                                 const std::string& preferenceId) {
  send(RequestCode::kUpdateTeamPushPreference,
       base::Json{{"gameid", addPushTrimmed(gameId)},
                  {"characterId", addPushTrimmed(characterId)},
                  {"description", addPushTrimmed(description)},
                  {"typeId", addPushTrimmed(typeId)},
                  {"forGirls", addPushTrimmed(forGirls)},
                  {"powerable", addPushTrimmed(powerable)},
                  {"preferenceId", addPushTrimmed(preferenceId)}},
       "updatePreference", "偏好更新成功");
}

// Shared by both save requests. The steps follow one another: the progress display is shown at the
// start, the server's answer is handed to savePreferences, and in that call's completion the
// notification is posted, the message shown and the page popped.
void AddTeamMsgPushController::send(const char* code, base::Json params, const char* notification,
                                    const char* done) {
  auto weak = weakSelf();
  // The texts are copied into strings that the callbacks own, since those run after this call may
  // have returned.
  const std::string name = notification;
  const std::string message = done;
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto self = weak.lock()) self->hud->show(true);
      },
      code,
      [weak, name, message](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        PreferencesMsgManager::singleton().savePreferences(
            entity, [weak, entity, name, message](bool, const std::string&) {
              // Locks again instead of capturing self, so a pending save does not keep a closed
              // page alive.
              auto self = weak.lock();
              if (!self) return;
              base::NotificationCenter::defaultCenter().post(name, nullptr, entity);
              self->showMessageWindowWithContent(message, 0);
              // The controller may not be in a navigation stack, in which case there is nothing to
              // pop.
              if (auto* navigation = self->navigationController()) navigation->popViewController(true);
            });
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->showErrorAlert(error);
      },
      className());
}

// Errors that are not objects, and those with the first code above, pass without an alert. The
// rest show "failMessage", with one button or two depending on the code.
void AddTeamMsgPushController::showErrorAlert(const base::Json& error) {
  if (!error.is_object()) return;
  const std::string code = addPushText(error, "failErrorCode");
  if (code == kAddPushExpiredSession) return;
  const std::string message = addPushText(error, "failMessage");
  if (code == kAddPushTwoButtonCode) {
    std::make_shared<ui::AlertView>("提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                    std::vector<std::string>{"确定"})
        ->show();
    return;
  }
  std::make_shared<ui::AlertView>("提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定")->show();
}

// ---- Table ----

bool AddTeamMsgPushController::withoutStrength() const {
  // strtoll gives 0 for text without leading digits, so a form with no usable game id keeps the
  // strength row; "3" removes it and leaves section 2 with one row.
  return std::strtoll(addPushText(selectRoleDict, "gameid").c_str(), nullptr, 10) == 3;
}

int64_t AddTeamMsgPushController::numberOfSections(ui::TableView&) { return 4; }

// Rows by section: a spacer and the character; category, keywords and, while open, the tag grid;
// gender and, unless withoutStrength, the strength switch; the open or close button. didSelectRow
// and the reloadRows calls rely on these positions.
int64_t AddTeamMsgPushController::numberOfRows(ui::TableView&, int64_t section) {
  switch (section) {
    case 0: return 2;
    case 1: return ifOpen ? 3 : 2;
    case 2: return withoutStrength() ? 1 : 2;
    default: return 1;
  }
}

// The tag grid's height follows the number of offered tags, which is why its row is reloaded when
// a new list arrives.
double AddTeamMsgPushController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0 && indexPath.row == 0) return kSpacerHeight;
  if (indexPath.section == 1 && indexPath.row == 2)
    return TeamTagCell::gridHeight(tagArray.is_array() ? tagArray.size() : 0);
  return kRowHeight;
}

double AddTeamMsgPushController::heightForHeader(ui::TableView&, int64_t section) {
  return section == 0 ? 0 : kHeaderHeight;
}

std::shared_ptr<ui::View> AddTeamMsgPushController::viewForHeader(ui::TableView&, int64_t section) {
  if (section == 0) return nullptr;
  const double w = ui::Screen::main().bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, w, kHeaderHeight));
  header->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
  // The last section gets a plain grey gap without title or line.
  if (section == 3) return header;
  auto label = GameCommon::buildLabelinitWithFrame(ui::Rect::make(20, 12, 312, 15), ui::Font::systemFont(12),
                                                   ui::Color::rgb255(164, 164, 164), ui::Color::clear(),
                                                   ui::TextAlignment::Left);
  label->setText(section == 1 ? "基本设置" : "额外设置");
  header->addSubview(label);
  // Sits at kHeaderHeight - 0.5, so the half-point line ends exactly at the header's bottom edge.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, kHeaderHeight - 0.5, w, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(225, 225, 225, 0.8));
  header->addSubview(line);
  return header;
}

// Every visible value is set again on each call, because a dequeued cell still shows the row it
// served before. The two helpers cover the title-and-value rows and the bare rows.
std::shared_ptr<ui::TableViewCell> AddTeamMsgPushController::cellForRow(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  const auto other = [&](const std::string& title, const std::string& value) {
    auto cell = std::dynamic_pointer_cast<SelectOtherCell>(tableView.dequeueReusableCell("SelectOtherCell"));
    // The cast gives null both when no cell is queued and when the queued one has another type;
    // either way a new one is made.
    if (!cell) cell = std::make_shared<SelectOtherCell>(ui::TableViewCellStyle::Default, "SelectOtherCell");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->tlb->setText(title);
    cell->characterLable->setText(value);
    cell->reloadCell();
    return std::static_pointer_cast<ui::TableViewCell>(cell);
  };
  const auto plain = [&](const std::string& identifier) {
    auto cell = tableView.dequeueReusableCell(identifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
  };
  switch (indexPath.section) {
    case 0: {
      if (indexPath.row == 0) return plain("spacer");
      auto cell = std::dynamic_pointer_cast<SelectCharacterCell>(tableView.dequeueReusableCell("SelectCharacterCell"));
      if (!cell) cell = std::make_shared<SelectCharacterCell>(ui::TableViewCellStyle::Default, "SelectCharacterCell");
      if (type == "update") {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      } else {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
      }
      if (!hasCharacter()) {
        cell->characterLable->setText("请选择角色");
        // Removes the game icon a reused cell may still show.
        cell->headImageView->setImage(nullptr);
      } else {
        UIImageViewNetImage::setImageWithURL(
            *cell->headImageView,
            ImageService::getImageUrl4(GameCommon::putoutgameIconWithGameId(addPushText(selectRoleDict, "gameid"))));
        cell->characterLable->setText(addPushText(selectRoleDict, "name") + addPushText(selectRoleDict, "simpleRealm"));
      }
      cell->reloadCell();
      return cell;
    }
    case 1: {
      if (indexPath.row == 0)
        return other("选择分类", hasCategory() ? addPushText(selectTypeDict, "value") : "请选择分类");
      if (indexPath.row == 1) return other("包含关键字", hasCategory() ? getTagString() : "请选择关键字");
      auto cell = std::dynamic_pointer_cast<TeamTagCell>(tableView.dequeueReusableCell("TeamTagCell"));
      if (!cell) cell = std::make_shared<TeamTagCell>(ui::TableViewCellStyle::Default, "TeamTagCell");
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      cell->setTagDelegate(this);
      // Passes the chosen tags along with the offered ones, so the grid is built from the form's
      // current state.
      cell->setTagDate(tagArray, selectTagArray, true);
      return cell;
    }
    case 2: {
      if (indexPath.row == 0) return other("队长性别", selectGender == "2" ? "不限" : "女");
      auto cell = std::dynamic_pointer_cast<PowerableCell>(tableView.dequeueReusableCell("PowerableCell"));
      if (!cell) cell = std::make_shared<PowerableCell>(ui::TableViewCellStyle::Default, "PowerableCell");
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      cell->switchelegate = this;
      cell->soundSwitch->setOn(selectPowerable == "1");
      return cell;
    }
    default: {
      auto cell = plain("openCell");
      // A reused cell already contains its button. Finding it by tag keeps a second button and a
      // second tap handler from being added.
      auto* tagged = dynamic_cast<ui::Button*>(cell->contentView()->viewWithTag(kOpenButtonTag));
      // viewWithTag returns a plain pointer, so shared ownership is taken from the view itself.
      std::shared_ptr<ui::Button> button =
          tagged != nullptr ? std::static_pointer_cast<ui::Button>(tagged->shared_from_this()) : nullptr;
      if (!button) {
        const double w = ui::Screen::main().bounds().width();
        button = std::make_shared<ui::Button>(ui::Rect::make(10, 0, w - 20, kRowHeight));
        button->setTag(kOpenButtonTag);
        button->addTarget([this](ui::Control& sender) { openAndCloseBtn(&sender); },
                          ui::ControlEvents::TouchUpInside);
        cell->contentView()->addSubview(button);
      }
      // Opening and closing applies to an existing preference, so the button is hidden while
      // creating one.
      button->setHidden(type != "update");
      button->setImage(MImageCache::sharedImageCache().imageFromKey(pushOpen ? "closepushBtn" : "openPushBtn"),
                       ui::ControlState::Normal);
      // Remembered so that showOpenState can change the picture without reloading the row.
      openButton_ = button;
      return cell;
    }
  }
}

void AddTeamMsgPushController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.section == 0 && indexPath.row == 1) {
    // An existing preference keeps its character, so the tap only shows a message.
    if (type == "update") {
      const ui::Size screen = ui::Screen::main().bounds().size;
      showMessageWithContent("不能更换角色", ui::Point{screen.width / 2, screen.height / 2});
      return;
    }
    showSelectCharacterView();
    return;
  }
  if (indexPath.section == 1 && indexPath.row == 0) {
    if (!hasCharacter()) return alertOk("请选择角色");
    // The picker opens at once and getTypes fills it when the answer arrives. The tag row is
    // closed because its tags belong to the category about to be changed.
    typeView->showSelf();
    getTypes(addPushText(selectRoleDict, "gameid"));
    closeTagRow();
    return;
  }
  if (indexPath.section == 1 && indexPath.row == 1) {
    if (!hasCharacter()) return alertOk("请选择角色");
    if (!hasCategory()) return alertOk("请选择分类");
    if (ifOpen) {
      closeTagRow();
      return;
    }
    // Set before the insertion for the same reason as in closeTagRow: numberOfRows must already
    // answer 3.
    ifOpen = true;
    m_TableView->beginUpdates();
    m_TableView->insertRows({ui::IndexPath{1, 2}}, ui::TableViewRowAnimation::Middle);
    m_TableView->endUpdates();
    // Shows the progress display only while a tag request is still unanswered, because that answer
    // is what hides it. With an empty list and tagRequests_ at 0, nothing would take it down
    // again.
    if ((!tagArray.is_array() || tagArray.empty()) && tagRequests_ > 0) hud->show(true);
    return;
  }
  if (indexPath.section == 2 && indexPath.row == 0) {
    // The sheet reports back to clickedButtonAtIndex, which reads the button titles given here.
    auto sheet = std::make_shared<ui::ActionSheet>(
        "选择性别", std::static_pointer_cast<ui::ActionSheetDelegate>(weakSelf().lock()), "取消", std::nullopt,
        std::vector<std::string>{"女", "不限"});
    sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
    sheet->showInView(view().get());
  }
}
