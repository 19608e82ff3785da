#pragma once
// The step of creating a channel that takes its introduction (10 to 140 counted units, a Chinese
// character counting one and a Latin letter half). "下一步" asks the server for the tags it names
// ("776"); found tags are confirmed in a dialog before the nickname step. In its edit mode the
// screen only changes an existing channel's introduction and hands it back to its delegate.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "channels/CreateChannelDialog.h"

class ChannelIntroduceViewController;
class MTextView;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ChannelEditIntroduceDelegate {
 public:
  virtual ~ChannelEditIntroduceDelegate() = default;
  virtual void comeBackChannelIntroduceWithController(ChannelIntroduceViewController& controller,
                                                      const std::string& channelIntroduce) {}
};

class ChannelIntroduceViewController : public BaseViewController, public CreateChannelDialogDelegate {
 public:
  static constexpr int64_t kMinLength = 10;
  static constexpr int64_t kMaxLength = 140;
  // How far the text and the hint stand in from the screen's left edge.
  static constexpr double kTextInset = 10;
  static constexpr const char* kTagMessage = "你的描述中包含了{}等关键字，Zorvi会尝试将你的频道推送给有相同爱好的玩家";
  // Where the tags start in the message (after "你的描述中包含了").
  static constexpr size_t kTagStart = 8;

  ChannelIntroduceViewController() = default;
  ~ChannelIntroduceViewController() override;

  int64_t channelType() const { return channelType_; }
  void setChannelType(int64_t value) { channelType_ = value; }
  const std::string& channelName() const { return channelName_; }
  void setChannelName(std::string value) { channelName_ = std::move(value); }
  const std::string& channelIcon() const { return channelIcon_; }
  void setChannelIcon(std::string value) { channelIcon_ = std::move(value); }
  bool isEditChannelIntroduce() const { return isEditChannelIntroduce_; }
  void setIsEditChannelIntroduce(bool value) { isEditChannelIntroduce_ = value; }
  const std::string& editIntroduce() const { return editIntroduce_; }
  void setEditIntroduce(std::string value) { editIntroduce_ = std::move(value); }
  ChannelEditIntroduceDelegate* delegate() const { return delegate_; }
  void setDelegate(ChannelEditIntroduceDelegate* delegate) { delegate_ = delegate; }

  void viewDidLoad() override;
  void keyBoardHiden();
  void startUI();
  void rightButtonAction();
  void channelIntroduceGetTag();
  void channelIntroduceAlert(const std::string& tags);
  void okOnclick(CreateChannelDialog& dialog) override;
  void channelIntroduceNextPage();

  const std::shared_ptr<MTextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
  const std::shared_ptr<CreateChannelDialog>& dialog() const { return dialog_; }

 private:
  std::weak_ptr<ChannelIntroduceViewController> weakSelf();
  std::string text() const;

  int64_t channelType_ = 0;
  std::string channelName_;
  std::string channelIcon_;
  bool isEditChannelIntroduce_ = false;
  std::string editIntroduce_;
  ChannelEditIntroduceDelegate* delegate_ = nullptr;
  std::shared_ptr<MTextView> textView_;
  std::shared_ptr<ui::Button> nextButton_;
  std::shared_ptr<CreateChannelDialog> dialog_;
};
