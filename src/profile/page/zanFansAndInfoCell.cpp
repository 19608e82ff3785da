/*
 * Lays out a fixed two-line row and fills its strip of game icons. The constructor builds the
 * subviews once, and the caller then writes to the public labels and images directly; the icon
 * strip has a method of its own, because its pictures are loaded by URL. That method walks the
 * image views made by getGameIconUIViews, so the number created there sets how many games can
 * appear.
 */
#include "profile/page/zanFansAndInfoCell.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

constexpr size_t kInfoCellGameIcons = 3;

std::shared_ptr<ui::Label> infoCellLabel(const ui::Rect& frame, ui::Color color,
                                         ui::TextAlignment alignment, double size = 12) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

zanFansAndInfoCell::zanFansAndInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  buildSubView();
}

void zanFansAndInfoCell::buildSubView() {
  const double width = ui::Screen::main().bounds().width();
  const ui::Color light = ui::Color::rgb255(164, 164, 163);
  const ui::Color dark = ui::Color::rgb255(79, 78, 78);
  zorviID = infoCellLabel(ui::Rect::make(10, 36, 40, 25), light, ui::TextAlignment::Left);
  zorviID->setText("ZorviID:");
  // The caption is as wide as its text, and the id follows it.
  const double captionWidth = std::max(40.0, std::ceil(zorviID->sizeThatFits({width, 25}).width));
  // A text 47.3 wide gives a caption of 48; one narrower than 40 keeps 40.
  zorviID->setFrame(ui::Rect::make(10, 36, captionWidth, 25));
  addSubview(zorviID);
  // Starts one point inside the caption's frame: a 48-wide caption ends at 58 and the id begins at
  // 57.
  IDLabel = infoCellLabel(ui::Rect::make(10 + captionWidth - 1, 36, 120, 25), dark, ui::TextAlignment::Left);
  addSubview(IDLabel);
  zan = infoCellLabel(ui::Rect::make(10, 36, 30, 25), light, ui::TextAlignment::Left);
  zan->setText("赞同");
  addSubview(zan);
  zanLabel = infoCellLabel(ui::Rect::make(35, 36, 40, 25), dark, ui::TextAlignment::Center);
  zanLabel->setText("0");
  addSubview(zanLabel);
  fans = infoCellLabel(ui::Rect::make(90, 36, 25, 25), light, ui::TextAlignment::Left);
  fans->setText("粉丝");
  addSubview(fans);
  fansLabel = infoCellLabel(ui::Rect::make(119, 36, 65, 25), dark, ui::TextAlignment::Left);
  fansLabel->setText("0");
  addSubview(fansLabel);
  // The rules at 31 and 62 bracket the second line, whose labels run from 36 to 61.
  for (double y : {31.0, 62.0}) {
    auto line = std::make_shared<ui::View>(ui::Rect::make(0, y, width, 0.5));
    line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
    addSubview(line);
  }
  distanceLB = infoCellLabel(ui::Rect::make(205, 5, 50, 25), dark, ui::TextAlignment::Center);
  addSubview(distanceLB);
  timeLB = infoCellLabel(ui::Rect::make(265, 5, 50, 25), dark, ui::TextAlignment::Center);
  addSubview(timeLB);
  sexAndAgeView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 8, 32, 14));
  sexAndAgeView->layer()->setCornerRadius(3);
  addSubview(sexAndAgeView);
  // Placed in the badge's own coordinates: the sex picture takes x 3 to 12 and the age 12 to 32,
  // the badge's right edge.
  m_ageLabel = infoCellLabel(ui::Rect::make(12, 2.5, 20, 9), ui::Color::whiteColor(),
                             ui::TextAlignment::Left);
  m_ageLabel->setClipsToBounds(true);
  sexAndAgeView->addSubview(m_ageLabel);
  sexImage = std::make_shared<ui::ImageView>(ui::Rect::make(3, 2.5, 9, 9));
  sexAndAgeView->addSubview(sexImage);
  m_starSignLabel = infoCellLabel(ui::Rect::make(44, 0, 50, 30), ui::Color::black(),
                                  ui::TextAlignment::Left, 14);
  addSubview(m_starSignLabel);
  gameicomView = getGameIconUIViews();
  addSubview(gameicomView);
  fansButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(90, 36, 75, 25));
  fansButton->setBackgroundColor(ui::Color::clear());
  addSubview(fansButton);
}

std::shared_ptr<ui::View> zanFansAndInfoCell::getGameIconUIViews() const {
  auto strip = std::make_shared<ui::View>(ui::Rect::make(90, 8, 69, 20));
  for (size_t i = 0; i < kInfoCellGameIcons; ++i) {
    // Steps of 23 put the icons at 0, 23 and 46, so the last ends at 62 in a strip 69 wide.
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(23.0 * i, 0, 16, 16));
    icon->setBackgroundColor(ui::Color::clear());
    strip->addSubview(icon);
  }
  return strip;
}

std::vector<std::string> zanFansAndInfoCell::setGameIconUIView(const base::Json& gameIds) {
  std::vector<std::string> shown;
  if (!gameIds.is_array() || gameIds.empty()) {
    gameicomView->setHidden(true);
    return shown;
  }
  gameicomView->setHidden(false);
  const auto& icons = gameicomView->subviews();
  for (size_t i = 0; i < icons.size(); ++i) {
    auto* icon = dynamic_cast<ui::ImageView*>(icons[i].get());
    if (!icon) continue;
    // Slots past the end of the list are emptied, since a reused cell may still hold another
    // user's icon; with two games the third slot is cleared. The load is cancelled first so that a
    // late picture cannot fill it.
    if (i >= gameIds.size()) {
      UIImageViewNetImage::cancelCurrentImageLoad(*icon);
      icon->setImage(nullptr);
      continue;
    }
    const std::string key = GameCommon::putoutgameIconWithGameId(
        GameCommon::getNewStringWithId(gameIds[i]).value_or(""));
    // An empty key is kept too, so entry i of the result matches slot i.
    shown.push_back(key);
    if (key.empty()) {
      UIImageViewNetImage::cancelCurrentImageLoad(*icon);
      icon->setImage(ui::Image::named("clazz_0"));
    } else {
      // The placeholder is the picture used for a game without a key, so a slot looks the same
      // until its download arrives.
      UIImageViewNetImage::setImageWithURL(*icon, ImageService::getImageUrl3(key, 36),
                                           ui::Image::named("clazz_0"));
    }
  }
  return shown;
}
