/*
 * Keeps a list of channels in m_resultArray and redraws the table when that list changes. An array
 * answer to the list request replaces the rows, while four notifications patch, insert or remove
 * rows by channel id without a new request. Deleting a row runs from commitEditingStyle, through a
 * typed confirmation when the channel's ownerId is the user's, to removeChannel, which drops the
 * row only after the request succeeds. The request callbacks hold the screen weakly and do nothing
 * once it is gone.
 */
#include "channels/AttentionChannelListViewController.h"

#include <cctype>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/ProgressHUD.h"
#include "ui/TextField.h"

namespace {

// Gives the handlers a valid reference even when the notification carries no object; they then
// read a null Json. The cast is unchecked, so whoever posts these notifications must pass a
// base::Json.
const base::Json& attentionListObject(const base::Notification& note) {
  static const base::Json none;
  return note.object ? *static_cast<const base::Json*>(note.object) : none;
}

// Lower-case letters and digit runs without leading zeros, for comparing texts as equal.
std::string attentionListFolded(const std::string& text) {
  std::string folded;
  for (size_t i = 0; i < text.size();) {
    // The cctype functions need a value in the unsigned char range, and a plain char above 0x7F
    // may be negative.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isdigit(c)) {
      size_t end = i;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      // The scan stops one digit short of the end, so a run of zeros keeps one: "007" becomes "7"
      // and "000" becomes "0".
      size_t first = i;
      while (first + 1 < end && text[first] == '0') ++first;
      folded += text.substr(first, end - first);
      i = end;
      continue;
    }
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and pass through unchanged, so the
    // Chinese confirmation word survives the folding.
    folded += c < 0x80 ? static_cast<char>(std::tolower(c)) : text[i];
    ++i;
  }
  return folded;
}

}  // namespace

AttentionChannelListViewController::~AttentionChannelListViewController() {
  // The handlers added in observe() capture a bare this, so they have to be gone before the object
  // is.
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

std::weak_ptr<AttentionChannelListViewController> AttentionChannelListViewController::weakList() {
  return std::static_pointer_cast<AttentionChannelListViewController>(shared_from_this());
}

void AttentionChannelListViewController::viewDidLoad() {
  // The base call comes first because it creates m_tableView_ and sets the title "频道", which the
  // lines below then use and replace.
  BaseChannelListController::viewDidLoad();
  observe();
  isShowContentCount = true;
  setTitleText("关注频道");
  addheadView(m_tableView_);
  requestChannelList();
}

void AttentionChannelListViewController::observe() {
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "channelInfoSuccessful", nullptr, [this](const base::Notification& note) {
    const base::Json& object = attentionListObject(note);
    const std::string id = GameCommon::fieldText(object, "id");
    for (auto& channel : m_resultArray) {
      // Every row with the id is updated, not just the first; rows that are not objects are
      // skipped, since they cannot take the keys.
      if (!channel.is_object() || GameCommon::fieldText(channel, "id") != id) continue;
      for (const char* key : {"intro", "color"}) channel[key] = GameCommon::fieldText(object, key);
    }
    m_tableView_->reloadData();
  });
  center.addObserver(this, "updataChannelInfo", nullptr, [this](const base::Notification& note) {
    const base::Json& object = attentionListObject(note);
    const std::string id = GameCommon::fieldText(object, "id");
    for (auto& channel : m_resultArray) {
      if (!channel.is_object() || GameCommon::fieldText(channel, "id") != id) continue;
      for (const char* key : {"channelIcon", "name", "persistIntro"}) channel[key] = GameCommon::fieldText(object, key);
    }
    m_tableView_->reloadData();
  });
  center.addObserver(this, "cancelAttentionChannelSuccessful", nullptr, [this](const base::Notification& note) {
    removeChannelFromList(GameCommon::getNewStringWithId(attentionListObject(note)).value_or(""));
  });
  center.addObserver(this, "attentionChannelSuccessful", nullptr, [this](const base::Notification& note) {
    const base::Json& channel = attentionListObject(note);
    if (!channel.is_object()) return;
    const std::string id = GameCommon::fieldText(channel, "id");
    // A channel already listed keeps its place and its stored data; only a new one goes in, at the
    // top.
    for (const auto& row : m_resultArray) {
      if (GameCommon::fieldText(row, "id") == id) {
        m_tableView_->reloadData();
        return;
      }
    }
    m_resultArray.insert(m_resultArray.begin(), channel);
    m_tableView_->reloadData();
  });
}

void AttentionChannelListViewController::requestChannelList() {
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  // Without a character there is no gameid to ask for, so the list stays as it was.
  if (!character) return;
  auto weak = weakList();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", GameCommon::fieldText(*character, "gameid")}},
      [weak] {
        if (auto screen = weak.lock()) screen->showfriendlyLoadingText();
      },
      RequestCode::kChannels800,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->endHeaderFreshing(*screen->m_tableView_);
        screen->hidefriendlyLoadingText();
        // An answer that is not an array leaves the current rows standing.
        if (entity.is_array()) screen->handlerResult(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->endHeaderFreshing(*screen->m_tableView_);
        screen->errorfriendlyLoadingText();
        screen->showErrorMsg(error);
      },
      "");
}

void AttentionChannelListViewController::handlerResult(const base::Json& list) {
  // The base method appends, so the array is emptied first; otherwise each reload would add the
  // channels again.
  m_resultArray = base::Json::array();
  BaseChannelListController::handlerResult(list);
}

void AttentionChannelListViewController::commitEditingStyle(ui::TableView& tableView,
                                                            ui::TableViewCellEditingStyle style,
                                                            const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  tableView.setEditing(false, true);
  // A negative row turns into a huge size_t and so fails the check below as well.
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= m_resultArray.size()) return;
  const base::Json& channel = m_resultArray[row];
  if (GameCommon::fieldText(channel, "ownerId") == GameCommon::defaultsText("MyUserId")) {
    // Kept for clickedButtonAtIndex, which is given the alert and the button but not the row.
    handlerIndexPath_ = indexPath;
    auto alert = std::make_shared<ui::AlertView>(
        "提示", "请输入\"我要删除\"后删除频道",
        std::static_pointer_cast<AttentionChannelListViewController>(shared_from_this()), "取消",
        std::vector<std::string>{"确定"});
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->setTag(kDeleteAlertTag);
    if (auto* field = alert->textFieldAtIndex(0)) field->setPlaceholder(kDeleteWord);
    alert->show();
    return;
  }
  removeChannel(GameCommon::fieldText(channel, "id"));
}

bool AttentionChannelListViewController::isDeleteWord(const std::string& text) {
  return attentionListFolded(text) == attentionListFolded(kDeleteWord);
}

void AttentionChannelListViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Alerts with another tag are left to the base class.
  if (alert.tag() != kDeleteAlertTag) {
    BaseChannelListController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex == alert.cancelButtonIndex()) return;
  const auto* field = alert.textFieldAtIndex(0);
  const std::string typed = field ? field->text() : "";
  if (GameCommon::isEmtity(typed) || !isDeleteWord(typed)) {
    showMessageWithContent("请输入\"我要删除\"后删除");
    return;
  }
  if (!handlerIndexPath_) return;
  const size_t row = static_cast<size_t>(handlerIndexPath_->row);
  if (row < m_resultArray.size()) removeChannel(GameCommon::fieldText(m_resultArray[row], "id"));
}

void AttentionChannelListViewController::removeChannel(const std::string& channelId) {
  auto weak = weakList();
  // The row goes only on success. The id is captured by value because the list may change while
  // the request runs.
  removeChannelByChannelId(channelId, [weak, channelId](const base::Json&) {
    if (auto screen = weak.lock()) screen->removeChannelFromList(channelId);
  });
}

void AttentionChannelListViewController::removeChannelByChannelId(
    const std::string& channelId, std::function<void(const base::Json& answer)> success) {
  auto weak = weakList();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"channelId", channelId}},
      [weak] {
        if (auto screen = weak.lock(); screen && screen->hud) screen->hud->show(true);
      },
      RequestCode::kChannels757,
      [weak, success](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        // With the screen gone, success is not called either, so a caller cannot count on it as a
        // completion signal.
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        if (success) success(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      "");
}

void AttentionChannelListViewController::removeChannelFromList(const std::string& channelId) {
  if (GameCommon::isEmtity(channelId)) return;
  base::Json kept = base::Json::array();
  for (const auto& channel : m_resultArray) {
    // Filtering into a new array removes every row with this id, duplicates included, and keeps
    // the order of the rest.
    if (GameCommon::fieldText(channel, "id") != channelId) kept.push_back(channel);
  }
  m_resultArray = std::move(kept);
  m_tableView_->reloadData();
}
