#pragma once
// The base of every message cell of the chat table: the time label above a message, the head on
// the sender's side, the sender's name with his group role badge, the bubble in the sender's
// skin and, on own messages, the delivery state (spinner, resend button, "送达"/"已读"). Taps
// and long presses go to the delegate.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class GestureRecognizer;
class Image;
class ImageView;
class Label;
}  // namespace ui

class KKChatCellDelegate;

class KKChatCell : public ui::TableViewCell {
 public:
  // Two messages at least this many seconds apart show the later one's time.
  static constexpr int64_t kTimeGap = 300;

  KKChatCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~KKChatCell() override;

  const base::JsonRef& message() const { return message_; }
  void setMessageDictionary(base::JsonRef message) { message_ = std::move(message); }
  KKChatCellDelegate* myChatCellDelegate() const { return myChatCellDelegate_; }
  void setMyChatCellDelegate(KKChatCellDelegate* delegate) { myChatCellDelegate_ = delegate; }
  bool isMyself() const { return myself_; }
  void setMyself(bool myself) { myself_ = myself; }
  bool isTeamChat() const { return teamChat_; }
  void setTeamChat(bool teamChat) { teamChat_ = teamChat; }
  const std::string& isChatType() const { return chatType_; }
  void setChatType(std::string chatType) { chatType_ = std::move(chatType); }
  const std::string& isChatId() const { return chatId_; }
  void setChatId(std::string chatId) { chatId_ = std::move(chatId); }
  int64_t rowNumber() const { return rowNumber_; }
  void setRowNumber(int64_t row) { rowNumber_ = row; }
  // The cell's message now stands at another row (rows went in above it): the row and every tag
  // its taps read it from follow, without filling the cell again.
  void moveToRow(int64_t row);

  const std::shared_ptr<ui::Label>& senderAndTimeLabel() const { return senderAndTimeLabel_; }
  const std::shared_ptr<ui::Button>& headImgV() const { return headImgV_; }
  const std::shared_ptr<ui::Label>& senderNickName() const { return senderNickName_; }
  const std::shared_ptr<ui::ImageView>& groupShipTypeIcon() const { return groupShipTypeIcon_; }
  const std::shared_ptr<ui::Button>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ui::Button>& failImage() const { return failImage_; }
  const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& activityView() const { return activityView_; }

  // Shows the label with this time (seconds, 10 digits) when the previous message's time (its
  // first 10 characters) lies at least kTimeGap seconds before; hides it otherwise.
  virtual void setMsgTime(const std::string& time, const std::string& previousTime);
  static std::string getMessageTime(const std::string& time);
  // Lays the cell out for the row; the last call of each configuration. Subclasses run this
  // first, then lay out their content inside the bubble.
  virtual void setInfoDict(const base::JsonRef& message);
  // The tags of this kind's own views that hold its row, from `from` to rowNumber().
  virtual void retagRow(int64_t /*from*/) {}
  const base::JsonRef& infoDict() const { return message_; }

  // {"img", "nickname"[, "type"]} of a sender: the user record in one-to-one chats and team
  // rooms, the member's in-group record (alias, else group nickname, else nickname) in groups.
  base::Json getUserInfo(const std::string& userId) const;

  void refreshStatusPoint(const std::string& status, double x, double y);
  void setViewPoint(double x, double y);
  void setViewState(const std::string& status);
  void setHeadImgByMe(const base::Json& imgList);
  void setHeadImgByChatUser(const base::Json& imgList);

  // Targets of the views.
  void onClick(ui::Button& bubble);
  void onLongClick(ui::GestureRecognizer& press);
  void headOnLongClick(ui::GestureRecognizer& press);
  void resendMsgClick(ui::Button& button);
  void myHeadImgClicked(ui::Button& head);
  void chatUserHeadImgClicked(ui::Button& head);

 protected:
  // The payload of the row as an object (empty when it is not one).
  base::Json payloadOf(const base::Json& message) const;
  // Loads the bubble skin "<skin><suffix>" over a stretchable placeholder.
  void loadBubble(const std::string& skin, const char* placeholder, const char* suffix,
                  double leftCap, double topCap);

 private:
  void placeHead(const base::Json& imgList, bool mine);
  // The resend button and the status label hidden, the spinner stopped.
  void hideDeliveryState();

  base::JsonRef message_;
  KKChatCellDelegate* myChatCellDelegate_ = nullptr;
  bool myself_ = false;
  bool teamChat_ = false;
  std::string chatType_;
  std::string chatId_;
  int64_t rowNumber_ = 0;
  std::shared_ptr<ui::Label> senderAndTimeLabel_;
  std::shared_ptr<ui::Button> headImgV_;
  std::shared_ptr<ui::Label> senderNickName_;
  std::shared_ptr<ui::ImageView> groupShipTypeIcon_;
  std::shared_ptr<ui::Button> bgImageView_;
  std::shared_ptr<ui::Button> failImage_;
  std::shared_ptr<ui::Label> statusLabel_;
  std::shared_ptr<ui::ActivityIndicatorView> activityView_;
  struct BubbleLoad;
  std::shared_ptr<BubbleLoad> bubbleLoad_;
};
