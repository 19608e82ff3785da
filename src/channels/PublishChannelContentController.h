#pragma once
// The screen that publishes one content item into a channel: a text (type 1), a text with one
// picture (type 2) or a vote of two to four options with a text, a picture or both (type 3).
// A chosen picture goes to cloud storage first and its pixel size is read from there; then
// "761" publishes, "channelDetailRefresh" carries the new item and the screen closes.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/NotificationCenter.h"
#include "channels/ChannelOptionView.h"
#include "channels/PublishView.h"
#include "ui/ScrollView.h"

class PublishChannelContentController : public BaseViewController,
                                        public ui::ScrollViewDelegate,
                                        public PublishViewDelegate,
                                        public ChannelOptionViewDelegate {
 public:
  static constexpr const char* kUploadFailedText = "上传失败,请检查网络";
  static constexpr int64_t kMaxOptions = 4;
  static constexpr int64_t kMaxOptionText = 12;

  PublishChannelContentController() = default;
  ~PublishChannelContentController() override;

  const std::string& channelId() const { return channelId_; }
  void setChannelId(std::string value) { channelId_ = std::move(value); }
  int64_t channelType() const { return channelType_; }
  void setChannelType(int64_t value) { channelType_ = value; }

  void viewDidLoad() override;

  void rightButtonAction();
  void uploadImage(const std::string& path);
  // Checks the input and publishes it, after reading the picture's size when a key is given.
  void publishWithImageString(const std::string& imageKey);
  void publishImageTextContent(base::Json params, const std::string& imageKey);
  void startPublishTopic(const base::Json& params);
  void hidenChannelInfoView();
  void keyBoradWillHiden();

  void selectImageWithPath(PublishView& view, const std::optional<std::string>& imagePath) override;
  void pViewController(PublishView& view, const std::shared_ptr<ui::ViewController>& viewController) override;
  void dViewControllerAnimated(PublishView& view) override;
  void didBeginEditing(ChannelOptionView& view, ui::TextField& textField) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  const std::shared_ptr<ui::ScrollView>& firstScroll() const { return firstScroll_; }
  const std::shared_ptr<PublishView>& publishView() const { return publishView_; }
  const std::shared_ptr<ChannelOptionView>& optionView() const { return optionView_; }
  const std::shared_ptr<ui::Button>& finishButton() const { return finishButton_; }
  const std::string& tempImagePath() const { return tempImagePath_; }

 private:
  std::weak_ptr<PublishChannelContentController> weakSelf();

  std::string channelId_;
  int64_t channelType_ = 0;
  std::string tempImagePath_;
  std::shared_ptr<ui::ScrollView> firstScroll_;
  std::shared_ptr<PublishView> publishView_;
  std::shared_ptr<ChannelOptionView> optionView_;
  std::shared_ptr<ui::Button> finishButton_;
  base::NotificationCenter::Token keyboardObserver_{};
};
