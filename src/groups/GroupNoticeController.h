#pragma once
// "发布群组助手": the second step of a group notice: a text of 10 to 200 counted characters for
// the members chosen on the picker. The server delivers it ("716"); once it is taken, the
// screen keeps a local copy for each receiver, makes sure the messages tab has its group
// assistant row, announces "sendGroupNotice" and opens the notice assistant.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TextView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class GroupNoticeController : public BaseViewController, public ui::TextViewDelegate {
 public:
  static constexpr int64_t kMinLength = 10;
  static constexpr int64_t kLeaveAlertTag = 345;

  ~GroupNoticeController() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string value) { groupId_ = std::move(value); }
  // The receivers' user ids joined by ",".
  const std::string& usersId() const { return usersId_; }
  void setUsersId(std::string value) { usersId_ = std::move(value); }

  void viewDidLoad() override;

  void okButtonClick(ui::Control* sender);
  void sendNotice(const std::string& text);
  void sendNormalChatTextMsg(const std::string& text, const std::string& userId);
  static base::Json createMsgDictionarys(const std::string& msg, const std::string& nowTime,
                                         const std::string& uuid, const std::string& status,
                                         const std::string& senderId,
                                         const std::string& receiveId, const std::string& msgType);
  static void createMessage(const base::Json& message);
  void refreshZiLabelText();
  void backButtonClick(ui::Control* sender) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                               const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;

  const std::shared_ptr<ui::TextView>& contentTextView() const { return m_contentTextView_; }
  const std::shared_ptr<ui::Label>& placeholderLabel() const { return placeholderL_; }
  const std::shared_ptr<ui::Label>& ziNumLabel() const { return m_ziNumLabel_; }
  const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }
  int64_t m_maxZiShu() const { return maxZiShu_; }
  bool isOnClick() const { return isOnClick_; }

 private:
  std::string groupId_;
  std::string usersId_;
  int64_t maxZiShu_ = 200;
  bool isOnClick_ = false;
  std::shared_ptr<ui::TextView> m_contentTextView_;
  std::shared_ptr<ui::Label> placeholderL_;
  std::shared_ptr<ui::Label> m_ziNumLabel_;
  std::shared_ptr<ui::Button> okButton_;
};
