#pragma once
// The share confirmation panel: the share text, the addressee's name and the picture's key over
// a dimmed background, with a send and a cancel button. Send tells the delegate; both close it.

#include <memory>
#include <optional>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class ShareDynamicView;

class ShareDynamicDelegate {
 public:
  virtual ~ShareDynamicDelegate() = default;
  virtual void shareToFriend(ShareDynamicView& panel) {}
};

class ShareDynamicView : public ui::View {
 public:
  static constexpr const char* kSendTitle = "发送";
  static constexpr const char* kCancelTitle = "取消";

  explicit ShareDynamicView(const ui::Rect& frame);

  // Not owned.
  void setShareDelegate(ShareDynamicDelegate* delegate) { delegate_ = delegate; }
  void setTextToView(const std::string& text, const std::optional<std::string>& msgContext,
                     const std::string& shareToUserNickName, const std::string& shareImage);

  const std::shared_ptr<ui::Label>& textLabel() const { return text_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return name_; }
  const std::string& shareImage() const { return image_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return send_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancel_; }

 private:
  ShareDynamicDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::Label> text_;
  std::shared_ptr<ui::Label> name_;
  std::string image_;
  std::shared_ptr<ui::Button> send_;
  std::shared_ptr<ui::Button> cancel_;
};
