/*
 * Builds a 50-point row once and fills it on request from the user record that UserManager
 * returns. Nothing here watches for changes, so the owner calls initUserHeadImage again after a
 * sign-in or an edit of the profile.
 */
#include "profile/personal/PersonalInfoCell.h"

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/UserManager.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

PersonalInfoCell::PersonalInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  headImage = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 30, 30));
  headImage->layer()->setCornerRadius(5);
  headImage->setClipsToBounds(true);
  contentView()->addSubview(headImage);

  // Both labels end at width - 39, which leaves 21 points before the arrow: at a width of 320 they
  // stop at 281 and the arrow starts at 302.
  nickNameLabel = std::make_shared<ui::Label>(ui::Rect::make(50, 12, width - 89, 12));
  nickNameLabel->setFont(ui::Font::boldSystemFont(12));
  nickNameLabel->setTextColor(ui::Color::rgb255(91, 91, 91));
  nickNameLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nickNameLabel);

  titleTextLabel = std::make_shared<ui::Label>(ui::Rect::make(50, 28, width - 89, 10));
  titleTextLabel->setFont(ui::Font::systemFont(10));
  titleTextLabel->setTextColor(ui::Color::rgb255(178, 178, 178));
  titleTextLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleTextLabel);

  rightImage = std::make_shared<ui::ImageView>(ui::Rect::make(width - 18, 19, 8, 12));
  rightImage->setImage(ui::Image::named("right_arrow"));
  contentView()->addSubview(rightImage);

  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 49.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}

void PersonalInfoCell::initUserHeadImage() {
  // Signed out, the row keeps whatever it last showed, since nothing is cleared.
  if (!TempData::sharedInstance().isHaveLogin()) return;
  const base::Json user = UserManager::singleton().getUser(GameCommon::myUserId());
  const std::string img = GameCommon::fieldText(user, "img");
  const std::string gender = GameCommon::fieldText(user, "gender");
  nickNameLabel->setText(GameCommon::fieldText(user, "nickname"));
  titleTextLabel->setText(GameCommon::fieldText(user, "title"));
  // The placeholder depends on the gender, and serves both as the final picture when the user has
  // none and as the one shown during a download.
  const auto placeholder = GameCommon::headPlaceholderImage(gender);
  // Tested first so that no address is built from an empty picture field.
  if (GameCommon::isEmtity(img)) {
    headImage->setImage(placeholder);
  } else {
    UIImageViewNetImage::setImageWithURL(*headImage, ImageService::getImageStr(base::Json(img), 120),
                                         placeholder);
  }
}
