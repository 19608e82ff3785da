#pragma once
// The share confirmation panel: over a dimmed background a white panel with the share's title,
// its picture and text, the addressee's name and a send and a cancel button. Send tells the
// listener; both close the panel.

#include <memory>
#include <optional>
#include <string>

#include "ui/BackDismissible.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class ShareDynamicView;

class ShareDynamicDelegate {
 public:
  virtual ~ShareDynamicDelegate() = default;
  virtual void shareToFriend(ShareDynamicView& panel) {}
};

class ShareDynamicView : public ui::View, public ui::BackDismissible {
 public:
  static constexpr const char* kSendTitle = "发送";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr double kPanelWidth = 280;
  static constexpr double kHideDuration = 0.1;

  explicit ShareDynamicView(const ui::Rect& frame);

  // Not owned.
  void setShareDelegate(ShareDynamicDelegate* delegate) { delegate_ = delegate; }
  // Fills and lays out the panel: the title, the body text, the addressee's name and the
  // picture keys (none: no picture, the text takes the full width).
  void setTextToView(const std::string& text, const std::optional<std::string>& msgContext,
                     const std::string& shareToUserNickName, const std::string& shareImage);
  void okShareClick(ui::Button* sender);
  void cancelShareClick(ui::Button* sender);
  // Escape and Alt+Left: as the cancel button.
  bool dismissForBackKey() override;
  // Fades the dimming out in 0.1 s, then leaves its superview.
  void hideSelf();

  // The title label.
  const std::shared_ptr<ui::Label>& textLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  // The addressee label ("分享给：<name>").
  const std::shared_ptr<ui::Label>& nameLabel() const { return sharePeopleLabel_; }
  const std::shared_ptr<ui::ImageView>& thumb() const { return thumb_; }
  const std::shared_ptr<ui::View>& panel() const { return m_shareView_; }
  const std::string& shareImage() const { return image_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return sendBtn_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelBtn_; }

 private:
  ShareDynamicDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::View> m_shareViewBg_;
  std::shared_ptr<ui::View> m_shareView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> thumb_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::View> lineLabel1_;
  std::shared_ptr<ui::Label> sharePeopleLabel_;
  std::shared_ptr<ui::Button> cancelBtn_;
  std::shared_ptr<ui::Button> sendBtn_;
  std::string image_;
  bool hiding_ = false;
};
