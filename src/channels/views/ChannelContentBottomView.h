#pragma once
// The bar at the bottom of a channel's screens: "发表" on the left, "关注频道" on the right. Which
// buttons show, and how wide, follows whether the screen publishes, whether the user follows the
// channel and whether he owns it.

#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/View.h"

class ImageTextButton;
class ChannelContentBottomView;

class ChannelContentBottomViewDelegate {
 public:
  virtual ~ChannelContentBottomViewDelegate() = default;
  // The publish button was tapped.
  virtual void channelDetailCreateContent(ChannelContentBottomView& bottomView) = 0;
  // The follow button was tapped.
  virtual void channelDetailAttentionChannel(ChannelContentBottomView& bottomView) = 0;
};

class ChannelContentBottomView : public ui::View {
 public:
  static constexpr double kHeight = 45;

  explicit ChannelContentBottomView(const ui::Rect& frame);

  // Not retained.
  ChannelContentBottomViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ChannelContentBottomViewDelegate* delegate) { delegate_ = delegate; }

  // Shows the bar and lays the buttons out for the state: the owner ("MyUserId" equal to a
  // non-empty ownerUserId) never sees the follow button where he may publish; a follower sees no
  // bar at all where publishing is off.
  void referBottomView(bool isAllowPublish, bool isGuanZhu, const std::string& ownerUserId);

  void setLeftBtnText(const std::string& text);
  void setRightBtnText(const std::string& text);
  void setLeftTextColor(const ui::Color& color);
  void setRightTextColor(const ui::Color& color);
  // The image of that name, shown at half its size.
  void setLeftBtnImage(const std::string& name);
  void setRightBtnImage(const std::string& name);
  // The normal backgrounds apply at once; the pressed ones with the next touch.
  void setLeftBtnBgColorColor(const ui::Color& color);
  void setRightBtnBgColorColor(const ui::Color& color);
  void setLeftBtnBgHighlightedColorColor(const ui::Color& color) { leftBtnBgHighlightedColorColor_ = color; }
  void setRightBtnBgHighlightedColorColor(const ui::Color& color) { rightBtnBgHighlightedColorColor_ = color; }

  const std::shared_ptr<ImageTextButton>& publishBtn() const { return publishBtn_; }
  const std::shared_ptr<ImageTextButton>& attentionBtn() const { return attentionBtn_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::View>& lineViewh() const { return lineViewh_; }
  const std::string& leftBtnText() const { return leftBtnText_; }
  const std::string& rightBtnText() const { return rightBtnText_; }
  const std::string& leftBtnImage() const { return leftBtnImage_; }
  const std::string& rightBtnImage() const { return rightBtnImage_; }
  ui::Color leftTextColor() const { return leftTextColor_; }
  ui::Color rightTextColor() const { return rightTextColor_; }
  ui::Color leftBtnBgColorColor() const { return leftBtnBgColorColor_; }
  ui::Color rightBtnBgColorColor() const { return rightBtnBgColorColor_; }
  ui::Color leftBtnBgHighlightedColorColor() const { return leftBtnBgHighlightedColorColor_; }
  ui::Color rightBtnBgHighlightedColorColor() const { return rightBtnBgHighlightedColorColor_; }

 private:
  std::shared_ptr<ImageTextButton> makeButton(const std::string& image, const std::string& text,
                                              bool left);

  ChannelContentBottomViewDelegate* delegate_ = nullptr;
  std::shared_ptr<ImageTextButton> publishBtn_;
  std::shared_ptr<ImageTextButton> attentionBtn_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::View> lineViewh_;
  std::string leftBtnText_ = "发表";
  std::string rightBtnText_ = "关注频道";
  std::string leftBtnImage_ = "fabiao.png";
  std::string rightBtnImage_ = "channel_guanzhu.png";
  ui::Color leftTextColor_ = ui::Color::rgb255(144, 144, 144);
  ui::Color rightTextColor_ = ui::Color::rgb255(144, 144, 144);
  ui::Color leftBtnBgColorColor_ = ui::Color::rgb255(54, 54, 54);
  ui::Color rightBtnBgColorColor_ = ui::Color::rgb255(54, 54, 54);
  ui::Color leftBtnBgHighlightedColorColor_ = ui::Color::rgb255(43, 43, 41);
  ui::Color rightBtnBgHighlightedColorColor_ = ui::Color::rgb255(43, 43, 41);
};
