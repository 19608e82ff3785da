/*
 * Draws a dark bar with up to two buttons and hands their taps to a delegate. The constructor
 * makes both through makeButton from the texts, images and colours held as fields, and
 * referBottomView later decides which of them show and how wide they are. The setters below write
 * the field as well as the live button, because the touch handlers read the colour fields again at
 * every touch and would otherwise bring an old colour back.
 */
#include "channels/views/ChannelContentBottomView.h"

#include "app/GameCommon.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "widgets/ImageTextButton.h"

// The fields' default values are in place before this body runs, which is what lets makeButton
// read them. Both buttons get the same full-width frame and overlap until referBottomView places
// them.
ChannelContentBottomView::ChannelContentBottomView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::rgb255(38, 39, 36));
  publishBtn_ = makeButton(leftBtnImage_, leftBtnText_, true);
  attentionBtn_ = makeButton(rightBtnImage_, rightBtnText_, false);
  // Both separators start hidden and nothing in this class shows them; a holder does that through
  // lineView() and lineViewh().
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(frame.width() / 2, 0, 0.5, frame.height()));
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  lineView_->setHidden(true);
  addSubview(lineView_);
  lineViewh_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, frame.width(), 0.5));
  lineViewh_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  lineViewh_->setHidden(true);
  addSubview(lineViewh_);
}

std::shared_ptr<ImageTextButton> ChannelContentBottomView::makeButton(const std::string& image,
                                                                      const std::string& text,
                                                                      bool left) {
  // Leaves a margin of 3 around the button: 3 + 39 + 3 fills the 45 of kHeight, and a frame 320
  // wide gives a button 314 wide.
  auto button = std::make_shared<ImageTextButton>(ui::Rect::make(3, 3, frame().width() - 6, 39));
  button->setMimagesize({25, 25});
  button->setMimage(ui::Image::named(image));
  button->setMtext(text);
  button->setMfont(ui::Font::systemFont(15));
  button->setMtextColor(left ? leftTextColor_ : rightTextColor_);
  button->layer()->setCornerRadius(3);
  button->setClipsToBounds(true);
  button->setImageLocationOfTextType(0);
  button->setBackgroundColor(left ? leftBtnBgColorColor_ : rightBtnBgColorColor_);
  // A bare pointer, because a button owning a handler that owned the button would never be
  // released. The handlers also hold the bar itself bare, so it has to outlive the touches on its
  // buttons.
  ImageTextButton* raw = button.get();
  button->addTarget(
      [this, raw, left](ui::Control&) {
        raw->setBackgroundColor(left ? leftBtnBgHighlightedColorColor_ : rightBtnBgHighlightedColorColor_);
      },
      ui::ControlEvents::TouchDown);
  button->addTarget(
      [this, raw, left](ui::Control&) {
        raw->setBackgroundColor(left ? leftBtnBgColorColor_ : rightBtnBgColorColor_);
      },
      ui::ControlEvents::TouchUpOutside);
  // The normal colour comes back before the delegate is looked at, so a button without a delegate
  // does not stay in its pressed colour.
  button->addTarget(
      [this, raw, left](ui::Control&) {
        raw->setBackgroundColor(left ? leftBtnBgColorColor_ : rightBtnBgColorColor_);
        if (!delegate_) return;
        if (left) {
          delegate_->channelDetailCreateContent(*this);
        } else {
          delegate_->channelDetailAttentionChannel(*this);
        }
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(button);
  return button;
}

void ChannelContentBottomView::referBottomView(bool isAllowPublish, bool isGuanZhu,
                                               const std::string& ownerUserId) {
  // Undoes the hiding that an earlier call did for a follower.
  setHidden(false);
  const double W = ui::Screen::main().bounds().width();
  // An empty ownerUserId is ruled out before the comparison, so it cannot match an empty stored
  // id.
  const bool owner =
      !GameCommon::isEmtity(ownerUserId) && ownerUserId == GameCommon::defaultsText("MyUserId");
  if (isAllowPublish) {
    if (owner || isGuanZhu) {
      publishBtn_->setFrame(ui::Rect::make(3, 3, W - 6, 39));
      attentionBtn_->setHidden(true);
    } else {
      // The two halves leave a gap of 5 in the middle. With W = 320 the left button runs from 3 to
      // 157.5 and the right one from 162.5 to 317.
      publishBtn_->setFrame(ui::Rect::make(3, 3, W / 2 - 5.5, 39));
      attentionBtn_->setFrame(ui::Rect::make(W / 2 + 2.5, 3, W / 2 - 5.5, 39));
      attentionBtn_->setHidden(false);
    }
    return;
  }
  // A follower who may not publish has neither action left, so the whole bar goes.
  if (isGuanZhu) {
    setHidden(true);
    publishBtn_->setHidden(true);
    attentionBtn_->setHidden(true);
    return;
  }
  publishBtn_->setHidden(true);
  attentionBtn_->setFrame(ui::Rect::make(3, 3, W - 6, 39));
  attentionBtn_->setHidden(false);
}

void ChannelContentBottomView::setLeftBtnText(const std::string& text) {
  leftBtnText_ = text;
  publishBtn_->setMtext(text);
}

void ChannelContentBottomView::setRightBtnText(const std::string& text) {
  rightBtnText_ = text;
  attentionBtn_->setMtext(text);
}

void ChannelContentBottomView::setLeftTextColor(const ui::Color& color) {
  leftTextColor_ = color;
  publishBtn_->setMtextColor(color);
}

void ChannelContentBottomView::setRightTextColor(const ui::Color& color) {
  rightTextColor_ = color;
  attentionBtn_->setMtextColor(color);
}

void ChannelContentBottomView::setLeftBtnImage(const std::string& name) {
  leftBtnImage_ = name;
  auto image = ui::Image::named(name);
  // A picture of 50 by 50 is shown at 25 by 25. When no image is found the button keeps the size
  // it had.
  if (image) publishBtn_->setMimagesize({image->size().width / 2, image->size().height / 2});
  publishBtn_->setMimage(image);
}

void ChannelContentBottomView::setRightBtnImage(const std::string& name) {
  rightBtnImage_ = name;
  auto image = ui::Image::named(name);
  if (image) attentionBtn_->setMimagesize({image->size().width / 2, image->size().height / 2});
  attentionBtn_->setMimage(image);
}

void ChannelContentBottomView::setLeftBtnBgColorColor(const ui::Color& color) {
  // The release handlers paint from this field, so the new colour also holds after the next touch.
  leftBtnBgColorColor_ = color;
  publishBtn_->setBackgroundColor(color);
}

void ChannelContentBottomView::setRightBtnBgColorColor(const ui::Color& color) {
  rightBtnBgColorColor_ = color;
  attentionBtn_->setBackgroundColor(color);
}
