/*
 * The caller fills in the texts, the limit, the key and the listener, then pushes the screen. The
 * done button sends the edited text with the key to ChannelEditOtherDelegate and pops the screen.
 * Leaving by another way reports nothing.
 */
#pragma once
// A small screen that edits one short text of a channel (the owner's or the members' nickname,
// or the quantifier) in a counted nickname row and hands it back under its key: blanks removed,
// the placeholder when nothing is left.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "channels/ChannelMakeNickName.h"
#include "ui/TextField.h"

class EditChannelOtherController;

// One listener can serve several texts, since each answer carries the key its screen was opened
// with.
class ChannelEditOtherDelegate {
 public:
  virtual ~ChannelEditOtherDelegate() = default;
  // Called before the screen is popped; channelOther may be the placeholder instead of typed text.
  virtual void comeBackChannelOtherWithController(EditChannelOtherController& controller,
                                                  const std::string& channelOther, const std::string& editType) {}
};

class EditChannelOtherController : public BaseViewController,
                                   public ui::TextFieldDelegate,
                                   public CHannelMakeNickNameDelegate {
 public:
  EditChannelOtherController() = default;
  ~EditChannelOtherController() override;

  // Not retained: the listener must outlive the screen or be set back to null first.
  ChannelEditOtherDelegate* delegate() const { return delegate_; }
  void setDelegate(ChannelEditOtherDelegate* delegate) { delegate_ = delegate; }
  int64_t maxText() const { return maxText_; }
  // Compared with a length in UTF-16 units, where a negative value counts as 0.
  void setMaxText(int64_t value) { maxText_ = value; }
  const std::string& placeholder() const { return placeholder_; }
  // More than a hint: this is also the value handed back when the field is left empty.
  void setPlaceholder(std::string value) { placeholder_ = std::move(value); }
  const std::string& defaultText() const { return defaultText_; }
  void setDefaultText(std::string value) { defaultText_ = std::move(value); }
  const std::string& titleString() const { return titleString_; }
  void setTitleString(std::string value) { titleString_ = std::move(value); }
  const std::string& keyType() const { return keyType_; }
  // Not interpreted here, just returned as editType.
  void setKeyType(std::string value) { keyType_ = std::move(value); }

  void viewDidLoad() override;
  void rightButtonAction();

  bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                     const std::string& replacement) override;
  void keyboardResignFirstResponder(ChannelMakeNickName& row) override;

  const std::shared_ptr<ChannelMakeNickName>& nickNameView() const { return nickNameView_; }
  const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }

 private:
  ChannelEditOtherDelegate* delegate_ = nullptr;
  int64_t maxText_ = 0;
  std::string placeholder_;
  std::string defaultText_;
  std::string titleString_;
  std::string keyType_;
  // Null until viewDidLoad(), as is the button, so rightButtonAction() must not be called earlier.
  std::shared_ptr<ChannelMakeNickName> nickNameView_;
  std::shared_ptr<ui::Button> doneButton_;
};
