/*
 * Lays out an article card once, when the cell is created, and leaves the contents to its owner,
 * who fills the views through the getters. The positions follow the screen's width rather than the
 * cell's frame. A reused cell keeps its earlier texts, pictures, tag and account id, so the owner
 * has to set them again for each row.
 */
#include "accounts/ChannelHotMsgCell.h"

#include "app/MImageCache.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

RSSButton::RSSButton() : ui::Button(ui::ButtonType::Custom, ui::Rect::make(0, 0, 60, 24)) {
  setTitle(std::string("订阅"), ui::ControlState::Normal);
  setTitleColor(ui::Color::rgb(0.6, 0.6, 0.6), ui::ControlState::Normal);
  titleLabel()->setFont(ui::Font::systemFont(12));
  // The left inset moves the word clear of the plus sign, which spans 8.75 to 19.25.
  setTitleEdgeInsets({1, 12, 0, 0});
  auto& cache = MImageCache::sharedImageCache();
  setBackgroundImage(cache.imageFromKey("longBtn_select"), ui::ControlState::Highlighted);
  layer()->setCornerRadius(10);
  layer()->setBorderWidth(1);
  layer()->setBorderColor(ui::Color::rgb255(232, 232, 232));
  setClipsToBounds(true);
  auto plus = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 10.5, 10.5));
  plus->setCenter({14, 12});
  plus->setImage(cache.imageFromKey("jiahao"));
  addSubview(plus);
}

ChannelHotMsgCell::ChannelHotMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto card = std::make_shared<ui::View>(ui::Rect::make(15, 0, width - 30, kCardHeight));
  card->setBackgroundColor(ui::Color::whiteColor());
  card->layer()->setCornerRadius(8);
  card->layer()->setBorderWidth(1);
  card->layer()->setBorderColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(card);

  iHeadImgView_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 40, 40));
  iHeadImgView_->layer()->setCornerRadius(5);
  iHeadImgView_->setClipsToBounds(true);
  card->addSubview(iHeadImgView_);

  iLabBigTitle_ = std::make_shared<ui::Label>(ui::Rect::make(56, 14.5, 0.51 * width, 13));
  iLabBigTitle_->setFont(ui::Font::systemFont(13));
  iLabBigTitle_->setTextColor(ui::Color::black());
  card->addSubview(iLabBigTitle_);

  iLabSmallTitle_ = std::make_shared<ui::Label>(ui::Rect::make(56, 35.5, 0.5 * width, 11));
  iLabSmallTitle_->setFont(ui::Font::systemFont(11));
  iLabSmallTitle_->setTextColor(ui::Color::rgb(0.6, 0.6, 0.6));
  card->addSubview(iLabSmallTitle_);

  iRSSBtn_ = std::make_shared<RSSButton>();
  // On a screen 375 wide the card is 345, so the centre is at 305 and the 60 wide button ends at
  // 335, 10 from the card's edge.
  iRSSBtn_->setCenter({card->frame().size.width - 40, 31});
  card->addSubview(iRSSBtn_);

  // The picture ends at 60 + 178 = 238, which leaves 10 of the card's 248 below it, as at its
  // sides.
  iBgImgView_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 60, width - 50, 178));
  iBgImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  iBgImgView_->setClipsToBounds(true);
  card->addSubview(iBgImgView_);

  // 148 + 30 = 178 puts the band on the picture's lower edge. The words are a separate label above
  // it, so they can be inset by 10 while the band runs the full width.
  iColorLab_ = std::make_shared<ui::Label>(ui::Rect::make(0, 148, width - 50, 30));
  iColorLab_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.7));
  iBgImgView_->addSubview(iColorLab_);

  iWordsLab_ = std::make_shared<ui::Label>(ui::Rect::make(10, 148, width - 70, 30));
  iWordsLab_->setNumberOfLines(0);
  iWordsLab_->setTextAlignment(ui::TextAlignment::Left);
  iWordsLab_->setTextColor(ui::Color::whiteColor());
  iWordsLab_->setFont(ui::Font::systemFont(17));
  iWordsLab_->setBackgroundColor(ui::Color::clear());
  iWordsLab_->setText("..");
  iBgImgView_->addSubview(iWordsLab_);

  // Over the icon and both titles, under the subscribe button.
  iClickView_ = std::make_shared<ChannelHotCellClickHeadView>(ui::Rect::make(0, 0, 150, 60));
  // Placed below the button in the order of views, so that the button gets the touch wherever the
  // two overlap.
  card->insertSubviewBelow(iClickView_, iRSSBtn_.get());
}
