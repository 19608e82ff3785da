/*
 * Builds the header's pictures and labels once in the constructor, places them from the current
 * width in layoutSubviews, and fills them when setItem receives a page. The cover comes from the
 * page itself, while nickname and head picture come from the user record that UserManager gives
 * for the page's userid. The page is kept, because a tap on the head picture looks the user up
 * again through it.
 */
#include "feed/PersonCircleTopView.h"

#include "app/GameCommon.h"
#include "feed/records/WBTimelineItem.h"
#include "app/MImageCache.h"
#include "media/PhotoGroupView.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/UserManager.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

PersonCircleTopView::PersonCircleTopView(const ui::Rect& frame) : ui::View(frame) {
  topImageView = std::make_shared<ui::ImageView>();
  topImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Aspect fill makes the picture larger than its frame on one side, so without clipping it would
  // spill over its neighbours.
  topImageView->setClipsToBounds(true);
  topImageView->setBackgroundColor(ui::Color::rgb255(38, 41, 48));
  addSubview(topImageView);

  underNickLabel = std::make_shared<ui::Label>();
  underNickLabel->setTextColor(ui::Color::black().withAlpha(0.45));
  nickNameLabel = std::make_shared<ui::Label>();
  nickNameLabel->setTextColor(ui::Color::whiteColor());
  // The order matters: the dark label is added first and so lies beneath the white one.
  for (const auto& label : {underNickLabel, nickNameLabel}) {
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setBackgroundColor(ui::Color::clear());
    addSubview(label);
  }

  headImageView = std::make_shared<ui::ImageView>();
  headImageView->layer()->setCornerRadius(5);
  headImageView->setClipsToBounds(true);
  headImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  headImageView->setUserInteractionEnabled(true);
  headImageView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& tap) {
    // Reacting to the end of the gesture alone keeps one tap from opening the picture more than
    // once.
    if (tap.state() == ui::GestureRecognizerState::Ended) enterPersonViewController();
  }));
  addSubview(headImageView);
}

void PersonCircleTopView::layoutSubviews() {
  ui::View::layoutSubviews();
  const double W = bounds().width();
  topImageView->setFrame(ui::Rect::make(0, 0, W, 320));
  // For a width of 375 the head picture starts at x 285 and runs from y 280 to 360, half of it
  // below the cover's edge at 320. The labels are 265 wide and end at 275, 10 short of it.
  headImageView->setFrame(ui::Rect::make(W - 10 - 80, 320 - 40, 80, 80));
  const double labelWidth = W - 10 - 80 - 10 - 10;
  underNickLabel->setFrame(ui::Rect::make(10, 320 - 10 - 30, labelWidth, 30));
  // One unit higher and one narrower than the label beneath; as both are right-aligned, the white
  // text sits one up and one left of the dark text, which then reads as its shadow.
  nickNameLabel->setFrame(ui::Rect::make(10, 320 - 11 - 30, labelWidth - 1, 30));
}

void PersonCircleTopView::setItem(std::shared_ptr<WBTimelineItem> item) {
  item_ = std::move(item);
  // A null page is stored but leaves the old texts and pictures standing; taps then do nothing.
  if (!item_) return;
  setTopImage(item_->coverImg);
  const base::Json user = UserManager::singleton().getUser(item_->userid);
  const std::string nickname = GameCommon::fieldText(user, "nickname");
  underNickLabel->setText(nickname);
  nickNameLabel->setText(nickname);
  UIImageViewNetImage::setImageWithURL(*headImageView, ImageService::getImageStr2(base::Json(GameCommon::fieldText(user, "img"))),
                                       MImageCache::sharedImageCache().imageFromKey("placeholder"));
}

void PersonCircleTopView::setTopImage(const std::string& key) {
  // Without a key both the address and the image are cleared, so a cover set earlier does not
  // remain and the dark background shows.
  if (GameCommon::isEmtity(key)) {
    UIImageViewNetImage::setImageWithURL(*topImageView, std::nullopt);
    topImageView->setImage(nullptr);
    return;
  }
  // Asks for twice the displayed size: a screen 375 wide gives 750 by 640 for a cover of 375 by
  // 320.
  const int64_t width = static_cast<int64_t>(2 * ui::Screen::main().size().width);
  UIImageViewNetImage::setImageWithURL(*topImageView, ImageService::getImageUrl(base::Json(key), width, 640));
}

void PersonCircleTopView::enterPersonViewController() {
  if (!item_) return;
  // Looked up at the time of the tap, so the large picture follows the user's present record, not
  // the one setItem saw.
  const base::Json user = UserManager::singleton().getUser(item_->userid);
  const auto address = ImageService::getImageString(base::Json(GameCommon::fieldText(user, "img")));
  if (!address) return;
  PhotoGroupView::showImagesWithUrl(*address, headImageView, 0);
}
