/*
 * Lays out one row with fixed frames on the left and leaves the width-dependent parts to the
 * layout pass. The constructor creates the subviews once and adds them to the content view;
 * whoever fills the row writes pictures and texts through the public members. layoutSubviews then
 * places the time, the dynamic text and the bottom line from the real width.
 */
#include "groups/NewGroupMemberCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

NewGroupMemberCell::NewGroupMemberCell(ui::TableViewCellStyle style,
                                       const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  heardImg = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 60, 60));
  heardImg->layer()->setCornerRadius(5);
  heardImg->setClipsToBounds(true);
  contentView()->addSubview(heardImg);

  sexImage = std::make_shared<ui::ImageView>(ui::Rect::make(80, 13, 14, 14));
  contentView()->addSubview(sexImage);
  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(98, 10, 120, 20));
  nameLabel->setFont(ui::Font::systemFont(15));
  nameLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel);

  gameImg = std::make_shared<ui::ImageView>(ui::Rect::make(80, 34, 15, 15));
  contentView()->addSubview(gameImg);
  roleNameLabel = std::make_shared<ui::Label>(ui::Rect::make(98, 32, 150, 18));
  roleNameLabel->setFont(ui::Font::systemFont(12));
  roleNameLabel->setTextColor(ui::Color::rgb255(167, 167, 167));
  roleNameLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(roleNameLabel);

  dynamicLabel = std::make_shared<ui::Label>(ui::Rect::make(80, 54, 200, 18));
  dynamicLabel->setFont(ui::Font::systemFont(12));
  dynamicLabel->setTextColor(ui::Color::rgb255(167, 167, 167));
  dynamicLabel->setBackgroundColor(ui::Color::clear());
  dynamicLabel->setText("暂无动态");
  contentView()->addSubview(dynamicLabel);

  // The x of 0 is provisional: the cell's final width is not known here, so layoutSubviews moves
  // the label to the right edge.
  timeLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 10, 110, 20));
  timeLabel->setFont(ui::Font::systemFont(12));
  timeLabel->setTextColor(ui::Color::lightGray());
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  timeLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(timeLabel);

  LongLineLabel = std::make_shared<ui::View>(ui::Rect::make(0, kHeight - 0.5, 0, 0.5));
  LongLineLabel->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(LongLineLabel);
}

// Lets go of the head picture even if someone else still holds the image view.
NewGroupMemberCell::~NewGroupMemberCell() { heardImg->setImage(nullptr); }

// Keeps a margin of 10 at the right: at width 320 the time spans 200 to 310 and the dynamic text
// 80 to 310. The line covers 79.5 to 80, the last half unit of the row.
void NewGroupMemberCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = bounds().width();
  timeLabel->setFrame(ui::Rect::make(width - 120, 10, 110, 20));
  dynamicLabel->setFrame(ui::Rect::make(80, 54, width - 90, 18));
  LongLineLabel->setFrame(ui::Rect::make(0, kHeight - 0.5, width, 0.5));
}
