/*
 * Builds a settings row in the constructor and offers two ways to fill its right side: a strip of
 * game icons, and a dot driven by a stored flag. The text, the strip and the dot share the space
 * left of the arrow and start hidden, so whoever fills the row reveals what it needs. A new set of
 * icons replaces the earlier one and shows the strip.
 */
#include "settings/views/SystemSettingCell.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "base/UserDefaults.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/MsgNotifityView.h"

SystemSettingCell::SystemSettingCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  leftImageView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 20, 20));
  leftImageView->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(leftImageView);

  titleLable = std::make_shared<ui::Label>(ui::Rect::make(40, 0, 100, 40));
  titleLable->setFont(ui::Font::systemFont(15));
  titleLable->setTextColor(ui::Color::black());
  titleLable->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLable);

  contentLable = std::make_shared<ui::Label>(ui::Rect::make(110, 0, width - 150, 40));
  contentLable->setFont(ui::Font::systemFont(12));
  contentLable->setTextColor(ui::Color::white(0.6));
  contentLable->setTextAlignment(ui::TextAlignment::Right);
  contentLable->setBackgroundColor(ui::Color::clear());
  contentLable->setHidden(true);
  contentView()->addSubview(contentLable);

  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 39.5, width, 0.5));
  line->setBackgroundColor(ui::Color::white(232.0 / 255));
  contentView()->addSubview(line);

  gamesIconView = std::make_shared<ui::View>(ui::Rect::make(width - 135, 13, 100, 20));
  gamesIconView->setBackgroundColor(ui::Color::clear());
  gamesIconView->setHidden(true);
  contentView()->addSubview(gamesIconView);

  // Centred in the row's height: (40 - 18) / 2 puts the dot at y 11.
  dotView = std::make_shared<MsgNotifityView>(ui::Rect::make(width - 47, (kRowHeight - 18) / 2, 22, 18));
  dotView->setUserInteractionEnabled(false);
  dotView->setHidden(true);
  contentView()->addSubview(dotView);

  rightImage = std::make_shared<ui::ImageView>(ui::Rect::make(width - 18, 14, 8, 12));
  rightImage->setImage(ui::Image::named("right_arrow"));
  contentView()->addSubview(rightImage);
}

void SystemSettingCell::setGameIconUIView(const std::vector<std::string>& gameIds) {
  // A reused row shows only the games it is given now.
  for (const auto& icon : std::vector<std::shared_ptr<ui::View>>(gamesIconView->subviews()))
    icon->removeFromSuperview();
  // The strip is revealed even for an empty list; being transparent, it then shows nothing.
  gamesIconView->setHidden(false);
  for (size_t i = 0; i < gameIds.size(); ++i) {
    // Icon i starts at 83 - 22 * i, giving 83, 61, 39 and 17. The first ends at 98 inside the
    // 100-point strip, and four icons fit.
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(83 - 22.0 * static_cast<double>(i), 0, 15, 15));
    // An empty id or an empty key leads to no address, so the icon keeps its slot with the
    // placeholder picture.
    const std::string key = gameIds[i].empty() ? std::string() : GameCommon::putoutgameIconWithGameId(gameIds[i]);
    UIImageViewNetImage::setImageWithURL(*icon, key.empty() ? std::nullopt : ImageService::getImageUrl3(base::Json(key), 30),
                                         ui::Image::named("clazz_0"));
    gamesIconView->addSubview(icon);
  }
}

// The flag's key ends in the user's id, so accounts on one device keep separate flags. Only the
// exact text "NO" shows the dot; another value hides it again.
void SystemSettingCell::showDotView() {
  const std::string userId = GameCommon::myUserId();
  // With nobody signed in there is no flag to read, and the dot stays as it was.
  if (userId.empty()) return;
  const bool unclaimed = base::UserDefaults::standard().stringForKey("receiveReward_" + userId) == "NO";
  dotView->setHidden(!unclaimed);
  if (unclaimed) dotView->setMsgCount(1, true);
}
