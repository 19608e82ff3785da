/*
 * Lays out the header and fills it from what is stored for the signed-in user. The constructor
 * places the views by the screen's width, without a cover, name or head picture; the init and set
 * methods then bring in the switch, the cover, the new message count and the user's record. They
 * do not depend on one another's order. Touches on the cover, head picture and switch go to the
 * delegate held at that moment, and do nothing without one.
 */
#include "feed/circle/FriendCircleTopView.h"

#include <cstdlib>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "feed/AboutMeView.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

ui::Color FriendCircleTopView::emptyCoverColor() { return ui::Color::rgb255(38, 41, 48); }

FriendCircleTopView::FriendCircleTopView(const ui::Rect& frame) : ui::View(frame) {
  const double width = ui::Screen::main().size().width;
  auto* self = this;

  topImageView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, width, 320));
  topImageView->setBackgroundColor(ui::Color::black());
  topImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  topImageView->setClipsToBounds(true);
  topImageView->setUserInteractionEnabled(true);
  // The delegate is read at the tap, not captured here, so it may be set or replaced after
  // construction.
  topImageView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) {
    if (self->delegate_) self->delegate_->backgrountImageOnCLick(*self);
  }));
  addSubview(topImageView);

  // The dark copy of the name is added before the white one and sits one point off it, which makes
  // it the white name's shadow.
  underNickLabel = std::make_shared<ui::Label>(ui::Rect::make(width - 144, 291, 50, 30));
  underNickLabel->setTextColor(ui::Color::rgb(0, 0, 0, 0.45));
  underNickLabel->setBackgroundColor(ui::Color::clear());
  underNickLabel->setTextAlignment(ui::TextAlignment::Center);
  addSubview(underNickLabel);
  nickNameLabel = std::make_shared<ui::Label>(ui::Rect::make(width - 145, 290, 50, 30));
  nickNameLabel->setTextColor(ui::Color::whiteColor());
  nickNameLabel->setBackgroundColor(ui::Color::clear());
  nickNameLabel->setTextAlignment(ui::TextAlignment::Center);
  addSubview(nickNameLabel);

  // Added after the cover and reaching from 280 to 360, so its lower half hangs below the cover's
  // edge at 320.
  headImageView = std::make_shared<ui::ImageView>(ui::Rect::make(width - 90, 280, 80, 80));
  headImageView->layer()->setCornerRadius(5);
  headImageView->setClipsToBounds(true);
  headImageView->setUserInteractionEnabled(true);
  headImageView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) {
    if (self->delegate_) self->delegate_->userHeadImageOnCLick(*self);
  }));
  addSubview(headImageView);

  friendZanBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 306, 74, 28));
  // The normal state carries the "on" picture and the selected state the "off" one, so a stored
  // value of 1 shows "friend_is_zan_off".
  friendZanBtn->setBackgroundImage(ui::Image::named("friend_is_zan_on"), ui::ControlState::Normal);
  friendZanBtn->setBackgroundImage(ui::Image::named("friend_is_zan_off"), ui::ControlState::Selected);
  friendZanBtn->addTarget(
      [self](ui::Control&) {
        if (self->delegate_) self->delegate_->friendZanOnCLick(*self);
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(friendZanBtn);

  aboutMeView = std::make_shared<AboutMeView>(ui::Rect::make((width - 180) / 2, 370, 180, 40));
  addSubview(aboutMeView);
}

std::string FriendCircleTopView::switchKey() { return GameCommon::perUserKey(kSwitchKey); }

// With nothing stored the button keeps its state. A stored value that yields no string counts as
// "", which leaves the button unselected.
void FriendCircleTopView::initFriendZan() {
  if (auto stored = base::UserDefaults::standard().objectForKey(switchKey()))
    setAboutFriendZan(GameCommon::getNewStringWithId(*stored).value_or(""));
}

void FriendCircleTopView::setAboutFriendZan(const std::string& value) {
  // atoll reads leading digits and gives 0 for text without any, so "1" selects while "", "0" and
  // "2" do not.
  friendZanBtn->setSelected(std::atoll(value.c_str()) == 1);
}

// The key is the prefix and the user id, so user 7 reads "topImageHead_tq_7" and covers of
// different accounts stay apart.
void FriendCircleTopView::initTopImage() {
  auto stored = base::UserDefaults::standard().objectForKey(kCoverKeyPrefix + GameCommon::myUserId());
  if (stored)
    setTopImage(GameCommon::getNewStringWithId(*stored).value_or(""));
  else
    setTopImageWithImage(nullptr);
}

void FriendCircleTopView::setTopImage(const std::string& key) {
  // An empty key removes the old picture as well, since the image would otherwise cover the
  // colour.
  if (GameCommon::isEmtity(key)) {
    topImageView->setImage(nullptr);
    topImageView->setBackgroundColor(emptyCoverColor());
    return;
  }
  const double width = ui::Screen::main().size().width;
  // Asks for twice the cover's size in points, for sharp display on dense screens: a width of 375
  // gives 750 by 640.
  UIImageViewNetImage::setImageWithURL(*topImageView,
                                       ImageService::getImageUrl(key, static_cast<int64_t>(width * 2), 640));
}

void FriendCircleTopView::setTopImageWithImage(std::shared_ptr<ui::Image> image) {
  if (!image) {
    topImageView->setBackgroundColor(emptyCoverColor());
    return;
  }
  topImageView->setImage(std::move(image));
}

void FriendCircleTopView::setAboutMe() {
  const auto counters = DataStoreManager::querymessageWithUserid(GameCommon::myUserId());
  // Missing counters count as 0 and leave through the return below, which is why counters can be
  // dereferenced further down without another check.
  const int64_t count = counters ? counters->mineCount : 0;
  if (count < 1) {
    aboutMeView->abobtMeImageView->setHidden(true);
    return;
  }
  aboutMeView->abobtMeImageView->setHidden(false);
  aboutMeView->setHidden(false);
  ui::Rect bounds = frame();
  // The bar ends at 370 + 40 = 410, so a height of 430 leaves 20 points beneath it.
  bounds.size.height = 430;
  setFrame(bounds);
  auto placeholder = ui::Image::named("people_man.png");
  if (GameCommon::isEmtity(counters->myImg))
    aboutMeView->aboutMeHeadImgView->setImage(placeholder);
  else
    UIImageViewNetImage::setImageWithURL(*aboutMeView->aboutMeHeadImgView,
                                         ImageService::getImageStr(counters->myImg, 60), placeholder);
  aboutMeView->aboutMeLabel->setText(fmt::format("{}条新消息", count));
}

void FriendCircleTopView::setUserInfo() {
  const base::Json record = UserManager::singleton().getUser(GameCommon::myUserId());
  // Without a cached record the name and head picture already shown stay as they are.
  if (!record.is_object() || record.empty()) return;
  const std::string nickname = GameCommon::fieldText(record, "nickname");
  const double width = ui::Screen::main().size().width;
  nickNameLabel->setText(nickname);
  underNickLabel->setText(nickname);
  // Widens both labels from 50 to 114 points and shifts them left to make room. The white name
  // then ends at width - 95, five points before the head picture at width - 90.
  underNickLabel->setFrame(ui::Rect::make(width - 210, 291, 114, 30));
  nickNameLabel->setFrame(ui::Rect::make(width - 209, 290, 114, 30));
  UIImageViewNetImage::setImageWithURL(*headImageView, ImageService::getImageStr(GameCommon::fieldText(record, "img"), 160),
                                       ui::Image::named("placeholder"));
}
