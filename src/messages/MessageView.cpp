#include "messages/MessageView.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/MsgTypeManager.h"
#include "base/Clock.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "groups/GroupMemberInfoManager.h"
#include "messages/MessageCell.h"
#include "messages/MessageScreens.h"
#include "messages/TopBarMessageView.h"
#include "net/DetailMsgCountManager.h"
#include "net/UserManager.h"
#include "store/ConversationRow.h"
#include "store/DataStoreManager.h"
#include "net/ItemManager.h"
#include "teams/TeamManager.h"
#include "ui/Image.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

// The JSON object of a payload given as text (or already an object); anything else is empty.
base::Json payloadJson(const base::Json& value) {
  if (value.is_object()) return value;
  if (!value.is_string()) return base::Json::object();
  base::Json parsed = base::parseJson(value.get_ref<const std::string&>()).value_or(base::Json());
  return parsed.is_object() ? parsed : base::Json::object();
}

// A row's share of the messages tab total.
int64_t unreadOf(const ConversationRow& row) {
  return GameCommon::noreadMsgCountOfRow(row.msgType, row.groupId, row.unRead, row.payload);
}

}  // namespace

MessageView::MessageView(const ui::Rect& frame) : BaseView(frame) {
  setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  m_messageTable_ = std::make_shared<ui::TableView>(bounds(), ui::TableViewStyle::Plain);
  m_messageTable_->setRowHeight(kRowHeight);
  m_messageTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_messageTable_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_messageTable_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  m_messageTable_->setDataSource(this);
  m_messageTable_->setDelegate(this);
  GameCommon::setExtraCellLineHidden(*m_messageTable_);
  addSubview(m_messageTable_);
  if (hud()) addSubview(hud());
  initErrorMessage(kWarningText, ui::Color::rgb255(255, 250, 224));
}

MessageView::~MessageView() {
  if (cellTimer_) cellTimer_->invalidate();
  m_messageTable_->setDataSource(nullptr);
  m_messageTable_->setDelegate(nullptr);
}

// ---- Refresh ----

void MessageView::displayMsgsForDefaultView() {
  const double now = base::now();
  if (now - markTime_ >= kRefreshInterval) {
    markTime_ = now;
    refreMsgAndTable();
    return;
  }
  if (cellTimer_ && cellTimer_->isValid()) cellTimer_->invalidate();
  cellTimer_.reset();
  markTime_ = now;
  std::weak_ptr<ui::View> weak = shared_from_this();
  cellTimer_ = base::Timer::scheduled(kRefreshInterval, true, [weak](base::Timer& timer) {
    auto self = std::static_pointer_cast<MessageView>(weak.lock());
    if (!self) {
      timer.invalidate();
      return;
    }
    self->stopATime();
  });
}

void MessageView::stopATime() {
  refreMsgAndTable();
  if (cellTimer_) cellTimer_->invalidate();
  cellTimer_.reset();
}

void MessageView::refreMsgAndTable() {
  std::vector<ConversationRow> rows = DataStoreManager::conversationRows("1");
  firstSayHiMsg_ = DataStoreManager::qSayHiMsg("2");
  if (!firstSayHiMsg_.is_object() || firstSayHiMsg_.empty()) firstSayHiMsg_ = nullptr;
  if (firstSayHiMsg_.is_null())
    std::erase_if(rows, [](const ConversationRow& row) { return row.senderId == kSayHiSender; });
  // The total is counted from the rows as read, before they move into the list.
  int64_t total = 0;
  for (const ConversationRow& row : rows) total += unreadOf(row);
  // The rows shown until now are let go off the main thread: freeing thousands of rows is a good
  // part of a refresh, and nothing on screen needs them any more (cells and pending time texts
  // hold their rows weakly).
  auto shown = std::make_shared<std::vector<std::shared_ptr<ConversationRow>>>(std::move(allMsgArray_));
  base::Queue::global().async([shown] { shown->clear(); });
  allMsgArray_ = {};
  allMsgArray_.reserve(rows.size());
  for (auto& row : rows) allMsgArray_.push_back(std::make_shared<ConversationRow>(std::move(row)));
  m_messageTable_->reloadData();
  DetailMsgCountManager::singleton().displayTabbarNotification(total);
}

void MessageView::setFirstSayHiMsg() {
  firstSayHiMsg_ = DataStoreManager::qSayHiMsg("2");
  if (firstSayHiMsg_.is_object() && !firstSayHiMsg_.empty()) return;
  firstSayHiMsg_ = nullptr;
  DataStoreManager::deleteThumbMsgWithSender(kSayHiSender, [](bool, std::string) {});
}

void MessageView::reloadData() { m_messageTable_->reloadData(); }

void MessageView::changCharacter(const base::Json& character) {
  if (character.is_null()) return;
  displayMsgsForDefaultView();
}

// ---- Live merges ----

base::Json MessageView::getNewMessageDict(const base::Json& message, const std::string& senderType) const {
  return base::Json{
      {"groupId", GameCommon::fieldText(message, "groupId")},
      {"messageuuid", GameCommon::fieldText(message, "msgId")},
      {"msgContent", GameCommon::fieldText(message, "msg")},
      {"msgType", GameCommon::fieldText(message, "msgType")},
      {"payload", GameCommon::fieldText(message, "payload")},
      {"receiveTime", GameCommon::getCurrentTime()},
      {"sayHiType", GameCommon::fieldText(message, "sayHiType")},
      {"sendTime", GameCommon::fieldText(message, "time")},
      {"senderId", GameCommon::fieldText(message, "sender")},
      {"senderNickname", GameCommon::fieldText(message, "senderNickname")},
      {"senderType", senderType},
      {"status", "1"},
  };
}

base::Json MessageView::getNewSayHiMessageDict(const base::Json& message) {
  const std::string now = GameCommon::getCurrentTime();
  base::Json row{
      {"groupId", ""},
      {"messageuuid", GameCommon::fieldText(message, "msgId")},
      {"msgContent", GameCommon::fieldText(message, "msg")},
      {"msgType", "sayHi"},
      {"payload", GameCommon::fieldText(message, "payload")},
      {"receiveTime", now},
      {"sendTime", GameCommon::fieldText(message, "time")},
      {"senderId", kSayHiSender},
      {"senderNickname", ""},
      {"senderType", "commonUser"},
      {"status", "1"},
  };
  if (!firstSayHiMsg_.is_object()) firstSayHiMsg_ = base::Json::object();
  firstSayHiMsg_["groupId"] = "";
  firstSayHiMsg_["messageuuid"] = GameCommon::fieldText(message, "msgId");
  firstSayHiMsg_["msgContent"] = GameCommon::fieldText(message, "msg");
  firstSayHiMsg_["msgType"] = "normalchat";
  firstSayHiMsg_["receiveTime"] = now;
  firstSayHiMsg_["sendTime"] = GameCommon::fieldText(message, "time");
  firstSayHiMsg_["senderId"] = GameCommon::fieldText(message, "sender");
  firstSayHiMsg_["senderNickname"] = "";
  firstSayHiMsg_["senderType"] = "commonUser";
  firstSayHiMsg_["status"] = "1";
  return row;
}

namespace {
// Removes the first row that matches and gives its unread count plus one ("1" for none).
template <class Match>
std::string takeOver(std::vector<std::shared_ptr<ConversationRow>>& rows, Match match) {
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if (!match(**it)) continue;
    const int64_t unread = base::integerValue((*it)->unRead);
    rows.erase(it);
    return std::to_string(unread + 1);
  }
  return "1";
}
}  // namespace

void MessageView::onNormalChatMessage(const base::Json& message) {
  if (message.is_null()) return;
  // The user's own message (a card shared to a friend) is nobody's greeting: it tops the
  // conversation with its receiver and adds nothing unread, as the row stored with it does.
  if (GameCommon::fieldText(message, "sender") == "you") {
    base::Json row = getNewMessageDict(message, "commonUser");
    const std::string peer = GameCommon::fieldText(message, "receiver");
    row["senderId"] = peer;
    row["senderNickname"] = "";
    row["sayHiType"] = "1";
    row["status"] = "2";
    const std::string counted = takeOver(allMsgArray_, [&](const ConversationRow& old) {
      return old.senderId == peer && old.msgType == "normalchat";
    });
    row["unRead"] = std::to_string(base::integerValue(counted) - 1);
    insertNewRow(row);
    reloadData();
    return;
  }
  if (GameCommon::fieldText(message, "sayHiType") == "1") {
    base::Json row = getNewMessageDict(message, "commonUser");
    const std::string sender = GameCommon::fieldText(message, "sender");
    row["unRead"] = takeOver(allMsgArray_, [&](const ConversationRow& old) {
      return old.senderId == sender && old.msgType == "normalchat";
    });
    insertNewRow(row);
    receiveNewMessageDetail(row);
    return;
  }
  base::Json row = getNewSayHiMessageDict(message);
  row["unRead"] = takeOver(allMsgArray_, [](const ConversationRow& old) { return old.msgType == "sayHi"; });
  insertNewRow(row);
  receiveNewMessageDetail(row);
}

void MessageView::onGroupChatMessage(const base::Json& message) {
  if (message.is_null()) return;
  // A team chat of game "2" is kept without a conversation row: it adds no row and no count.
  const base::Json payload = payloadJson(message.is_object() && message.contains("payload") ? message["payload"]
                                                                                              : base::Json());
  if (GameCommon::fieldText(payload, "team") == "teamchat" && GameCommon::fieldText(payload, "gameid") == "2") return;
  base::Json row = getNewMessageDict(message, "groupmsg");
  const std::string groupId = GameCommon::fieldText(message, "groupId");
  row["unRead"] = takeOver(allMsgArray_, [&](const ConversationRow& old) {
    return old.groupId == groupId && old.msgType == "groupchat";
  });
  insertNewRow(row);
  receiveNewMessageDetail(row);
}

void MessageView::dailynewsReceived(const base::Json& news) {
  if (!news.is_object()) return;
  base::Json row = news;
  const std::string msgType = GameCommon::fieldText(news, "msgType");
  row["unRead"] = takeOver(allMsgArray_, [&](const ConversationRow& old) { return old.msgType == msgType; });
  insertNewRow(row);
  receiveNewMessageDetail(row);
}

void MessageView::insertNewMessage(std::shared_ptr<ConversationRow> row) {
  allMsgArray_.insert(allMsgArray_.begin(), std::move(row));
}

void MessageView::insertNewRow(const base::Json& row) {
  insertNewMessage(std::make_shared<ConversationRow>(ConversationRow::fromDictionary(row)));
}

void MessageView::receiveNewMessageDetail(const base::Json& row) {
  DetailMsgCountManager::singleton().receiveNewMessageDetail(row);
}

void MessageView::setMsgUnreadCount() {
  int64_t total = 0;
  for (const auto& row : allMsgArray_) total += unreadOf(*row);
  DetailMsgCountManager::singleton().displayTabbarNotification(total);
}

std::string MessageView::getGroupChatUserNickName(const std::string& senderId, const std::string& groupId) const {
  if (GameCommon::isEmtity(senderId)) return "";
  if (senderId == GameCommon::myUserId()) return "我:";
  const base::Json member = GroupMemberInfoManager::singleton().getGroupMemberInfo(senderId, groupId);
  std::string name = GameCommon::fieldText(member, "nickname");
  if (const std::string groupNickName = GameCommon::fieldText(member, "groupNickName"); !GameCommon::isEmtity(groupNickName)) {
    name = groupNickName;
  }
  if (const std::string alias = GameCommon::fieldText(member, "alias"); !GameCommon::isEmtity(alias)) name = alias;
  return name + ":";
}

std::string MessageView::getNickUserNameBySender(const std::string& senderId) const {
  if (GameCommon::isEmtity(senderId)) return "";
  if (senderId == GameCommon::myUserId()) return "我:";
  return GameCommon::fieldText(UserManager::singleton().getUser(senderId), "nickname") + ":";
}

// ---- Warning bar ----

void MessageView::initErrorMessage(const std::string& warning, ui::Color warningColor) {
  const double width = ui::Screen::main().bounds().width();
  topV_ = std::make_shared<TopBarMessageView>(ui::Rect::make(0, 0, width, kWarningBarHeight));
  topV_->setWarningText(warning);
  topV_->setWarningBgColor(warningColor);
  topV_->setBackgroundImage(GameCommon::imageWithColor(warningColor, {width, kWarningBarHeight}),
                            ui::ControlState::Normal);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, kWarningBarHeight - 0.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  topV_->addSubview(line);
}

void MessageView::showErrorMessage() {
  m_messageTable_->setTableHeaderView(topV_);
  m_messageTable_->reloadData();
}

void MessageView::hideErrorMessage() {
  m_messageTable_->setTableHeaderView(nullptr);
  m_messageTable_->reloadData();
}

// ---- Table ----

int64_t MessageView::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(allMsgArray_.size()); }
