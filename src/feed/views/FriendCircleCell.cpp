/*
 * Builds a row 40 points high once, in the constructor, and afterwards changes only pictures,
 * texts, badge frames and hidden flags. setCircleMessage feeds one stored counters record to the
 * three setters. Two of them write the same hidden flags of redView and iconView, so their order
 * decides what the row shows: the dot setter goes first and the badge setter last.
 */
#include "feed/views/FriendCircleCell.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "store/DataStoreManager.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

FriendCircleCell::FriendCircleCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  const ui::Rect made = frame();
  bgView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 1, made.size.width, made.size.height));
  bgView->setUserInteractionEnabled(true);
  contentView()->addSubview(bgView);

  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 6, 28, 28));
  headImageV->setBackgroundColor(ui::Color::whiteColor());
  headImageV->layer()->setCornerRadius(5);
  headImageV->setClipsToBounds(true);
  bgView->addSubview(headImageV);

  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(48, 12, 90, 15));
  nameLabel->setTextAlignment(ui::TextAlignment::Left);
  nameLabel->setFont(ui::Font::boldSystemFont(15));
  nameLabel->setBackgroundColor(ui::Color::clear());
  bgView->addSubview(nameLabel);

  iconView = std::make_shared<ui::ImageView>(ui::Rect::make(width - 59, 7, 24, 24));
  iconView->setBackgroundColor(ui::Color::clear());
  bgView->addSubview(iconView);

  redView = std::make_shared<ui::ImageView>(ui::Rect::make(width - 39, 2, 10, 10));
  redView->setImage(ui::Image::named("redpot.png"));
  redView->setHidden(true);
  bgView->addSubview(redView);

  // The badge starts hidden, and its 18-point frames are provisional: setAboutMeDot gives the
  // badge and its label their final size together with the number.
  m_notibgInfoImageView = std::make_shared<ui::ImageView>(ui::Rect::make(98, 11, 18, 18));
  m_notibgInfoImageView->setImage(ui::Image::named("redCB.png"));
  m_notibgInfoImageView->setBackgroundColor(ui::Color::clear());
  m_notibgInfoImageView->setHidden(true);
  bgView->addSubview(m_notibgInfoImageView);
  lb = std::make_shared<ui::Label>(ui::Rect::make(0, 0, 18, 18));
  lb->setTextAlignment(ui::TextAlignment::Center);
  lb->setTextColor(ui::Color::whiteColor());
  lb->setFont(ui::Font::systemFont(10));
  lb->setAdjustsFontSizeToFitWidth(true);
  lb->setBackgroundColor(ui::Color::clear());
  m_notibgInfoImageView->addSubview(lb);
  bgView->bringSubviewToFront(m_notibgInfoImageView.get());

  rightImage = std::make_shared<ui::ImageView>(ui::Rect::make(width - 18, 14, 8, 12));
  rightImage->setImage(ui::Image::named("right_arrow"));
  contentView()->addSubview(rightImage);

  // The separator occupies 39.5 to 40, the last half point of the row, and hangs on the cell
  // itself rather than on contentView.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 39.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line);
}

// Without a record the setters still run, with an empty key and zeros, so a row filled earlier
// loses its old picture, dot and badge.
void FriendCircleCell::setCircleMessage() {
  const auto counters = DataStoreManager::querymessageWithUserid(GameCommon::myUserId());
  setHeadImage(counters ? counters->img : "");
  setFriendCricleDot(counters ? counters->friendsCount : 0);
  setAboutMeDot(counters ? counters->mineCount : 0);
}

// Fills iconView, the small picture on the right; headImageV is not touched. An empty key clears
// the picture, so that none from an earlier call stays behind.
void FriendCircleCell::setHeadImage(const std::string& key) {
  if (GameCommon::isEmtity(key)) {
    iconView->setImage(nullptr);
    return;
  }
  UIImageViewNetImage::setImageWithURL(*iconView, ImageService::getImageStr(key, 80));
}

// The picture shares the dot's condition, so with a count of 0 both disappear, even when
// setHeadImage has just set a picture.
void FriendCircleCell::setFriendCricleDot(int64_t count) {
  redView->setHidden(count <= 0);
  iconView->setHidden(count <= 0);
}

// Must follow setFriendCricleDot. With 0 friend posts and 5 notices that call hides the picture
// and this one shows it again beside the badge; with 0 notices the early return leaves the dot and
// picture as they were set.
void FriendCircleCell::setAboutMeDot(int64_t count) {
  if (count <= 0) {
    m_notibgInfoImageView->setHidden(true);
    return;
  }
  // The badge takes the place of the dot.
  redView->setHidden(true);
  iconView->setHidden(false);
  m_notibgInfoImageView->setHidden(false);
  // 99 gives "99" in a badge 16 points wide, 100 gives "99+" in one 20 points wide.
  const double width = count < 100 ? 16 : 20;
  lb->setText(count < 100 ? std::to_string(count) : "99+");
  lb->setFrame(ui::Rect::make(0, 0, width, 16));
  m_notibgInfoImageView->setFrame(ui::Rect::make(98, 12, width, 16));
}
