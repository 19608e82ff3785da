/*
 * Lays out a card with three equal account tiles above a full-width button, all from fixed heights
 * and the width of the screen. The cell builds everything in its constructor, so its accessors
 * give finished views at once. Texts, account pictures, badges and tap targets are left to the
 * owner, which fills the tiles through those accessors.
 */
#include "accounts/ChannelRecommendCell.h"

#include "app/GameCommon.h"
#include "ui/DrawingTypes.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Path.h"
#include "ui/Screen.h"
#include "ui/ShapeLayer.h"

// Positions hang on the tile's width at construction; a tile resized later keeps its old layout.
// The order of addSubview is the stacking order: the badge spans 37.5 to 52.5 and covers the lower
// edge of the icon, which spans 10 to 50, and the caption lies on the badge.
ChannelRecommendView::ChannelRecommendView(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
  const double c = frame.size.width;
  setBackgroundColor(ui::Color::clear());
  iChannelIconImg_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 40, 40));
  iChannelIconImg_->setCenter({c / 2, 30});
  iChannelIconImg_->setImage(ui::Image::named("channelPlaceholder"));
  // Half of the 40-point side makes a circle, and the clipping below is needed to cut the picture
  // to it.
  iChannelIconImg_->layer()->setCornerRadius(20);
  iChannelIconImg_->setClipsToBounds(true);
  addSubview(iChannelIconImg_);
  iColorTitleImg_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 41, 15));
  iColorTitleImg_->setCenter({c / 2, 45});
  addSubview(iColorTitleImg_);
  iColorTitleLable_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, 41, 15));
  iColorTitleLable_->setCenter({c / 2, 42.5});
  iColorTitleLable_->setFont(ui::Font::systemFont(8));
  iColorTitleLable_->setTextColor(ui::Color::whiteColor());
  iColorTitleLable_->setBackgroundColor(ui::Color::clear());
  iColorTitleLable_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(iColorTitleLable_);
  // Leaves 0.175 of the width free on either side, so the name is centred under the icon.
  iChannelNameLab_ = std::make_shared<ui::Label>(ui::Rect::make(0.175 * c, 55, 0.65 * c, 33));
  iChannelNameLab_->setFont(ui::Font::systemFont(12));
  iChannelNameLab_->setTextColor(ui::Color::black());
  iChannelNameLab_->setBackgroundColor(ui::Color::clear());
  iChannelNameLab_->setTextAlignment(ui::TextAlignment::Center);
  iChannelNameLab_->setNumberOfLines(2);
  iChannelNameLab_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  addSubview(iChannelNameLab_);
}

ChannelRecommendCell::ChannelRecommendCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setup3BtnForChannelRecommend();
}

// Run once by the constructor. Another call would put a second card over the first and point the
// accessors at the new views.
void ChannelRecommendCell::setup3BtnForChannelRecommend() {
  const double width = ui::Screen::main().size().width;
  setBackgroundColor(ui::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto card = std::make_shared<ui::View>(ui::Rect::make(15, 0, width - 30, kCardHeight));
  card->setBackgroundColor(ui::Color::whiteColor());
  contentView()->addSubview(card);
  const double w = card->frame().size.width;
  // Addresses of the members, so that the loop stores each new tile where its accessor finds it.
  std::shared_ptr<ChannelRecommendView>* tiles[] = {&iChannelIconView1_, &iChannelIconView2_, &iChannelIconView3_};
  // On a screen 320 wide the card is 290, so the tiles start at 0, about 96.7 and about 193.3.
  for (int i = 0; i < 3; ++i) {
    *tiles[i] = std::make_shared<ChannelRecommendView>(ui::Rect::make(i * w / 3, 10, w / 3, 102));
    card->addSubview(*tiles[i]);
  }
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 101, w, 0.5));
  line->setBackgroundColor(GameCommon::colorWithHexString("#e8e8e8"));
  card->addSubview(line);

  // Starts at 103.5 while the tiles reach down to 112, so it is added after them and lies on top
  // where they overlap.
  iBtnScanRank_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 103.5, w, 40));
  iBtnScanRank_->setTitle(std::string("查看公众号排行"), ui::ControlState::Normal);
  iBtnScanRank_->setTitleColor(GameCommon::colorWithHexString("#999"), ui::ControlState::Normal);
  iBtnScanRank_->titleLabel()->setFont(ui::Font::systemFont(12));
  iBtnScanRank_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  iBtnScanRank_->setTitleEdgeInsets({0, 10, 0, 0});
  iBtnScanRank_->setBackgroundImage(ui::Image::named("grayBackground"), ui::ControlState::Highlighted);
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 8, 12));
  // Measured from the screen's width: the button is 30 narrower, which puts the arrow's centre 20
  // from its right edge, halfway down its 40 points.
  arrow->setCenter({width - 50, 20});
  arrow->setImage(ui::Image::named("right_arrow"));
  iBtnScanRank_->addSubview(arrow);
  card->addSubview(iBtnScanRank_);

  auto mask = ui::ShapeLayer::create();
  // The path is made from the card's bounds at this moment; a card that changes size needs a new
  // mask.
  mask->setPath(ui::Path::roundedRect(card->bounds(), ui::RectCornerTopLeft | ui::RectCornerTopRight, {8, 8}));
  card->layer()->setMask(mask);
  card->layer()->setCornerRadius(8);
  card->layer()->setBorderWidth(1);
  card->layer()->setBorderColor(GameCommon::colorWithHexString("#E8E8E8"));
  card->setClipsToBounds(true);
}
