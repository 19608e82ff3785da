#include "teams/ItemInfoCell.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

ItemInfoCell::ItemInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double S = ui::Screen::main().bounds().width();
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 5, 50, 50));
  headImageView_->layer()->setCornerRadius(5);
  headImageView_->setClipsToBounds(true);
  contentView()->addSubview(headImageView_);
  bgImageView_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 5, 50, 50));
  bgImageView_->layer()->setCornerRadius(5);
  bgImageView_->setClipsToBounds(true);
  bgImageView_->addTarget([this](ui::Control&) { headOnClick(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(bgImageView_);
  nickLabel_ =
      GameCommon::buildLabelinitWithFrame(ui::Rect::make(70, 5, 100, 15), ui::Font::boldSystemFont(15),
                                          ui::Color::black(), ui::Color::clear(), ui::TextAlignment::Left);
  contentView()->addSubview(nickLabel_);
  genderImgView_ = std::make_shared<ui::ImageView>(ui::Rect::make(175, 2, 20, 20));
  contentView()->addSubview(genderImgView_);
  MemberLable_ = GameCommon::buildLabelinitWithFrame(ui::Rect::make(195, 6, 26, 11), ui::Font::systemFont(10),
                                                     ui::Color::whiteColor(), ui::Color::clear(),
                                                     ui::TextAlignment::Center);
  MemberLable_->layer()->setCornerRadius(3);
  MemberLable_->setClipsToBounds(true);
  contentView()->addSubview(MemberLable_);
  gameIconImgView_ = std::make_shared<ui::ImageView>(ui::Rect::make(70, 24, 15, 15));
  gameIconImgView_->setImage(ui::Image::named("clazz_0"));
  contentView()->addSubview(gameIconImgView_);
  value1Lb_ =
      GameCommon::buildLabelinitWithFrame(ui::Rect::make(90, 24, 180, 15), ui::Font::systemFont(12),
                                          ui::Color::black(), ui::Color::clear(), ui::TextAlignment::Left);
  contentView()->addSubview(value1Lb_);
  value2Lb_ =
      GameCommon::buildLabelinitWithFrame(ui::Rect::make(70, 41, S - 120, 15), ui::Font::systemFont(12),
                                          ui::Color::gray(), ui::Color::clear(), ui::TextAlignment::Left);
  contentView()->addSubview(value2Lb_);
  value3Lb_ = GameCommon::buildLabelinitWithFrame(ui::Rect::make(S - 60, 0, 50, 60),
                                                  ui::Font::boldSystemFont(12), ui::Color::rgb255(18, 18, 19),
                                                  ui::Color::clear(), ui::TextAlignment::Center);
  contentView()->addSubview(value3Lb_);
}

void ItemInfoCell::refreshViewFrameWithText(const std::string& text) {
  const double needed = ui::TextLayout::measure(text, ui::Font::boldSystemFont(15),
                                                {ui::TextLayout::kUnlimited, 15}, ui::LineBreakMode::CharWrap)
                            .width;
  const double w = std::min(needed, kMaxNickWidth);
  nickLabel_->setFrame(ui::Rect::make(70, 5, w, 15));
  genderImgView_->setFrame(ui::Rect::make(70 + w, 2, 20, 20));
  MemberLable_->setFrame(ui::Rect::make(70 + w + 25, 6, 26, 13));
}

void ItemInfoCell::headOnClick() {
  if (delegate_) delegate_->headImgClick(*this);
}
