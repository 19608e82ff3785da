/*
 * Builds a 40-point entry row whose picture, title and badge text are set by the caller through
 * the public fields. The badge and the dot start hidden. The dot follows a flag in the user
 * defaults, read when showDotView is called, so a change of the flag shows at the next call.
 */
#include "profile/personal/FriendFirstCell.h"

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/MsgNotifityView.h"

FriendFirstCell::FriendFirstCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  headImageView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 6, 28, 28));
  headImageView->setBackgroundColor(ui::Color::whiteColor());
  headImageView->layer()->setCornerRadius(5);
  headImageView->setClipsToBounds(true);
  contentView()->addSubview(headImageView);

  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(48, 12.5, 100, 15));
  titleLabel->setFont(ui::Font::boldSystemFont(15));
  titleLabel->setTextAlignment(ui::TextAlignment::Left);
  titleLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLabel);

  lineLabel1 = std::make_shared<ui::View>(ui::Rect::make(0, 39.5, width, 0.5));
  lineLabel1->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineLabel1);

  // At a width of 320 the badge spans 242 to 292 and the dot below 274 to 296, so the two overlap
  // when both are shown.
  fansLabel = std::make_shared<ui::Label>(ui::Rect::make(width - 78, 15, 50, 10));
  fansLabel->setBackgroundColor(ui::Color::rgb255(255, 77, 75));
  fansLabel->setTextColor(ui::Color::whiteColor());
  fansLabel->setFont(ui::Font::systemFont(10));
  fansLabel->setTextAlignment(ui::TextAlignment::Center);
  fansLabel->setHidden(true);
  contentView()->addSubview(fansLabel);

  rightImage = std::make_shared<ui::ImageView>(ui::Rect::make(width - 18, 14, 8, 12));
  rightImage->setImage(ui::Image::named("right_arrow"));
  contentView()->addSubview(rightImage);

  const double cellHeight = frame().height();
  // Centred on the height the cell has while being constructed, and not moved later here: a height
  // of 44 gives a top of 13.
  dotView = std::make_shared<MsgNotifityView>(ui::Rect::make(width - 46, (cellHeight - 18) / 2, 22, 18));
  dotView->setUserInteractionEnabled(false);
  dotView->setHidden(true);
  contentView()->addSubview(dotView);
}

void FriendFirstCell::showDotView() {
  const std::string userId = GameCommon::myUserId();
  // With no user id there is no key to look up, and the dot stays as it was.
  if (GameCommon::isEmtity(userId)) return;
  const auto flag = base::UserDefaults::standard().stringForKey("receiveReward_" + userId);
  // A flag that was never stored hides the dot, the same as a value other than "NO".
  if (flag && *flag == "NO") {
    dotView->setHidden(false);
    dotView->setMsgCount(1, true);
  } else {
    dotView->setHidden(true);
  }
}
