#include "teams/OldTeamTableViewCell.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

namespace {

std::shared_ptr<ui::Label> oldTeamCellLabel(double size, ui::Color color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

OldTeamTableViewCell::OldTeamTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(ui::Color::whiteColor());
  contentView()->setBackgroundColor(ui::Color::whiteColor());
  headBtn_ = std::make_shared<ui::Button>(ui::Rect::make(10, 10, 50, 50));
  headBtn_->layer()->setCornerRadius(5);
  headBtn_->setClipsToBounds(true);
  headBtn_->addTarget([this](ui::Control&) { enterPersonInfoPage(); },
                      ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(headBtn_);
  titleLabel_ = oldTeamCellLabel(15, ui::Color::darkGray());
  contentView()->addSubview(titleLabel_);
  genderImage_ = std::make_shared<ui::ImageView>();
  contentView()->addSubview(genderImage_);
  contentLabel_ = oldTeamCellLabel(12, ui::Color::lightGray());
  contentView()->addSubview(contentLabel_);
  memberCountLabel_ = oldTeamCellLabel(20, ui::Color::rgb255(0, 185, 248));
  memberCountLabel_->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(memberCountLabel_);
  zaixianLabel_ = oldTeamCellLabel(10, ui::Color::lightGray());
  zaixianLabel_->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(zaixianLabel_);
  lineLabel2_ = std::make_shared<ui::View>();
  lineLabel2_->setBackgroundColor(ui::Color::lightGray());
  contentView()->addSubview(lineLabel2_);
  rankImage_ = std::make_shared<ui::ImageView>();
  rankImage_->setHidden(true);
  contentView()->addSubview(rankImage_);
}

void OldTeamTableViewCell::enterPersonInfoPage() {
  if (mydelegate_) mydelegate_->enterPersonInfoPage(*this);
}

void OldTeamTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double W = contentView()->bounds().width();
  headBtn_->setFrame(ui::Rect::make(10, 10, 50, 50));
  titleLabel_->setFrame(ui::Rect::make(70, 12, std::max(0.0, W - 140), 20));
  genderImage_->setFrame(ui::Rect::make(70, 40, 20, 20));
  contentLabel_->setFrame(ui::Rect::make(95, 40, std::max(0.0, W - 165), 20));
  memberCountLabel_->setFrame(ui::Rect::make(W - 60, 14, 50, 24));
  zaixianLabel_->setFrame(ui::Rect::make(W - 60, 40, 50, 14));
  lineLabel2_->setFrame(ui::Rect::make(0, 70, W, 0.5));
  rankImage_->setFrame(ui::Rect::make(W - 30, 0, 30, 30));
}
