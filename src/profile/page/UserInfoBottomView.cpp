/*
 * Builds a two-button bar and reshapes it to suit the relation between the viewer and the user
 * shown. setRelation stores the relation, and the right button's handler reads it at tap time to
 * choose which delegate call to make. The view handles no action itself: taps go to the delegate,
 * and are dropped while it is null.
 */
#include "profile/page/UserInfoBottomView.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "widgets/ImageTextButton.h"

namespace {

std::shared_ptr<ImageTextButton> bottomBarButton(const ui::Rect& frame, const char* picture,
                                                 const char* text) {
  auto button = std::make_shared<ImageTextButton>(frame);
  button->setBackgroundColor(ui::Color::rgb255(54, 54, 54));
  button->layer()->setCornerRadius(3);
  button->setClipsToBounds(true);
  button->setMimage(ui::Image::named(picture));
  button->setMimagesize({25, 25});
  button->setImageLocationOfTextType(0);
  button->setMtext(text);
  button->setMtextColor(ui::Color::rgb255(144, 144, 144));
  button->setMfont(ui::Font::systemFont(15));
  return button;
}

}  // namespace

UserInfoBottomView::UserInfoBottomView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.width();
  const double h = frame.height();
  setBackgroundColor(ui::Color::rgb255(38, 39, 36));
  // Two halves with margins of 3 and a gap of 5: at w = 320 this button spans 3 to 157.5 and the
  // other 162.5 to 317.
  chatBtn = bottomBarButton(ui::Rect::make(3, 3, w / 2 - 5.5, h - 6), "user_chat.png", "聊天");
  chatBtn->addTarget(
      [this](ui::Control&) {
        if (userInfoBottomViewDelegate) userInfoBottomViewDelegate->startChat(*this);
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(chatBtn);
  attentionBtn =
      bottomBarButton(ui::Rect::make(w / 2 + 2.5, 3, w / 2 - 5.5, h - 6), "user_attention.png", "关注");
  attentionBtn->addTarget(
      [this](ui::Control&) {
        if (!userInfoBottomViewDelegate) return;
        // Until setRelation has run, relation_ is empty and a tap counts as a follow.
        if (relation_ == "3") {
          userInfoBottomViewDelegate->addFriendClick(*this);
        } else {
          userInfoBottomViewDelegate->attentionClick(*this);
        }
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(attentionBtn);
  lineView = std::make_shared<ui::View>(ui::Rect::make(w / 2, 0, 0.5, 40));
  lineView->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  lineView->setHidden(true);
  addSubview(lineView);
  lineViewh = std::make_shared<ui::View>(ui::Rect::make(0, 0, w, 0.5));
  lineViewh->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  lineViewh->setHidden(true);
  addSubview(lineViewh);
}

void UserInfoBottomView::setRelation(const std::string& relation) {
  relation_ = relation;
  // Frames come from the screen's width and a height of 39, not from this view's frame, so they
  // agree with the constructor's for a bar as wide as the screen and 45 high.
  const double s = ui::Screen::main().bounds().width();
  if (relation == "1" || relation == "2") {
    chatBtn->setFrame(ui::Rect::make(3, 3, s - 6, 39));
    attentionBtn->setHidden(true);
    return;
  }
  chatBtn->setFrame(ui::Rect::make(3, 3, s / 2 - 5.5, 39));
  attentionBtn->setHidden(false);
  attentionBtn->setFrame(ui::Rect::make(s / 2 + 2.5, 3, s / 2 - 5.5, 39));
  attentionBtn->setMtext(relation == "3" ? "添加好友" : "添加关注");
}
