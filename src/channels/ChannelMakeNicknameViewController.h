/*
 * Ties together the data gathered by earlier wizard steps, the three rows and the keyboard state
 * of the page. The setters are meant to be called before the view loads, because the preview reads
 * the channel name then and the request reads all four values later. As delegate of both the rows
 * and their fields, the page receives taps, the return key and proposed edits directly, while text
 * and keyboard changes arrive through the observers.
 */
#pragma once
// The last step of creating a channel: the words the channel uses for its owner, for counting
// and for its members, with a preview of how they read together. "完成" checks them and creates
// the channel ("759"); the new channel's screen then opens and the wizard leaves the stack.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/NotificationCenter.h"
#include "channels/ChannelMakeNickName.h"
#include "ui/TextField.h"

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

class ChannelMakeNicknameViewController : public BaseViewController,
                                          public ui::TextFieldDelegate,
                                          public CHannelMakeNickNameDelegate {
 public:
  // Key of the user-defaults flag that hides the introductory panel after its first showing; a
  // different key would show it to everybody again.
  static constexpr const char* kNoticeShownKey = "ChannelNewView-Show";

  ChannelMakeNicknameViewController() = default;
  ~ChannelMakeNicknameViewController() override;

  int64_t channelType() const { return channelType_; }
  void setChannelType(int64_t value) { channelType_ = value; }
  const std::string& channelName() const { return channelName_; }
  // Does not refresh a preview already on screen; the new name appears there at the next text
  // change.
  void setChannelName(std::string value) { channelName_ = std::move(value); }
  const std::string& intro() const { return intro_; }
  void setIntro(std::string value) { intro_ = std::move(value); }
  const std::string& channelIcon() const { return channelIcon_; }
  void setChannelIcon(std::string value) { channelIcon_ = std::move(value); }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void channelMakeNicknameUI();
  // Also positions the rows, so it must run whenever the sentence can change length.
  void channelMakeTitle();
  void keyBoardWillShow(const base::Json& userInfo);
  void keyBoradWillHiden(const base::Json& userInfo);
  void adjustScroolViewY(double duration);
  void rightButtonAction();
  void enterIntoChannelDetailPage(const base::Json& channel);

  void textFieldDidBeginEditing(ui::TextField& textField) override;
  bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                     const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void keyboardResignFirstResponder(ChannelMakeNickName& row) override;

  const std::shared_ptr<ChannelMakeNickName>& masterRow() const { return masterRow_; }
  const std::shared_ptr<ChannelMakeNickName>& quantifierRow() const { return quantifierRow_; }
  const std::shared_ptr<ChannelMakeNickName>& memberRow() const { return memberRow_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
  bool created() const { return created_; }

 private:
  // Works only when a shared_ptr owns the page, so not in the constructor or the destructor.
  std::weak_ptr<ChannelMakeNicknameViewController> weakSelf();
  // The maximum counts UTF-16 units, so a character outside the basic plane uses two.
  std::shared_ptr<ChannelMakeNickName> makeRow(double y, const std::string& title, const std::string& placeholder,
                                               int64_t maximum);
  // The field's text without blanks, or its default when that leaves nothing.
  static std::string valueOf(const ChannelMakeNickName& row);

  int64_t channelType_ = 0;
  std::string channelName_;
  std::string intro_;
  std::string channelIcon_;
  // How far the scroll view is raised above startX; 0 while the keyboard is hidden.
  double shift_ = 0;
  // Set once "759" succeeded.
  bool created_ = false;
  // Not owned: it points at a field of one of the three rows. Null until the first edit, and
  // keyboard notices are ignored until then.
  ui::TextField* editingField_ = nullptr;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::Label> titleLabel_;
  // Holds the three rows, so they move as one when the preview's height changes.
  std::shared_ptr<ui::View> backView_;
  // The rows are null until viewDidLoad has built them.
  std::shared_ptr<ChannelMakeNickName> masterRow_;
  std::shared_ptr<ChannelMakeNickName> quantifierRow_;
  std::shared_ptr<ChannelMakeNickName> memberRow_;
  std::shared_ptr<ui::Button> doneButton_;
  // Filled on appearance and emptied on disappearance; the tokens are needed to remove the
  // handlers again.
  std::vector<base::NotificationCenter::Token> observers_;
};
