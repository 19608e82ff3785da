#pragma once
// The conversation list of the messages tab: the rows of the local store in memory, live
// messages merged in without a store read, all strangers' greetings folded into one row, the
// unread total on the tab, and what a tap or a swipe on a row does.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "ui/AlertView.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

namespace base {
class Timer;
}
namespace ui {
class ViewController;
}

class ConversationRow;
class MessageCell;
class MessageView;
class TopBarMessageView;

class MessageViewDelegate {
 public:
  virtual ~MessageViewDelegate() = default;
  // Another screen comes in front: stop updating the list meanwhile.
  virtual void clearNotificationMethod() {}
  // Show the screen a row opens; `present` marks a chat-like screen not to be pushed over a chat.
  virtual void messageViewOnClick(MessageView& view, std::shared_ptr<ui::ViewController> controller, bool present) {}
};

class MessageView : public BaseView,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public ui::AlertViewDelegate {
 public:
  static constexpr double kRowHeight = 70.5;
  // Refresh requests closer together than this are merged into one after the last of them.
  static constexpr double kRefreshInterval = 1.0;
  static constexpr int64_t kTeamLeaveAlertTag = 3456789;
  static constexpr double kWarningBarHeight = 44;
  // Fixed senders of the inbox rows.
  static constexpr const char* kSayHiSender = "1234567tqxxxxxxxx";
  static constexpr const char* kCharacterSender = "1";
  static constexpr const char* kDailyNewsSender = "sys00000011";
  static constexpr const char* kChannelSender = "sys00000200";
  static constexpr const char* kWarningText = "网络不可用，请检查你的网络设置";

  explicit MessageView(const ui::Rect& frame);
  ~MessageView() override;

  MessageViewDelegate* delegate() const { return delegate_; }
  void setDelegate(MessageViewDelegate* delegate) { delegate_ = delegate; }

  // ---- The list ----
  // Rows in display order; each row is shared with the time texts being made for it.
  const std::vector<std::shared_ptr<ConversationRow>>& allMsgArray() const { return allMsgArray_; }
  // The newest greeting of a stranger, or null.
  const base::Json& firstSayHiMsg() const { return firstSayHiMsg_; }
  double markTime() const { return markTime_; }
  const std::shared_ptr<base::Timer>& cellTimer() const { return cellTimer_; }
  const std::shared_ptr<ui::TableView>& m_messageTable() const { return m_messageTable_; }
  const std::shared_ptr<TopBarMessageView>& topV() const { return topV_; }

  // A full refresh, merged with others closer than kRefreshInterval.
  void displayMsgsForDefaultView();
  // A full refresh now: the store's rows, the newest greeting, the table and the tab total.
  void refreMsgAndTable();
  void stopATime();
  // Reloads the newest greeting; without one the greetings row is deleted from the store.
  void setFirstSayHiMsg();
  void reloadData();
  void changCharacter(const base::Json& character);

  // Live merges of "my_normalchatmsg", "my_groupchatmsg" and "newsMessage".
  void onNormalChatMessage(const base::Json& message);
  void onGroupChatMessage(const base::Json& message);
  void dailynewsReceived(const base::Json& news);
  void insertNewMessage(std::shared_ptr<ConversationRow> row);
  void receiveNewMessageDetail(const base::Json& row);
  // Recounts the total and shows it on the messages tab.
  void setMsgUnreadCount();

  base::Json getNewMessageDict(const base::Json& message, const std::string& senderType) const;
  base::Json getNewSayHiMessageDict(const base::Json& message);
  // The sender prefix of a last message: "" for no sender, "我:" for the user's own, else the
  // member's (group) or user's (team) name and ":".
  std::string getGroupChatUserNickName(const std::string& senderId, const std::string& groupId) const;
  std::string getNickUserNameBySender(const std::string& senderId) const;

  // ---- The connection warning bar ----
  void initErrorMessage(const std::string& text, ui::Color warningColor);
  void showErrorMessage();
  void hideErrorMessage();

  // ---- Selection and deletion ----
  // The chat screen kept for one kind of conversation ("normalController", "groupController",
  // "teamController"), made by name on first use; null when the program has none.
  std::shared_ptr<ui::ViewController> getKKChatController(const std::string& key);
  const std::map<std::string, std::shared_ptr<ui::ViewController>>& kkChatControllerDic() const {
    return kkChatControllerDic_;
  }
  void iniNextPageAction(std::shared_ptr<ui::ViewController> controller, bool present);
  void deleteMsgObTable(const ui::IndexPath& indexPath);
  const std::shared_ptr<ConversationRow>& editMessageDict() const { return editMessageDict_; }

  // ---- Table ----
  int64_t numberOfSections(ui::TableView& tableView) override { return 1; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return true; }
  std::string titleForDeleteConfirmationButton(ui::TableView& tableView, const ui::IndexPath& indexPath) override {
    return "删除";
  }
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // Channel ids asked for their information since the tab last appeared; the tab clears it.
  void clearAskedChannels() { askedChannels_.clear(); }

 private:
  void fillRow(MessageCell& cell, const std::shared_ptr<ConversationRow>& row);
  void fillGroupRow(MessageCell& cell, const ConversationRow& row);
  void showDraft(MessageCell& cell, const std::string& draft);
  void fillTime(MessageCell& cell, const std::shared_ptr<ConversationRow>& row);
  // Inserts a live row on top, from its dictionary form.
  void insertNewRow(const base::Json& row);
  void leaveTeam();
  void removeTeamRow(const std::string& groupId);

  MessageViewDelegate* delegate_ = nullptr;
  std::vector<std::shared_ptr<ConversationRow>> allMsgArray_;
  base::Json firstSayHiMsg_;
  double markTime_ = 0;
  std::shared_ptr<base::Timer> cellTimer_;
  std::shared_ptr<ui::TableView> m_messageTable_;
  std::shared_ptr<TopBarMessageView> topV_;
  std::map<std::string, std::shared_ptr<ui::ViewController>> kkChatControllerDic_;
  std::shared_ptr<ConversationRow> editMessageDict_;
  ui::IndexPath editIndexPath_;
  std::shared_ptr<ui::AlertView> teamLeaveAlert_;
  std::vector<std::string> askedChannels_;
};
