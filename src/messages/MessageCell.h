#pragma once
// A row of the conversation list: head picture, name, up to two lines of the last message, the
// time, the mark of a group's message setting and the unread badge on the head's corner.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ConversationRow;
class MsgNotifityView;

class MessageCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 70.5;

  explicit MessageCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                       std::string reuseIdentifier = {});

  // The mark of a group's message setting; a blocked group with unread messages and no mention
  // mark reads "有n条新消息" instead of its last message.
  void setMsgState(const ConversationRow& row);
  // The unread badge: hidden for a blocked group, a dot for the inboxes that only signal, else
  // the number (a team row at 0 takes its team's unread notices).
  void setNotReadMsgCount(const ConversationRow& row);
  void setMsgUnreadCount(int64_t count, bool isSimple);

  std::shared_ptr<ui::ImageView> backgroudImageV;  // never shown
  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> contentLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::ImageView> settingState;
  std::shared_ptr<MsgNotifityView> dotV;
  std::shared_ptr<ui::Label> lineLabel1;
  // The row the cell shows now: a time text made late lands only on the cell still showing it.
  std::weak_ptr<ConversationRow> shownRow;

  // Whether a row is a team row (a group row whose payload marks a team chat).
  static bool isTeamRow(const ConversationRow& row);
  // Whether a row's unread count only shows as a dot and stays out of the tab total.
  static bool isSignalOnlyKind(const std::string& msgType);
};
