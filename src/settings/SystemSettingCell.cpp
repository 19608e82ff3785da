/*
 * Lays out one settings row for the width of the main screen, and later fills its strip of game
 * icons. The right-hand text, the strip and the dot overlap in the space left of the arrow, so all
 * three start hidden and whoever fills the row reveals what it needs. Filling the icons also
 * reveals the strip, and nothing here hides it again.
 */
#include "settings/SystemSettingCell.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/MsgNotifityView.h"

namespace {
constexpr double kSystemSettingIconSize = 20;
constexpr double kSystemSettingIconGap = 5;
}  // namespace

SystemSettingCell::SystemSettingCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  leftImageView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 8, 24, 24));
  contentView()->addSubview(leftImageView);

  titleLable = std::make_shared<ui::Label>(ui::Rect::make(44, 10, 120, 20));
  titleLable->setFont(ui::Font::systemFont(14));
  titleLable->setTextColor(ui::Color::rgb255(51, 51, 51));
  titleLable->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLable);

  // On a 320-point screen this spans x 130 to 290, which keeps the text clear of the arrow at 302.
  contentLable = std::make_shared<ui::Label>(ui::Rect::make(130, 10, width - 160, 20));
  contentLable->setFont(ui::Font::systemFont(12));
  contentLable->setTextColor(ui::Color::rgb255(153, 153, 153));
  contentLable->setTextAlignment(ui::TextAlignment::Right);
  contentLable->setBackgroundColor(ui::Color::clear());
  contentLable->setHidden(true);
  contentView()->addSubview(contentLable);

  gamesIconView = std::make_shared<ui::View>(ui::Rect::make(130, 10, width - 160, kSystemSettingIconSize));
  gamesIconView->setBackgroundColor(ui::Color::clear());
  gamesIconView->setHidden(true);
  contentView()->addSubview(gamesIconView);

  dotView = std::make_shared<MsgNotifityView>(ui::Rect::make(width - 46, 11, 22, 18));
  dotView->setUserInteractionEnabled(false);
  dotView->setHidden(true);
  contentView()->addSubview(dotView);

  rightImage = std::make_shared<ui::ImageView>(ui::Rect::make(width - 18, 14, 8, 12));
  rightImage->setImage(ui::Image::named("right_arrow"));
  contentView()->addSubview(rightImage);

  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 39.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}

// Walks the ids backwards while moving left from the strip's right edge, so the icons read left to
// right in the given order and the last one touches the edge. On a 320-point screen the strip is
// 160 wide: the last icon sits at x 140, the one before it at 115, and six fit.
void SystemSettingCell::setGameIconUIView(const std::vector<std::string>& gameIds) {
  // Icons of an earlier fill must go first, or a reused row would show both sets. The loop walks a
  // copy of the list, so removing an icon cannot disturb the iteration.
  for (const auto& icon : std::vector<std::shared_ptr<ui::View>>(gamesIconView->subviews()))
    icon->removeFromSuperview();
  const double stripWidth = gamesIconView->bounds().width();
  double x = stripWidth;
  for (auto it = gameIds.rbegin(); it != gameIds.rend(); ++it) {
    x -= kSystemSettingIconSize;
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(x, 0, kSystemSettingIconSize, kSystemSettingIconSize));
    icon->layer()->setCornerRadius(3);
    icon->setClipsToBounds(true);
    // An empty id is not looked up. It passes no address, as does an id whose lookup gives an
    // empty key, and the icon still takes its place in the strip with the placeholder picture.
    const std::string key = it->empty() ? std::string() : GameCommon::putoutgameIconWithGameId(*it);
    UIImageViewNetImage::setImageWithURL(*icon, key.empty() ? std::nullopt : ImageService::getImageUrl3(base::Json(key), 60),
                                         ui::Image::named("clazz_icon.png"));
    gamesIconView->addSubview(icon);
    x -= kSystemSettingIconGap;
  }
  gamesIconView->setHidden(false);
}
