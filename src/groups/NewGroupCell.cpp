/*
 * Builds a group row once in the constructor and refills it for each group it shows. fillGroup and
 * fillMyGroup differ only in how they ask for the picture; both then go through fillTexts, which
 * sets the texts and has adjustLableFrame size the two badges. The vertical positions are fixed
 * for a row 80 high, while the badge widths follow their texts.
 */
#include "groups/NewGroupCell.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

// The picture width the row asks the image host for.
constexpr int64_t kNewGroupCellPictureWidth = 100;
constexpr int64_t kNewGroupCellThumbWidth = 120;

double newGroupCellScreenWidth() { return ui::Screen::main().bounds().width(); }

// Gives both badges the same look; the caller sets the frame, as the width depends on the text.
std::shared_ptr<ui::Label> newGroupCellBadge(ui::TextAlignment alignment, ui::Color colour) {
  auto badge = std::make_shared<ui::Label>();
  badge->setFont(ui::Font::systemFont(10));
  badge->setTextColor(ui::Color::white(1));
  badge->setTextAlignment(alignment);
  badge->setBackgroundColor(colour);
  badge->layer()->setCornerRadius(2);
  badge->layer()->setMasksToBounds(true);
  return badge;
}

}  // namespace

NewGroupCell::NewGroupCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = newGroupCellScreenWidth();
  headImageV_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 60, 60));
  headImageV_->setBackgroundColor(ui::Color::white(1));
  headImageV_->layer()->setCornerRadius(5);
  headImageV_->layer()->setMasksToBounds(true);
  contentView()->addSubview(headImageV_);

  // The text column starts at 80, which is 10 past the picture's right edge at 70, and width - 90
  // leaves a margin of 10 on the right.
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(80, 10, width - 90, 20));
  nameLabel_->setFont(ui::Font::boldSystemFont(15));
  nameLabel_->setTextAlignment(ui::TextAlignment::Left);
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);

  personCount_ = newGroupCellBadge(ui::TextAlignment::Left, ui::Color::rgb255(179, 203, 224));
  // The width stays 0 until adjustLableFrame has a text to measure.
  personCount_->setFrame(ui::Rect::make(80, 34, 0, 14));
  // The icon covers x 5 to 15 inside the badge, and the leading spaces in adjustLableFrame keep
  // the number clear of it.
  auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(5, 2, 10, 10));
  icon->setImage(ui::Image::named("人数ICON"));
  personCount_->addSubview(icon);
  contentView()->addSubview(personCount_);

  activeCount_ = newGroupCellBadge(ui::TextAlignment::Center, ui::Color::rgb255(248, 200, 151));
  activeCount_->setFrame(ui::Rect::make(80, 34, 0, 14));
  contentView()->addSubview(activeCount_);

  cricleLable_ = std::make_shared<ui::Label>(ui::Rect::make(80, 50, width - 90, 20));
  cricleLable_->setFont(ui::Font::boldSystemFont(12));
  cricleLable_->setTextColor(ui::Color::rgb255(178, 178, 178));
  cricleLable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(cricleLable_);

  // The hairline runs from 79.5 to 80, so it sits on the bottom edge of a row of kRowHeight.
  auto line = std::make_shared<ui::View>(ui::Rect::make(10, 79.5, width - 10, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(220, 220, 223));
  contentView()->addSubview(line);
}

void NewGroupCell::adjustLableFrame(const std::string& memberText, const std::string& activeText) {
  // The six spaces are part of the measured text, so the badge width includes the room for the
  // icon.
  personCount_->setText("      " + memberText);
  const double memberWidth = personCount_->sizeThatFits({1000, 14}).width + 5;
  personCount_->setFrame(ui::Rect::make(80, 34, memberWidth, 14));
  activeCount_->setText(activeText);
  const double activeWidth = activeCount_->sizeThatFits({1000, 14}).width + 8;
  // The activity badge starts 5 after the member badge. If the member text measures 40, that badge
  // is 45 wide and this one starts at 80 + 45 + 5 = 130; an activity text measuring 52 makes it 60
  // wide.
  activeCount_->setFrame(ui::Rect::make(80 + memberWidth + 5, 34, activeWidth, 14));
}

void NewGroupCell::fillGroup(const base::Json& group) {
  UIImageViewNetImage::setImageWithURL(
      *headImageV_,
      ImageService::getImageStr(GameCommon::fieldText(group, "backgroundImg"), kNewGroupCellPictureWidth),
      ui::Image::named("group_icon"));
  fillTexts(group);
}

void NewGroupCell::fillMyGroup(const base::Json& group) {
  UIImageViewNetImage::setImageWithURL(
      *headImageV_, ImageService::getImageUrl3(GameCommon::fieldText(group, "backgroundImg"), kNewGroupCellThumbWidth),
      ui::Image::named("group_icon"));
  fillTexts(group);
}

void NewGroupCell::fillTexts(const base::Json& group) {
  // Each text is set on every call, so a recycled row does not keep those of the group it showed
  // before.
  nameLabel_->setText(GameCommon::fieldText(group, "groupName"));
  adjustLableFrame(GameCommon::fieldText(group, "currentMemberNum"),
                   "活跃值" + GameCommon::fieldText(group, "activePoint"));
  cricleLable_->setText(GameCommon::fieldText(group, "info"));
}
