// What a tap or a swipe on a conversation row does: the screen it opens (through the list's
// delegate) with the inbox's unread reset, and the deletion of the conversation with its stored
// messages, for a team after a confirmation and the server's leave or dissolve.

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/MsgTypeManager.h"
#include "app/ReusedChatScreen.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "messages/MessageCell.h"
#include "messages/MessageScreens.h"
#include "messages/MessageView.h"
#include "store/ConversationRow.h"
#include "store/DataStoreManager.h"
#include "net/ItemManager.h"
#include "teams/TeamManager.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"

namespace {

// Turns a row's stored payload text into a JSON object for the field lookups in this file. Text
// that doesn't parse first becomes null, and null, an array such as "[1,2]" or a bare number then
// becomes {}, so callers can ask for "roomId" or "type" without testing the shape themselves.
base::Json actionPayload(const std::string& payload) {
  base::Json parsed = base::parseJson(payload).value_or(base::Json());
  return parsed.is_object() ? parsed : base::Json::object();
}

// A fixed inbox: the screen it opens and the unread reset that follows (0 for none).
struct Inbox {
  const char* msgType;
  const char* screen;
  int64_t reset;
};
// Searched from the top by didSelectRow, which compares msgType with the row's kind, so a new
// fixed inbox needs only an entry here. Kinds may share a screen and a reset number: "character",
// "title" and "pveScore" all end in the same call with 1.
constexpr Inbox kInboxes[] = {
    {"sayHi", "AttentionMessageViewController", 5},
    {"sayHello", "AttentionMessageViewController", 3},
    {"deletePerson", "AttentionMessageViewController", 3},
    {"recommendfriend", "NewFriendRecommendViewController", 2},
    {"groupApplicationState", "JoinApplyViewController", 6},
    {"character", "OtherMsgsViewController", 1},
    {"title", "OtherMsgsViewController", 1},
    {"pveScore", "OtherMsgsViewController", 1},
    {"channel", "RSSChannelViewController", 8},
    {"groupnotice", "NoticeAssistantController", 0},
};

// Points a kept chat screen at a conversation; false when there is no chat screen to point.
bool pointChat(const std::shared_ptr<ui::ViewController>& chat, const base::Json& conversation) {
  // The cast gives null both for an empty pointer and for a screen of another type, so this one
  // test covers a factory that made nothing as well as one that made something else.
  auto* screen = dynamic_cast<ReusedChatScreen*>(chat.get());
  if (screen == nullptr) return false;
  screen->setConversation(conversation);
  return true;
}

// Makes a kept chat screen load its conversation's rows afresh at its next showing.
void forgetLoadedRows(const std::shared_ptr<ui::ViewController>& chat) {
  if (auto* screen = dynamic_cast<ReusedChatScreen*>(chat.get())) screen->forgetLoadedConversation();
}

}  // namespace

// Keeps one chat screen per key, made on first use and handed out again afterwards. The keys
// "teamController", "groupController" and "normalController" therefore each have their own screen,
// and pointing one at a new conversation leaves the other two as they were. An empty result from
// the registry isn't final: the entry stays null and the next call tries again.
std::shared_ptr<ui::ViewController> MessageView::getKKChatController(const std::string& key) {
  auto& cached = kkChatControllerDic_[key];
  if (!cached) cached = ScreenRegistry::make("KKChatController");
  return cached;
}

void MessageView::iniNextPageAction(std::shared_ptr<ui::ViewController> controller, bool present) {
  if (delegate_ != nullptr) delegate_->messageViewOnClick(*this, std::move(controller), present);
}

// Works in three steps: fixed inboxes from the table, then the kinds that need their payload or
// group, then a one-to-one chat for whatever is left. Each earlier branch returns, so a new kind
// must be handled before the last step or its senderId is taken for a chat partner.
void MessageView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= allMsgArray_.size()) return;
  const std::shared_ptr<ConversationRow> rowRef = allMsgArray_[static_cast<size_t>(indexPath.row)];
  // The copy keeps the values of the tapped row steady while the delegate and the stores run
  // below. Changes meant for the list must go through rowRef instead, as the unread reset at the
  // end does.
  const ConversationRow row = *rowRef;
  const int64_t unread = base::integerValue(GameCommon::getNewStringWithId(row.unRead));
  const std::string kind = GameCommon::getNewStringWithId(row.msgType);

  // Shared by every branch that opens something. The notification is cleared and the tab bar
  // hidden before the delegate gets the screen, so callers must first be sure that there is
  // something to open; the chat branches do this by testing pointChat.
  const auto open = [this](std::shared_ptr<ui::ViewController> screen, bool present) {
    if (delegate_ != nullptr) delegate_->clearNotificationMethod();
    Custom_tabbar::showTabBar().hideTabBar(true);
    iniNextPageAction(std::move(screen), present);
  };

  if (kind == "dailynews") return;
  for (const Inbox& inbox : kInboxes) {
    if (kind != inbox.msgType) continue;
    open(MessageScreens::make(inbox.screen), false);
    // The reset follows the opening and is skipped for 0, so "groupnotice" opens its screen
    // without touching a stored count.
    if (inbox.reset != 0) DataStoreManager::cleanUnReadCountWithType(inbox.reset);
    return;
  }
  if (kind == "groupchat") {
    const std::string groupId = GameCommon::getNewStringWithId(row.groupId);
    std::shared_ptr<ui::ViewController> chat;
    base::Json conversation = base::Json::object();
    if (MessageCell::isTeamRow(row)) {
      const base::Json payload = actionPayload(GameCommon::getNewStringWithId(row.payload));
      chat = getKKChatController("teamController");
      // This assignment replaces the whole object, so the fields common to teams and groups are
      // added after the branch; set earlier, they would be lost for a team.
      conversation = {{"isTeam", true},
                      {"roomId", GameCommon::fieldText(payload, "roomId")},
                      {"gameId", GameCommon::fieldText(payload, "gameid")}};
    } else {
      // This is the flag that fillGroupRow reads for the mention mark. It is removed as the group
      // is opened, so the next filling shows the plain last message or a draft.
      base::UserDefaults::standard().removeObjectForKey(GameCommon::perUserKey("haveAiterme_" + groupId));
      chat = getKKChatController("groupController");
    }
    conversation["unreadMsgCount"] = unread;
    conversation["chatWithUser"] = groupId;
    conversation["type"] = "group";
    // The kept screen has to know its conversation before it is shown. When pointChat returns
    // false nothing is opened and the tab bar stays as it is.
    if (pointChat(chat, conversation)) open(chat, true);
    return;
  }
  if (kind == "teamHelper") {
    // Only payload type 21 leads to a screen; a teamHelper row of another type ignores the tap and
    // keeps its unread count. fillRow makes the same test before it fills such a row, so the two
    // should change together.
    if (MsgTypeManager::getTPayloadType(GameCommon::fieldText(actionPayload(GameCommon::getNewStringWithId(row.payload)), "type")) != 21) return;
    open(MessageScreens::make("TeamAssistantController"), true);
    DataStoreManager::cleanUnReadCountWithType(7);
    return;
  }
  if (kind == "ravezivodAboutMe") {
    const std::string type = GameCommon::fieldText(actionPayload(GameCommon::getNewStringWithId(row.payload)), "type");
    open(MessageScreens::make("ChannelNotificationController", base::Json{{"notificationType", type}}), true);
    DataStoreManager::cleanUnReadCountWithType(9);
    return;
  }
  auto chat = getKKChatController("normalController");
  if (!pointChat(chat, base::Json{{"chatWithUser", GameCommon::getNewStringWithId(row.senderId)}, {"type", "normal"}})) return;
  open(chat, true);
  if (unread >= 1) {
    // Written through the shared row, since the local copy isn't what the list shows. With "3"
    // unread the row becomes "0" first, and only then are the table redrawn and setMsgUnreadCount
    // called, so both work from the new value.
    rowRef->unRead = "0";
    m_messageTable_->reloadData();
    setMsgUnreadCount();
  }
}

// Chooses the deletion by sender first and by kind second, so a row from one of the special
// senders never reaches the kind tests. Stored messages are cleared along with the visible row; a
// team row waits for the user's confirmation and the server's reply.
void MessageView::commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= allMsgArray_.size()) return;
  const std::shared_ptr<ConversationRow> rowRef = allMsgArray_[static_cast<size_t>(indexPath.row)];
  const ConversationRow row = *rowRef;
  const std::string sender = GameCommon::getNewStringWithId(row.senderId);
  const std::string kind = GameCommon::getNewStringWithId(row.msgType);
  // Held weakly, because the stores call back later and a pending deletion shouldn't keep the view
  // alive. If the view has gone by then, removeRow does nothing.
  std::weak_ptr<ui::View> weak = shared_from_this();
  // The default arguments let one closure serve both uses below: passed directly as a completion
  // that receives a flag and a text, and called with no arguments from a completion that receives
  // only a flag.
  const auto removeRow = [weak, indexPath](bool = true, std::string = {}) {
    if (auto self = std::static_pointer_cast<MessageView>(weak.lock())) self->deleteMsgObTable(indexPath);
  };

  if (sender == kCharacterSender) {
    DataStoreManager::cleanOtherMsg(removeRow);
  } else if (sender == kDailyNewsSender) {
    DataStoreManager::deleteAllNewsMsgs(removeRow);
  } else if (sender == kChannelSender) {
    DataStoreManager::deleteAllChannelInfoSuccesscompletion(removeRow);
  } else if (kind == "groupchat" && MessageCell::isTeamRow(row)) {
    // The alert's answer arrives in clickedButtonAtIndex, which knows nothing of the row, so the
    // row and its position are kept in members until then. leaveTeam reads the first and
    // removeTeamRow the second; both must be set before the alert is shown.
    editMessageDict_ = rowRef;
    editIndexPath_ = indexPath;
    tableView.setEditing(false, false);
    // Shares ownership with the view while pointing at its AlertViewDelegate part. A separate
    // shared_ptr made from the raw pointer would have its own count and would destroy the view a
    // second time.
    std::shared_ptr<ui::AlertViewDelegate> self(shared_from_this(), static_cast<ui::AlertViewDelegate*>(this));
    teamLeaveAlert_ = std::make_shared<ui::AlertView>("提示", "这将会退出或者解散该队伍，您确定要这样做吗？", self,
                                                      std::string("取消"), std::vector<std::string>{"确定"});
    teamLeaveAlert_->setTag(kTeamLeaveAlertTag);
    teamLeaveAlert_->show();
  } else if (kind == "groupchat") {
    // A plain group needs no server call: its messages are cleared, the kept group screen is told
    // to forget its loaded rows, and the row is removed at once.
    TeamManager::singleton().clearTeamMessage(GameCommon::getNewStringWithId(row.groupId));
    forgetLoadedRows(getKKChatController("groupController"));
    deleteMsgObTable(indexPath);
  } else if (kind == "groupApplicationState") {
    // Chained so that the applications are deleted only after the clearing has called back, and
    // the row goes last.
    DataStoreManager::clearJoinGroupApplicationMsg(
        [removeRow](bool, std::string) { DataStoreManager::deleteJoinGroupApplication(removeRow); });
  } else if (kind == "groupnotice" || kind == "ravezivodAboutMe" || kind == "teamHelper") {
    DataStoreManager::clearThumbMsgByMsgType(kind, [removeRow](bool) { removeRow(); });
  } else {
    // The kept one-to-one screen may still hold this conversation's rows; without this it could
    // show deleted messages when next opened.
    forgetLoadedRows(getKKChatController("normalController"));
    if (sender == kSayHiSender) {
      // The greeting's own records go in a separate chain that has nothing to report back. The
      // row's removal doesn't wait for it but hangs on the deletion of the messages below.
      DataStoreManager::deleteThumbMsgWithSender(sender, [](bool, std::string) {
        DataStoreManager::deleteSayHiMsgWithSenderAndSayType("commonUser", "2", [](bool, std::string) {});
      });
    }
    DataStoreManager::deleteMsgsWithSender(sender, "commonUser", removeRow);
  }
}

// Filters by tag, so the answer to another alert can't start a leave, and then by the cancel
// button. Cancelling leaves the kept row in place, where the next team deletion overwrites it.
void MessageView::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kTeamLeaveAlertTag) return;
  if (buttonIndex == alert.cancelButtonIndex()) return;
  leaveTeam();
}

void MessageView::leaveTeam() {
  if (!editMessageDict_) return;
  const ConversationRow row = *editMessageDict_;
  const base::Json payload = actionPayload(GameCommon::getNewStringWithId(row.payload));
  const std::string groupId = GameCommon::getNewStringWithId(row.groupId);
  std::weak_ptr<ui::View> weak = shared_from_this();
  const auto self = [weak] { return std::static_pointer_cast<MessageView>(weak.lock()); };
  // The three callbacks run at the start, on success and on failure. Each looks the view up again
  // and stops if it is gone. groupId is captured by value, so the cleanup doesn't depend on what
  // editMessageDict_ holds by then.
  ItemManager::singleton().dissoTeam(
      GameCommon::fieldText(payload, "roomId"), GameCommon::fieldText(payload, "gameid"),
      [self] {
        if (auto view = self(); view && view->hud()) {
          view->hud()->setLabelText("操作中...");
          view->hud()->show(true);
        }
      },
      [self, groupId](const base::Json&) {
        auto view = self();
        if (!view) return;
        if (view->hud()) view->hud()->hide(true);
        view->removeTeamRow(groupId);
      },
      [self, groupId](const base::Json& error) {
        auto view = self();
        if (!view) return;
        if (view->hud()) view->hud()->hide(true);
        // Without an answer the server may still count the user in: nothing is deleted.
        if (ItemManager::isAnswer(error)) view->removeTeamRow(groupId);
        view->showErrorMsg(error);
      },
      "MessageView", "1");
}

// Reached after a successful leave and also after a refusal that the server really sent. The
// stored messages and the team screen's loaded rows go before the visible row, in the order used
// for a plain group.
void MessageView::removeTeamRow(const std::string& groupId) {
  TeamManager::singleton().clearTeamMessage(groupId);
  forgetLoadedRows(getKKChatController("teamController"));
  deleteMsgObTable(editIndexPath_);
}

void MessageView::deleteMsgObTable(const ui::IndexPath& indexPath) {
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < allMsgArray_.size()) {
    // The array shrinks before the table is told, because cellForRow reads from it by index and
    // must already see the shortened list while the row slides out.
    allMsgArray_.erase(allMsgArray_.begin() + indexPath.row);
    m_messageTable_->deleteRows({indexPath}, ui::TableViewRowAnimation::Bottom);
  }
  // Runs even when the index is out of range, so the default view is brought up to date after
  // every deletion.
  displayMsgsForDefaultView();
}
