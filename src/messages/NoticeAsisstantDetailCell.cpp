/*
 * Lays out one fixed member row, 50 points high, in the constructor. The head picture, name and
 * time start empty and are filled by the controller's cellForSubRow at each use, so a reused cell
 * needs no rebuilding.
 */
#include "messages/NoticeAsisstantDetailCell.h"

#include "app/MImageCache.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

NoticeAsisstantDetailCell::NoticeAsisstantDetailCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  headImg = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 30, 30));
  // The rounded corners show only together with the clipping set next; without it the picture
  // would be drawn square.
  headImg->layer()->setCornerRadius(5);
  headImg->setClipsToBounds(true);
  headImg->setUserInteractionEnabled(true);
  contentView()->addSubview(headImg);
  sexImg = std::make_shared<ui::ImageView>(ui::Rect::make(50, 18, 14, 14));
  sexImg->setImage(MImageCache::sharedImageCache().imageFromKey("noSelect_groupMember"));
  contentView()->addSubview(sexImg);
  nameLB = std::make_shared<ui::Label>(ui::Rect::make(68, 13, 270, 25));
  nameLB->setFont(ui::Font::systemFont(15));
  contentView()->addSubview(nameLB);
  timeLB = std::make_shared<ui::Label>(ui::Rect::make(width - 130, 18, 100, 14));
  timeLB->setFont(ui::Font::systemFont(14));
  timeLB->setTextColor(ui::Color::rgb255(189, 188, 188));
  timeLB->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(timeLB);
  // Ends exactly at the bottom edge, 49.5 + 0.5 = 50, so the row height must stay 50.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 49.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}
